// libFuzzer target of the RDT log scanners: any log the drive hands over must be read inside its
// bounds and listed without a crash.
#include <cstddef>
#include <cstdint>

#include "fuzz/rdt_log_fuzz_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!rdtlog_fuzz::FuzzRdtLogParsers(data, size)) {
        __builtin_trap();
    }
    return 0;
}
