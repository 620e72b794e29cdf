// libFuzzer target of the spreadsheet's text kind: any delimited file must load, read and take a
// new row without a crash or a hang.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_scratch.h"
#include "fuzz/spread_sheet_fuzz_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string file = fuzz_scratch::WindowsPath(fuzz_scratch::Folder() / "sheet.csv");
    if (!spread_sheet_fuzz::FuzzSpreadSheetText(data, size, file)) {
        __builtin_trap();
    }
    return 0;
}
