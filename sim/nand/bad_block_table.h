// The bad-block table a simulated controller keeps in the reserved area of its flash: the
// parameter page (the "DBTP" record that gives the table's geometry) and the table data, one flag
// byte per block of every CE. The controller builds it from the NAND model's factory bad blocks
// and takes a table the station sends back in chunks.
//
// Layout the drive chooses: one CE slot per CE the CE map names by its position (every CE
// without a map), stored under its CE index, whose
// code byte is the CE's position (channel x 8 + bank, sim/nand/ce_layout.h), at the slot the
// station reads from that code: with two channels the channels take turns, so four CEs on two
// channels (positions 0, 1, 8, 9) fill the slots as 0, 8, 1, 9. Where the positions would leave
// a slot empty or share one (the map leaves CEs out, positions not taken in runs from bank 0,
// more than two channels), the codes are ones the station reads as the CEs' order instead. Every
// die of a CE in the die slots of a row, the planes of a block next to each other, and rows of
// blocks. The block address of die t, row r, plane p is (rows x t + r) x planes + p, which is the
// NAND model's block number. The table is as long as the station's checksum covers (the system
// information's blocks of one plane of a CE x the CEs of the CE map x planes, see
// sim/controller/controller_system_info.cpp), which is exactly its entries: 0x00 for a good
// block, as the station builds a table it writes back, and 0xFF for the rest of the last sector.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "sim/bench_config.h"

namespace sim {

class NandModel;

class BadBlockTable {
public:
    static constexpr std::size_t kParameterBytes = 512;
    static constexpr std::size_t kCeCodes = 32;  // CE code bytes 4-35 of the record
    static constexpr std::uint8_t kAbsentCe = '?';
    static constexpr std::uint8_t kEarlyBad = 0x80;

    bool Built() const { return m_Built; }
    // A full erase: no parameter page, no table.
    void Clear();
    // Builds the table for the CEs of `ceMap` (bit n = CE position n; 0 = every CE).
    void Build(const NandModel& nand, std::uint16_t ceMap);
    // A table as a test wants it: the parameter page and the data as given (the page's size
    // field need not match the data: reads past the data are refused).
    void Load(std::array<std::uint8_t, kParameterBytes> parameter, std::vector<std::uint8_t> data);

    const std::array<std::uint8_t, kParameterBytes>& ParameterPage() const { return m_Parameter; }
    const std::vector<std::uint8_t>& Data() const { return m_Data; }
    std::uint32_t SizeSectors() const { return static_cast<std::uint32_t>(m_Data.size() / 512); }
    // Sets the flag byte of NAND block `block` of CE index `ce` (a CE outside the map: nothing).
    void SetEntry(std::uint32_t ce, std::uint32_t block, std::uint8_t flags);
    // The table's checksum as the station computes it: CRC-16/GENIBUS over the bytes its
    // checksum covers (blocks of one plane x CEs x planes).
    std::uint16_t Checksum() const;
    // The CE map of the CEs the table was built for (bit n = position n); 0 when one of them sits
    // past position 15, where no map reaches.
    std::uint16_t CeMap() const { return m_CeMap; }

    // Index of the flag byte of NAND block `block` of CE index `ce`; SIZE_MAX for a CE outside
    // the map the table was built for.
    std::size_t EntryIndex(std::uint32_t ce, std::uint32_t block) const;

    // One WriteBBT of the station: table chunks at the byte offset `index` (low 16 bits), in
    // order, `chunkSectors` each but the last; then one sector whose first 64 bytes are the RDT
    // info record, at the low 16 bits of the table length padded to whole chunks. A chunk at index
    // 0 starts the table over. False refuses the write (no table, out of order, wrong size).
    bool AcceptWrite(std::uint16_t index, const std::uint8_t* data, std::uint32_t sectors,
                     std::uint32_t chunkSectors, std::array<std::uint8_t, 64>& rdtInfoRecord);

    // Planes as the station reads them from the system information: 1, 2 or 4.
    static std::uint32_t StationPlanes(std::uint32_t planes);
    // The CE code the station reads from code byte `code` with `channels` channels (the CE's slot
    // in a row).
    static std::uint32_t SlotKey(std::uint8_t code, std::uint32_t channels);

private:
    // The code byte and slot of every CE of `ceMap`; the slots of a row.
    void PlaceCes(const NandModel& nand, std::uint16_t ceMap,
                  std::array<std::uint8_t, kCeCodes>& codes);

    bool m_Built = false;
    std::array<std::uint8_t, kParameterBytes> m_Parameter{};
    std::vector<std::uint8_t> m_Data;
    FlashGeometry m_Geometry;
    std::uint32_t m_Rows = 0;
    std::uint32_t m_CeSlots = 0;
    std::uint32_t m_MappedCes = 0;
    std::array<std::int32_t, kCeCodes> m_CeSlotOf{};  // CE index -> CE slot, -1 outside the map
    std::uint16_t m_CeMap = 0;
    std::uint32_t m_WriteCursor = 0;  // table bytes received by the write in progress
    std::size_t m_ChecksumBytes = 0;
};

}  // namespace sim
