// One fuzz input through the spreadsheet's text kind: the libFuzzer target
// (spread_sheet_fuzzer.cpp) and the corpus test (tests/util_lib/spread_sheet_corpus_test.cpp)
// share it. Byte 0 chooses the separator (its low three bits; 0 the empty separator, which must
// be refused), byte 1 a column and a row to read by number; the rest is the file. Every row, the
// columns and a cell are read, a row is appended and the file loaded again. False when a row
// holds more cells than the column count, or the appended row does not read back.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "util_lib/spread_sheet.h"

namespace spread_sheet_fuzz {

inline bool FuzzSpreadSheetText(const std::uint8_t* data, std::size_t size,
                                const std::string& file) {
    constexpr std::size_t kSettings = 2;
    if (size < kSettings) {
        return true;
    }
    static constexpr std::array<const char*, 8> kSeparators = {"",  ",",     ";",  "\t",
                                                               "|", "\",\"", "ab", " "};
    const std::string separator = kSeparators[data[0] & 7];
    if (!platform::WriteWholeFile(
            file,
            std::string_view(reinterpret_cast<const char*>(data) + kSettings, size - kSettings))) {
        return true;
    }
    util_lib::CSpreadSheet sheet(file, separator, false);
    if (separator.empty()) {
        return !sheet.Load() && sheet.TotalRows() == 0 && !sheet.WriteRow({"a", "b"}, 0, false);
    }
    bool ok = true;
    std::vector<std::string> cells;
    for (std::int32_t row = 1; row <= sheet.TotalRows(); ++row) {
        ok = ok && sheet.ReadRow(cells, row) &&
             cells.size() <= static_cast<std::size_t>(sheet.GetColumnCount());
    }
    const std::int16_t column = static_cast<std::int16_t>(data[1] & 15);
    sheet.ReadColumn(cells, column);
    std::string text;
    sheet.ReadCell(text, column, static_cast<std::int32_t>(data[1] >> 4));
    std::vector<std::string> header;
    sheet.GetHeaderNames(header);
    if (!header.empty()) {
        sheet.ReadColumn(cells, header.front(), false);
    }
    // A row of plain cells appended to whatever the file held reads back as written.
    const std::vector<std::string> added = {"x1", "y2"};
    if (sheet.WriteRow(added, 0, false)) {
        util_lib::CSpreadSheet again(file, separator, false);
        ok = ok && again.ReadRow(cells, again.TotalRows()) && cells == added;
    }
    return ok;
}

}  // namespace spread_sheet_fuzz
