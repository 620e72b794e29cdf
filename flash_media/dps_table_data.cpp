/*
 * Builds three fixed parameter tables from short descriptions and hands each out by reference. An
 * accessor passes its shape to Make on the first call and keeps the result in a function-local
 * static, so later calls return the same object and the reference stays good until the program
 * ends.
 */
#include "flash_media/dps_table_data.h"

#include <cstring>

namespace dps {
namespace {

struct Shape {
    const char* name;
    std::uint8_t first[16];
    std::size_t usedBytes;
    std::size_t ffBytes;
};

// The first bytes, then the 0xFF run, then the filler up to the used length, then zeros.
Table Make(const Shape& shape) {
    // The empty initialiser zeroes the whole array, which is where the zero tail comes from.
    // Nothing checks the lengths: 16 + ffBytes and usedBytes must each stay within kTableBytes.
    Table table{shape.name, {}};
    std::memcpy(table.bytes.data(), shape.first, sizeof shape.first);
    std::size_t at = sizeof shape.first;
    std::memset(table.bytes.data() + at, 0xFF, shape.ffBytes);
    at += shape.ffBytes;
    for (std::size_t i = 0; at < shape.usedBytes; ++at, ++i) {
        // Values run from 0x10 to 0xEF and start over after 224 bytes. For TLC128G the run begins
        // at 16 + 848 = 864 and fills 552 bytes up to 1416.
        table.bytes[at] = static_cast<std::uint8_t>(0x10 + i % 0xE0);
    }
    return table;
}

}  // namespace

const Table& TLC128G() {
    static const Table table = Make({"DPS_Data_TLC_128G",
                                     {0x05, 0x02, 0x2D, 0x64, 0x00, 0x90, 0x01, 0x58, 0x02, 0x20,
                                      0x03, 0x16, 0x16, 0x1F, 0x1F, 0x1F},
                                     1416,
                                     848});
    return table;
}

const Table& TLC64G() {
    static const Table table = Make({"DPS_Data_TLC_64G",
                                     {0x05, 0x02, 0x2B, 0x64, 0x00, 0x2C, 0x01, 0xF4, 0x01, 0xBC,
                                      0x02, 0x16, 0x16, 0x1F, 0x1F, 0x1F},
                                     1382,
                                     828});
    return table;
}

const Table& MLC128G() {
    static const Table table = Make({"DPS_Data_MLC_128G",
                                     {0x02, 0x00, 0x00, 0xB8, 0x0B, 0x00, 0x00, 0x00, 0x00, 0x00,
                                      0x00, 0x03, 0x03, 0x00, 0x00, 0x00},
                                     741,
                                     690});
    return table;
}

}  // namespace dps
