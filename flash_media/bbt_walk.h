// How the table-walking operations of the slot context choose CEs, dies and entries: a CE index
// is walked when the record has it, the slot's CE map (when set) has its position and, on a dynamic-CE drive,
// its position is populated; the dies are those of the system information.
#pragma once

#include <cstdint>

#include "flash_media/bbt_geometry.h"
#include "slot_engine/ce_numbering.h"
#include "slot_engine/slot_device.h"

namespace bbt {

// Bit `ce` of a CE map, for any index: positions reach 63, maps are narrower.
inline bool MapHas(std::uint64_t map, std::uint32_t ce) {
    return ce < 64 && ((map >> ce) & 1) != 0;
}

// Whether the slot's CE map (when set) has CE index `ce`: the map names positions.
inline bool CeMapSelectsCe(const CSlotDevice& device, std::uint32_t ce) {
    return device.m_CEMap == 0 ||
           CeMapHas(device.m_CEMap, CeNumbering::Of(device).Position(static_cast<int>(ce)));
}

// The slot's own choice of a CE index, whatever the record holds: its CE map (when set) has the
// CE's position and, on a dynamic-CE drive, its position is populated.
inline bool SlotSelectsCe(const CSlotDevice& device, std::uint32_t ce) {
    return CeMapSelectsCe(device, ce) &&
           (device.m_IsDynamicCE == 0 || MapHas(device.m_CEPositionMask, ce));
}

bool WalkSelectsCe(const CSlotDevice& device, const std::uint8_t* record, std::uint32_t ce);

// Visits the entries of one CE index and die of `table` (as long as the record's table size):
// visit(entry byte, block address, plane). Nothing for an absent CE, a die outside the row or no
// table.
template <class Visit>
void ForEachDieEntry(const CSlotDevice& device, const std::uint8_t* table,
                     const std::uint8_t* record, std::uint32_t ce, std::uint32_t die,
                     Visit&& visit) {
    DieLocation at;
    if (table == nullptr || !LocateDie(record, device.m_ChannelCount, ce, die, at)) {
        return;
    }
    const Geometry g = Geometry::FromRecord(record);
    ForEachEntry(g, at, g.TableBytes(),
                 [&](std::size_t index, std::uint16_t address, std::uint32_t plane) {
                     visit(table[index], address, plane);
                 });
}

// Every walked CE below `ceCount` (at most 64) and every die: visit(ce, die, entry byte).
template <class Visit>
void ForEachWalkedEntry(const CSlotDevice& device, std::uint32_t ceCount,
                        const std::uint8_t* record, Visit&& visit) {
    for (std::uint32_t ce = 0; ce < ceCount && ce < 64; ++ce) {
        if (!WalkSelectsCe(device, record, ce)) {
            continue;
        }
        for (std::uint32_t die = 0; die < device.m_DiePerFlash; ++die) {
            ForEachDieEntry(
                device, device.m_BBTBuffer, record, ce, die,
                [&](std::uint8_t entry, std::uint16_t, std::uint32_t) { visit(ce, die, entry); });
        }
    }
}

// The entries a bad kind and fail-kind selector choose (per-plane counts and scan address lists).
struct Selection {
    std::uint8_t include = 0;
    std::uint8_t exclude = 0;
    bool notRaidWithOthers = false;  // selector 5: no entry with a bit of 0x47
    bool Has(std::uint8_t entry) const {
        return (entry & include) != 0 && (exclude == 0 || (entry & exclude) == 0) &&
               (!notRaidWithOthers || (entry & 0x47) == 0);
    }
};
Selection SelectByKind(std::uint8_t badKind, std::uint8_t failKind, bool forAddressList);

}  // namespace bbt
