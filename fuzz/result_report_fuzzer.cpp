// libFuzzer target of the result pages' report parsers: any text a user loads must be shown
// without a crash and without rows the text does not hold.
#include <cstddef>
#include <cstdint>

#include "fuzz/result_report_fuzz_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!result_report_fuzz::FuzzResultReportParsers(data, size)) {
        __builtin_trap();
    }
    return 0;
}
