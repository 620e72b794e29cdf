/*
 * Turns a CE index, die, row and plane into a position in the flat bad-block table and into a
 * 16-bit block address, and judges whether a record's geometry is usable. LocateDie decodes the
 * record through Geometry::FromRecord and yields slots and an address unit, which EntryIndex and
 * BlockAddress then combine with a row and plane. Those two check nothing themselves, so a
 * location should come from a LocateDie call that returned true. GeometryProblem is the test to
 * make before the record's table size is relied on. No state is kept between calls.
 */
#include "flash_media/bbt_geometry.h"

#include <cstring>

#include "platform/text.h"
#include "file_formats/crc16.h"

namespace bbt {
namespace {

constexpr std::uint32_t kMaxPlanes = 4;

// Assembled byte by byte, so neither the host's byte order nor the alignment of the field in the
// record matters.
std::uint32_t Le32(const std::uint8_t* at) {
    return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
           static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

std::uint16_t Le16(const std::uint8_t* at) {
    return static_cast<std::uint16_t>(at[0] | at[1] << 8);
}

}  // namespace

Geometry Geometry::FromRecord(const std::uint8_t* record) {
    Geometry g;
    g.rows = Le32(record + 36);
    g.modulus = record[40];
    g.dieRemap = record[41];
    g.remapDivisor = record[42];
    g.ceSlots = record[43];
    g.dieSlots = record[44];
    g.planes = record[45];
    g.sizeSectors = Le16(record + 46);
    g.stride = Le16(record + 48);
    return g;
}

std::uint64_t Geometry::EntryCount() const {
    // Widening rows first keeps the product exact: 32 bits times three 8-bit factors stays below
    // 2^56.
    return std::uint64_t{rows} * dieSlots * ceSlots * planes;
}

bool RecordHasMark(const std::uint8_t* record) {
    return std::memcmp(record, "DBTP", 4) == 0;
}

bool IsAbsentCe(const std::uint8_t* record, std::uint32_t ce) {
    // The index test must come first: code bytes fill record bytes 4 to 35, and index 32 would
    // read the row count at byte 36.
    return ce >= kCeCodes || record[4 + ce] == kAbsentCe;
}

bool LocateDie(const std::uint8_t* record, std::uint32_t channelCount, std::uint32_t ce,
               std::uint32_t die, DieLocation& at) {
    if (IsAbsentCe(record, ce)) {
        return false;
    }
    const Geometry g = Geometry::FromRecord(record);
    const std::uint8_t code = record[4 + ce];
    // With two channels, code 0x0A gives 1 + 2 x 2 = 5.
    std::uint8_t k =
        channelCount == 2 ? static_cast<std::uint8_t>((code >> 3) + 2 * (code & 7)) : code;
    const std::uint32_t unitSlots = g.remapDivisor != 0 ? g.ceSlots / g.remapDivisor : 0;
    std::uint32_t dieSlot = die;
    if (g.dieRemap != 0 && die >= g.dieSlots) {
        if (g.dieSlots == 0) {
            return false;
        }
        // Each full set of die slots moves the die on by one group of CE slots. With 2 die slots,
        // 8 CE slots, divisor 2 and modulus 8, a group is 4 slots: die 3 of code 1 becomes k = 1 +
        // 1 x 4 = 5, die slot 1, address unit 5 / 4 = 1.
        k = static_cast<std::uint8_t>(k + (die / g.dieSlots) * unitSlots);
        dieSlot = die % g.dieSlots;
    }
    if (g.modulus == 0) {
        return false;
    }
    const std::uint32_t ceSlot = k % g.modulus;
    std::uint32_t unit = dieSlot;
    if (g.dieRemap != 0) {
        if (unitSlots == 0) {
            return false;
        }
        unit = ceSlot / unitSlots;
    }
    // Without remap, a die beyond the die slots is turned down here. The CE slot needs its own
    // test because the modulus may be larger than the number of CE slots.
    if (dieSlot >= g.dieSlots || ceSlot >= g.ceSlots) {
        return false;
    }
    at = {ceSlot, dieSlot, unit};
    return true;
}

std::uint64_t EntryIndex(const Geometry& g, const DieLocation& at, std::uint32_t row,
                         std::uint32_t plane) {
    // With 2 die slots, 4 CE slots and 2 planes, row 1, die slot 1, CE slot 3, plane 1 gives ((2 +
    // 1) x 4 + 3) x 2 + 1 = 31, the last entry of row 1.
    return ((std::uint64_t{row} * g.dieSlots + at.dieSlot) * g.ceSlots + at.ceSlot) * g.planes +
           plane;
}

std::uint16_t BlockAddress(const Geometry& g, const DieLocation& at, std::uint32_t row,
                           std::uint32_t plane) {
    // Stride 1024, unit 1, 2 planes, row 3 and plane 1 give 2048 + 6 + 1 = 2055.
    const std::uint64_t address =
        std::uint64_t{g.stride} * at.addressUnit * g.planes + std::uint64_t{row} * g.planes + plane;
    return static_cast<std::uint16_t>(address);
}

std::uint64_t ChecksumBytes(std::uint32_t blockCount, std::uint32_t ceCount, std::uint32_t planes) {
    return std::uint64_t{blockCount} * ceCount * planes;
}

std::uint16_t TableChecksum(const std::uint8_t* table, std::uint64_t length) {
    std::uint16_t crc = 0;
    InitCrcCcitt(crc);
    UpdateCrcCcitt(crc, table, static_cast<std::size_t>(length));
    FinishCrcCcitt(crc);
    return crc;
}

std::uint32_t WriteChunkBytes(bool page16K, bool page8K, bool page4K) {
    if (page16K) {
        return 16 * 1024;
    }
    if (page8K) {
        return 8 * 1024;
    }
    return page4K ? 4 * 1024 : 2 * 1024;
}

std::string GeometryProblem(const Geometry& g, std::uint64_t checksumBytes) {
    if (g.modulus == 0 || g.ceSlots == 0 || g.dieSlots == 0 || g.planes == 0) {
        return "no CE slot, die slot or plane in a row";
    }
    if (g.planes > kMaxPlanes) {
        return platform::Format("%u planes", static_cast<unsigned>(g.planes));
    }
    // A divisor above the CE slot count, such as 4 / 8, leaves groups of 0 slots, for which
    // LocateDie finds no die at all.
    if (g.dieRemap != 0 && (g.remapDivisor == 0 || g.ceSlots / g.remapDivisor == 0)) {
        return "unusable die remap";
    }
    if (g.EntryCount() > g.TableBytes()) {
        return platform::Format("%llu entries in %llu bytes",
                                static_cast<unsigned long long>(g.EntryCount()),
                                static_cast<unsigned long long>(g.TableBytes()));
    }
    if (checksumBytes > g.TableBytes()) {
        return platform::Format("checksum over %llu bytes of %llu",
                                static_cast<unsigned long long>(checksumBytes),
                                static_cast<unsigned long long>(g.TableBytes()));
    }
    return {};
}

}  // namespace bbt
