/*
 * Checks the arithmetic that turns a 64-byte parameter record into positions in the bad-block
 * table. The geometry tests build a record with MakeRecord, let Geometry::FromRecord or LocateDie
 * read it, and compare with numbers worked out by hand. A die is first located as CE slot, die
 * slot and address unit; EntryIndex, BlockAddress and ForEachEntry then turn that location, a row
 * and a plane into a table index and a 16-bit address. The checksum and the write chunk size are
 * tested on their own, and no device or simulated drive is involved.
 */
#include "flash_media/bbt_geometry.h"

#include <gtest/gtest.h>

#include <vector>

#include "bbt_record.h"
#include "file_formats/crc16.h"

namespace {

using bbt_test::MakeRecord;
using bbt_test::RecordLayout;

struct LocateCase {
    const char* name;
    RecordLayout layout;
    std::uint32_t channels;
    std::uint32_t ce;
    std::uint32_t die;
    bool located;
    bbt::DieLocation at;
};

TEST(BbtGeometry, LocatesCesAndDiesOnlyInsideTheRow) {
    RecordLayout four;
    four.modulus = 4;
    four.ceSlots = 4;
    four.ceCodes = {0, 1, 0x09, 5, '?'};
    RecordLayout remap = four;
    remap.dieRemap = 1;
    remap.remapDivisor = 2;
    RecordLayout wideModulus = four;
    wideModulus.modulus = 8;
    RecordLayout noModulus = four;
    noModulus.modulus = 0;
    RecordLayout noDivisor = remap;
    noDivisor.remapDivisor = 0;
    RecordLayout wrapping = remap;
    wrapping.remapDivisor = 1;
    // The slot is the CE code modulo the modulus: byte 0x09 taken whole is 9 mod 4 = 1, while two
    // channels decode it to 3, slot 3. CE 32 is refused because the code bytes end at byte 35 of
    // the record and byte 36 begins the row count. With modulus 8, code 5 stays 5, past the 4
    // slots.
    const LocateCase cases[] = {
        {"one channel takes the code byte", four, 1, 1, 0, true, {1, 0, 0}},
        {"two channels: 09 is CE code 1 + 2", four, 2, 2, 0, true, {3, 0, 0}},
        {"other channel counts take the byte", four, 4, 2, 0, true, {1, 0, 0}},
        {"remapped die 1 of code 0 is code 2, unit 1", remap, 1, 0, 1, true, {2, 0, 1}},
        {"remap changes the unit of die 0 too", remap, 1, 1, 0, true, {1, 0, 0}},
        {"code '?' is an absent CE", four, 1, 4, 0, false, {}},
        {"CE 32 has no code byte", four, 1, 32, 0, false, {}},
        {"CE 63 has no code byte", four, 1, 63, 0, false, {}},
        {"die beyond the die slots without remap", four, 1, 0, 1, false, {}},
        {"CE slot beyond the row", wideModulus, 1, 3, 0, false, {}},
        {"modulus 0", noModulus, 1, 0, 0, false, {}},
        {"remap divisor 0", noDivisor, 1, 0, 1, false, {}},
        {"CE code wraps in 8 bits", wrapping, 1, 0, 100, true, {0, 0, 0}},
    };
    for (const LocateCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto record = MakeRecord(c.layout);
        // A refused die is checked by the return value alone; the location is compared only when
        // one was found.
        bbt::DieLocation at{99, 99, 99};
        ASSERT_EQ(bbt::LocateDie(record.data(), c.channels, c.ce, c.die, at), c.located);
        if (c.located) {
            EXPECT_EQ(at.ceSlot, c.at.ceSlot);
            EXPECT_EQ(at.dieSlot, c.at.dieSlot);
            EXPECT_EQ(at.addressUnit, c.at.addressUnit);
        }
    }
}

TEST(BbtGeometry, EntriesInterleavePlanesAndStayInsideTheTable) {
    RecordLayout layout = bbt_test::Layout(4, 2, 2, 2);
    // A row holds 2 * 2 * 2 = 8 entries, so 4 rows make 32, and the last CE, die and plane of row
    // 3 is entry 3 * 8 + 7 = 31.
    const bbt::Geometry g = bbt::Geometry::FromRecord(MakeRecord(layout).data());
    EXPECT_EQ(g.EntryCount(), 32u);
    const bbt::DieLocation at{1, 1, 1};
    EXPECT_EQ(bbt::EntryIndex(g, at, 3, 1), 31u);
    EXPECT_EQ(bbt::BlockAddress(g, at, 3, 1), 4 * 1 * 2 + 3 * 2 + 1);

    // Visited rows ascending, planes ascending; entries past the table are left out.
    std::vector<std::pair<std::size_t, std::uint16_t>> visited;
    // The limit of 24 cuts after row 2, so entries 30 and 31 of row 3 are not visited. Row 0 gives
    // entries 6 and 7 at addresses 8 and 9, since unit 1 adds 4 * 2.
    bbt::ForEachEntry(g, at, 24, [&](std::size_t index, std::uint16_t address, std::uint32_t) {
        visited.emplace_back(index, address);
    });
    const std::vector<std::pair<std::size_t, std::uint16_t>> expected = {
        {6, 8}, {7, 9}, {14, 10}, {15, 11}, {22, 12}, {23, 13}};
    EXPECT_EQ(visited, expected);

    // A table that ends inside a row: that row's planes past its end are left out.
    visited.clear();
    bbt::ForEachEntry(g, at, 23, [&](std::size_t index, std::uint16_t address, std::uint32_t) {
        visited.emplace_back(index, address);
    });
    EXPECT_EQ(visited, decltype(visited)(expected.begin(), expected.end() - 1));

    // Addresses are 16 bits.
    layout.stride = 40000;
    const bbt::Geometry wide = bbt::Geometry::FromRecord(MakeRecord(layout).data());
    // 40000 * 1 * 2 is 80000, which leaves 14464 in 16 bits.
    EXPECT_EQ(bbt::BlockAddress(wide, at, 0, 0), static_cast<std::uint16_t>(80000));
}

TEST(BbtGeometry, ProblemsOfARecordThatDoesNotFitItsTable) {
    struct Case {
        const char* name;
        void (*change)(RecordLayout&);
        std::uint64_t checksumBytes;
        bool fits;
    };
    // A default row is 2 * 1 * 2 = 4 entries and the table one sector, so 128 rows fill its 512
    // bytes and 129 would need 516. Five planes would need only 40 bytes; they are refused for the
    // count itself.
    const Case cases[] = {
        {"consistent", [](RecordLayout&) {}, 512, true},
        {"checksum past the table", [](RecordLayout&) {}, 513, false},
        {"entries past the table", [](RecordLayout& s) { s.rows = 129; }, 0, false},
        {"rows to the last byte", [](RecordLayout& s) { s.rows = 128; }, 0, true},
        {"five planes", [](RecordLayout& s) { s.planes = 5; }, 0, false},
        {"no CE slot", [](RecordLayout& s) { s.ceSlots = 0; }, 0, false},
        {"no die slot", [](RecordLayout& s) { s.dieSlots = 0; }, 0, false},
        {"no modulus", [](RecordLayout& s) { s.modulus = 0; }, 0, false},
        {"remap without divisor",
         [](RecordLayout& s) {
             s.dieRemap = 1;
             s.remapDivisor = 0;
         },
         0, false},
        {"remap divisor above the slots",
         [](RecordLayout& s) {
             s.dieRemap = 1;
             s.remapDivisor = 3;
         },
         0, false},
        {"rows beyond 32-bit products",
         [](RecordLayout& s) {
             s.rows = 0xFFFFFFFF;
             s.sizeSectors = 0xFFFF;
         },
         0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordLayout layout;
        c.change(layout);
        const bbt::Geometry g = bbt::Geometry::FromRecord(MakeRecord(layout).data());
        EXPECT_EQ(bbt::GeometryProblem(g, c.checksumBytes).empty(), c.fits)
            << bbt::GeometryProblem(g, c.checksumBytes);
    }
}

TEST(BbtGeometry, ChecksumIsCrc16Genibus) {
    const std::uint8_t check[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    // 0xD64E is the known check value of this CRC over the digits 1 to 9, which pins polynomial,
    // start value and final inversion together.
    EXPECT_EQ(bbt::TableChecksum(check, sizeof check), 0xD64E);
    std::vector<std::uint8_t> table(4096);
    for (std::size_t i = 0; i < table.size(); ++i) {
        table[i] = static_cast<std::uint8_t>(i * 31 + 7);
    }
    EXPECT_EQ(bbt::TableChecksum(table.data(), 1000), Crc16Ccitt(table.data(), 1000, 0xFFFF, true));
    EXPECT_EQ(bbt::ChecksumBytes(0x10000, 0x100, 4), 0x4000000ull);
}

TEST(BbtGeometry, WriteChunkFollowsThePageSize) {
    // The largest page size whose flag is set decides, so flags of smaller sizes may be set with
    // it; with none set the chunk is 2048 bytes.
    EXPECT_EQ(bbt::WriteChunkBytes(true, true, true), 16384u);
    EXPECT_EQ(bbt::WriteChunkBytes(false, true, true), 8192u);
    EXPECT_EQ(bbt::WriteChunkBytes(false, false, true), 4096u);
    EXPECT_EQ(bbt::WriteChunkBytes(false, false, false), 2048u);
}

}  // namespace
