#include "sim/nand/bad_block_table.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "sim/nand/nand_model.h"

namespace sim {
namespace {

constexpr std::uint32_t kSector = 512;
constexpr std::uint32_t kMaxSectors = 0xFFFF;  // the record's 16-bit size field

void PutLe16(std::uint8_t* at, std::uint32_t value) {
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

// The first code byte (not the absent mark) the station reads as CE code `key`.
std::uint8_t CodeReadAs(std::uint32_t key, std::uint32_t channels) {
    for (std::uint32_t b = 0; b < 256; ++b) {
        if (b != BadBlockTable::kAbsentCe &&
            BadBlockTable::SlotKey(static_cast<std::uint8_t>(b), channels) == key) {
            return static_cast<std::uint8_t>(b);
        }
    }
    return BadBlockTable::kAbsentCe;
}

// The keys are 0 to their count - 1, each once.
bool FillSlots(std::vector<std::uint32_t> keys) {
    std::sort(keys.begin(), keys.end());
    for (std::uint32_t i = 0; i < keys.size(); ++i) {
        if (keys[i] != i) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::uint32_t BadBlockTable::StationPlanes(std::uint32_t planes) {
    return planes >= 4 ? 4 : planes == 2 ? 2 : 1;
}

std::uint32_t BadBlockTable::SlotKey(std::uint8_t code, std::uint32_t channels) {
    // Two channels: the station reads code b (channel b >> 3, bank b AND 7) as CE code
    // (b >> 3) + 2 x (b AND 7), the channels taking turns; any other count reads b itself.
    return channels == 2 ? static_cast<std::uint8_t>((code >> 3) + 2 * (code & 7)) : code;
}

void BadBlockTable::Clear() {
    m_Built = false;
    m_Parameter.fill(0);
    m_Data.clear();
    m_Rows = 0;
    m_CeSlots = 0;
    m_MappedCes = 0;
    m_CeSlotOf.fill(-1);
    m_CeMap = 0;
    m_WriteCursor = 0;
    m_ChecksumBytes = 0;
}

void BadBlockTable::PlaceCes(const NandModel& nand, std::uint16_t ceMap,
                             std::array<std::uint8_t, kCeCodes>& codes) {
    const FlashGeometry& g = nand.Geometry();
    codes.fill(kAbsentCe);
    std::vector<std::uint32_t> mapped;
    m_CeMap = 0;
    bool mapReaches = true;  // every mapped CE at a position a 16-bit map names
    for (std::uint32_t ce = 0; ce < g.ceCount && ce < kCeCodes; ++ce) {
        if (nand.Ces().InMap(ceMap, ce)) {
            mapped.push_back(ce);
            const std::uint32_t position = nand.Ces().Position(ce);
            mapReaches = mapReaches && position < 16;
            m_CeMap = static_cast<std::uint16_t>(m_CeMap | (position < 16 ? 1u << position : 0));
        }
    }
    if (!mapReaches) {
        m_CeMap = 0;
    }
    m_MappedCes = static_cast<std::uint32_t>(mapped.size());
    std::vector<std::uint32_t> keys;
    bool readable = true;  // position 63 would read as the absent mark
    for (const std::uint32_t ce : mapped) {
        codes[ce] = static_cast<std::uint8_t>(nand.Ces().Position(ce));
        keys.push_back(SlotKey(codes[ce], g.channels));
        readable = readable && codes[ce] != kAbsentCe;
    }
    // One slot per mapped CE, each CE at the slot the station reads from its position. Where
    // that leaves gaps or puts two CEs together (CEs the map leaves out, positions not taken in
    // runs from bank 0, more than two channels), codes the station reads as the CEs' order: the
    // station lays out and checksums a table of exactly the mapped CEs' slots.
    m_CeSlots = std::max<std::uint32_t>(m_MappedCes, 1);
    if (!readable || !FillSlots(keys)) {
        for (std::uint32_t i = 0; i < mapped.size(); ++i) {
            codes[mapped[i]] = CodeReadAs(i, g.channels);
            keys[i] = i;
        }
    }
    for (std::uint32_t i = 0; i < mapped.size(); ++i) {
        m_CeSlotOf[mapped[i]] = static_cast<std::int32_t>(keys[i]);
    }
}

void BadBlockTable::Build(const NandModel& nand, std::uint16_t ceMap) {
    Clear();
    m_Geometry = nand.Geometry();
    const FlashGeometry& g = m_Geometry;
    const std::uint32_t dies = std::max<std::uint32_t>(g.diesPerCe, 1);
    const std::uint32_t planes = std::max<std::uint32_t>(g.planes, 1);
    m_Rows = g.blocksPerCe / (dies * planes);
    std::array<std::uint8_t, kCeCodes> codes;
    PlaceCes(nand, ceMap, codes);

    const std::uint64_t entries = std::uint64_t{m_Rows} * dies * m_CeSlots * planes;
    // The station's checksum length: its block count (the blocks of one plane of a CE), its CE
    // count (the CEs of the map it set, else all) and its planes.
    const std::uint64_t checksumBytes = std::uint64_t{g.blocksPerCe / StationPlanes(g.planes)} *
                                        m_MappedCes * StationPlanes(g.planes);
    const std::uint64_t sectors = std::min<std::uint64_t>(
        (std::max(entries, checksumBytes) + kSector - 1) / kSector, kMaxSectors);
    m_Data.assign(sectors * kSector, 0xFF);
    m_ChecksumBytes = static_cast<std::size_t>(std::min<std::uint64_t>(m_Data.size(), checksumBytes));
    std::fill_n(m_Data.begin(), std::min<std::uint64_t>(m_Data.size(), checksumBytes), 0x00);
    std::fill_n(m_Data.begin(), std::min<std::uint64_t>(m_Data.size(), entries), 0x00);

    std::uint8_t* record = m_Parameter.data();
    std::memcpy(record, "DBTP", 4);
    std::memcpy(record + 4, codes.data(), codes.size());
    record[36] = static_cast<std::uint8_t>(m_Rows);
    record[37] = static_cast<std::uint8_t>(m_Rows >> 8);
    record[38] = static_cast<std::uint8_t>(m_Rows >> 16);
    record[39] = static_cast<std::uint8_t>(m_Rows >> 24);
    record[40] = static_cast<std::uint8_t>(m_CeSlots);  // CE-slot modulus
    record[41] = 0;                                     // no die remap
    record[42] = 1;
    record[43] = static_cast<std::uint8_t>(m_CeSlots);
    record[44] = static_cast<std::uint8_t>(dies);
    record[45] = static_cast<std::uint8_t>(planes);
    PutLe16(record + 46, static_cast<std::uint32_t>(sectors));
    PutLe16(record + 48, m_Rows);  // address stride: the rows of one die

    for (const BadBlock& bad : nand.FactoryBadBlocks()) {
        const std::size_t index = EntryIndex(bad.ce, bad.block);
        if (index < m_Data.size()) {
            m_Data[index] = kEarlyBad;
        }
    }
    // The drive keeps what went bad while it ran.
    for (const LaterBadBlock& bad : nand.LaterBadBlocks()) {
        const std::size_t index = EntryIndex(bad.ce, bad.block);
        if (index < m_Data.size()) {
            m_Data[index] |= bad.flags;
        }
    }
    m_Built = true;
}

void BadBlockTable::Load(std::array<std::uint8_t, kParameterBytes> parameter,
                         std::vector<std::uint8_t> data) {
    Clear();
    m_Parameter = parameter;
    m_Data = std::move(data);
    m_Built = true;
}

void BadBlockTable::SetEntry(std::uint32_t ce, std::uint32_t block, std::uint8_t flags) {
    const std::size_t index = EntryIndex(ce, block);
    if (index < m_Data.size()) {
        m_Data[index] = flags;
    }
}

std::uint16_t BadBlockTable::Checksum() const {
    std::uint16_t crc = 0xFFFF;
    for (std::size_t i = 0; i < m_ChecksumBytes; ++i) {
        crc ^= static_cast<std::uint16_t>(m_Data[i] << 8);
        for (int bit = 0; bit < 8; ++bit) {
            crc = static_cast<std::uint16_t>((crc & 0x8000) != 0 ? (crc << 1) ^ 0x1021 : crc << 1);
        }
    }
    return static_cast<std::uint16_t>(~crc);
}

std::size_t BadBlockTable::EntryIndex(std::uint32_t ce, std::uint32_t block) const {
    const std::uint32_t dies = std::max<std::uint32_t>(m_Geometry.diesPerCe, 1);
    const std::uint32_t planes = std::max<std::uint32_t>(m_Geometry.planes, 1);
    const std::uint32_t perDie = m_Rows * planes;
    if (perDie == 0 || block >= perDie * dies || ce >= kCeCodes || m_CeSlotOf[ce] < 0) {
        return std::numeric_limits<std::size_t>::max();
    }
    const std::uint64_t die = block / perDie;
    const std::uint64_t row = (block % perDie) / planes;
    const std::uint64_t plane = block % planes;
    const auto slot = static_cast<std::uint64_t>(m_CeSlotOf[ce]);
    return static_cast<std::size_t>(((row * dies + die) * m_CeSlots + slot) * planes + plane);
}

bool BadBlockTable::AcceptWrite(std::uint16_t index, const std::uint8_t* data,
                                std::uint32_t sectors, std::uint32_t chunkSectors,
                                std::array<std::uint8_t, 64>& rdtInfoRecord) {
    const auto total = static_cast<std::uint32_t>(m_Data.size());
    if (!m_Built || chunkSectors == 0 || sectors == 0) {
        return false;
    }
    if (m_WriteCursor >= total) {
        const std::uint32_t chunkBytes = chunkSectors * kSector;
        const std::uint32_t padded = (total + chunkBytes - 1) / chunkBytes * chunkBytes;
        if (sectors == 1 && index == static_cast<std::uint16_t>(padded)) {
            std::memcpy(rdtInfoRecord.data(), data, rdtInfoRecord.size());
            m_WriteCursor = 0;
            return true;
        }
        if (index != 0) {
            return false;
        }
        m_WriteCursor = 0;
    }
    if (index != static_cast<std::uint16_t>(m_WriteCursor)) {
        if (index != 0) {
            return false;
        }
        m_WriteCursor = 0;
    }
    const std::uint32_t bytes = sectors * kSector;
    const bool fullChunk = sectors == chunkSectors;
    const bool lastRest = sectors < chunkSectors && m_WriteCursor + bytes == total;
    if (m_WriteCursor + bytes > total || (!fullChunk && !lastRest)) {
        return false;
    }
    std::memcpy(m_Data.data() + m_WriteCursor, data, bytes);
    m_WriteCursor += bytes;
    return true;
}

}  // namespace sim
