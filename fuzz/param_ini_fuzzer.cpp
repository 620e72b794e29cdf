// libFuzzer target of the Set Param page's param.ini reader: any file, hand-written or damaged,
// must load into the page without a crash.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_scratch.h"
#include "fuzz/param_ini_fuzz_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string file = fuzz_scratch::WindowsPath(fuzz_scratch::Folder() / "param.ini");
    if (!param_ini_fuzz::FuzzParamIniReader(data, size, file)) {
        __builtin_trap();
    }
    return 0;
}
