// BBT parameter records and tables built in tests.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace bbt_test {

struct RecordLayout {
    std::uint32_t rows = 4;
    std::uint8_t modulus = 2;
    std::uint8_t dieRemap = 0;
    std::uint8_t remapDivisor = 1;
    std::uint8_t ceSlots = 2;
    std::uint8_t dieSlots = 1;
    std::uint8_t planes = 2;
    std::uint16_t sizeSectors = 1;
    std::uint16_t stride = 4;
    std::vector<std::uint8_t> ceCodes = {0, 1};  // the rest '?'
};

// A plain layout: `ces` CE slots (the CE-slot modulus the same) holding CE codes 0 to ces - 1,
// `dies` die slots, `planes` planes, and an address stride of one die's rows.
inline RecordLayout Layout(std::uint32_t rows, std::uint8_t ces, std::uint8_t dies,
                           std::uint8_t planes) {
    RecordLayout layout;
    layout.rows = rows;
    layout.modulus = ces;
    layout.ceSlots = ces;
    layout.dieSlots = dies;
    layout.planes = planes;
    layout.stride = static_cast<std::uint16_t>(rows);
    layout.ceCodes.clear();
    for (std::uint8_t ce = 0; ce < ces; ++ce) {
        layout.ceCodes.push_back(ce);
    }
    return layout;
}

inline std::array<std::uint8_t, 64> MakeRecord(const RecordLayout& layout) {
    std::array<std::uint8_t, 64> record{};
    std::memcpy(record.data(), "DBTP", 4);
    for (std::size_t ce = 0; ce < 32; ++ce) {
        record[4 + ce] = ce < layout.ceCodes.size() ? layout.ceCodes[ce] : '?';
    }
    for (int i = 0; i < 4; ++i) {
        record[36 + i] = static_cast<std::uint8_t>(layout.rows >> (8 * i));
    }
    record[40] = layout.modulus;
    record[41] = layout.dieRemap;
    record[42] = layout.remapDivisor;
    record[43] = layout.ceSlots;
    record[44] = layout.dieSlots;
    record[45] = layout.planes;
    record[46] = static_cast<std::uint8_t>(layout.sizeSectors);
    record[47] = static_cast<std::uint8_t>(layout.sizeSectors >> 8);
    record[48] = static_cast<std::uint8_t>(layout.stride);
    record[49] = static_cast<std::uint8_t>(layout.stride >> 8);
    return record;
}

// A table of the record's size: 0 up to `goodBytes`, 0xFF after.
inline std::vector<std::uint8_t> MakeTable(const RecordLayout& layout, std::size_t goodBytes) {
    std::vector<std::uint8_t> table(std::size_t{layout.sizeSectors} * 512, 0xFF);
    std::fill_n(table.begin(), std::min(goodBytes, table.size()), 0x00);
    return table;
}

}  // namespace bbt_test
