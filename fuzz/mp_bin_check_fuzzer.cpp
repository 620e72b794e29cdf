// libFuzzer target of the Set Param page's firmware image checks: any file an engineer picks
// must be checked inside its bounds and answered with a message, never a crash.
#include <cstddef>
#include <cstdint>

#include "fuzz/mp_bin_check_fuzz_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!mpbin_check_fuzz::FuzzImageChecks(data, size)) {
        __builtin_trap();
    }
    return 0;
}
