// Where a block lies in the drive's bad-block table. The table is a flat array of flag bytes; the
// 64-byte BBT parameter record ("DBTP") gives its geometry: rows, CE slots and die slots per row,
// planes, the CE code of every CE index, and how dies beyond the die slots are remapped.
//
// Everything here is a pure computation on the record. A drive's record is outside input, so
// every location is checked against the row and the table size: a CE index without a code byte
// (32 and up), a die or CE slot outside the row or an entry past the table is not located.
#pragma once

#include <cstdint>
#include <string>

namespace bbt {

inline constexpr std::uint32_t kRecordBytes = 64;
inline constexpr std::uint32_t kSectorBytes = 512;
inline constexpr std::uint32_t kCeCodes = 32;
inline constexpr std::uint8_t kAbsentCe = '?';

// Flag bits of a table entry; 0 is a good block.
enum : std::uint8_t {
    kEarlyBad = 0x80,
    kRDTBad = 0x40,
    kLaterBad = 0x30,  // 0x20 and 0x10
    kRaidBad = 0x08,
    kEraseFail = 0x04,
    kProgramFail = 0x02,
    kReadFail = 0x01,
};

struct Geometry {
    std::uint32_t rows = 0;         // R, bytes 36-39
    std::uint8_t modulus = 0;       // M, byte 40: CE code modulo M gives the CE slot
    std::uint8_t dieRemap = 0;      // F, byte 41
    std::uint8_t remapDivisor = 0;  // V, byte 42
    std::uint8_t ceSlots = 0;       // S, byte 43
    std::uint8_t dieSlots = 0;      // D, byte 44
    std::uint8_t planes = 0;        // P, byte 45
    std::uint16_t sizeSectors = 0;  // bytes 46-47
    std::uint16_t stride = 0;       // A, bytes 48-49: block-address stride per address unit

    static Geometry FromRecord(const std::uint8_t* record);
    std::uint64_t TableBytes() const { return std::uint64_t{sizeSectors} * kSectorBytes; }
    // R x D x S x P.
    std::uint64_t EntryCount() const;
};

// CE index `ce`, die `die` of the table: its slots in a row and its address unit.
struct DieLocation {
    std::uint32_t ceSlot = 0;
    std::uint32_t dieSlot = 0;
    std::uint32_t addressUnit = 0;
};

bool RecordHasMark(const std::uint8_t* record);  // "DBTP"
// The CE has no code byte (index 32 and up) or its code byte is '?'.
bool IsAbsentCe(const std::uint8_t* record, std::uint32_t ce);

// Locates a CE index and die: CE code from the code byte (1 channel: the byte; 2 channels:
// (b >> 3) + 2 x (b AND 7); other channel counts are taken as 1), the die remap, the CE slot.
// False for an absent CE and for slots outside the row.
bool LocateDie(const std::uint8_t* record, std::uint32_t channelCount, std::uint32_t ce,
               std::uint32_t die, DieLocation& at);

// ((row x D + die slot) x S + CE slot) x P + plane.
std::uint64_t EntryIndex(const Geometry& g, const DieLocation& at, std::uint32_t row,
                         std::uint32_t plane);
// A x unit x P + row x P + plane, in 16 bits (planes interleaved).
std::uint16_t BlockAddress(const Geometry& g, const DieLocation& at, std::uint32_t row,
                           std::uint32_t plane);

// Visits the entries of one located CE and die that lie within `tableBytes`, rows ascending and
// planes ascending within a row: visit(entry index, block address, plane). The walk ends at the
// first row outside the table.
template <class Visit>
void ForEachEntry(const Geometry& g, const DieLocation& at, std::uint64_t tableBytes,
                  Visit&& visit) {
    // Without planes a row has no entries, and its entry index would not grow with the row.
    if (g.planes == 0) {
        return;
    }
    for (std::uint32_t row = 0; row < g.rows; ++row) {
        // Entries grow with the row: once a row's first lies past the table, so do all later
        // ones. A record's row count alone (up to 2^32) would make the walk unbounded.
        const std::uint64_t first = EntryIndex(g, at, row, 0);
        if (first >= tableBytes) {
            break;
        }
        // A row's planes are its consecutive entries.
        for (std::uint32_t plane = 0; plane < g.planes; ++plane) {
            const std::uint64_t index = first + plane;
            if (index < tableBytes) {
                visit(static_cast<std::size_t>(index), BlockAddress(g, at, row, plane), plane);
            }
        }
    }
}

// Bytes the table checksum covers: blocks x CEs x planes of the system information.
std::uint64_t ChecksumBytes(std::uint32_t blockCount, std::uint32_t ceCount, std::uint32_t planes);
// CRC-16/GENIBUS over the first `length` bytes of the table.
std::uint16_t TableChecksum(const std::uint8_t* table, std::uint64_t length);
// The chunk the table is written in: 16, 8 or 4 KB by the page size, else 2 KB.
std::uint32_t WriteChunkBytes(bool page16K, bool page8K, bool page4K);

// Empty when the record's geometry fits its own table size (entries within the table, at least
// one slot, die and plane per row, no more than 4 planes, a usable remap divisor) and the
// checksum covers no more than the table; otherwise what does not fit.
std::string GeometryProblem(const Geometry& g, std::uint64_t checksumBytes);

}  // namespace bbt
