// A drive's CEs carry two numbers. The CE index counts the drive's CEs from 0: the bad-block
// table, the scan and RDT counts and their block-count record, and the RDT logs use it. The CE
// position is where the CE sits on the controller, channel x 8 + bank: the flash-ID scan, every
// CE map (CHCEMap, the controller's, the RDT info record's), the flash map file and every CE an
// operator reads on a page, a tile or in a report use it. CE index k sits at the (k+1)-th
// populated position of the system information's position mask; on a dynamic-CE drive the index
// is the position itself.
#pragma once

#include <cstdint>

struct SystemInfoFields;

struct CeNumbering {
    std::uint64_t positionMask = 0;  // bit n: position n populated; 0 = not known
    bool dynamicCe = false;

    static CeNumbering Of(const SystemInfoFields& drive);

    // The position of CE index `ceIndex`; the index itself on a dynamic-CE drive, without a
    // position mask, or for an index past the populated positions.
    int Position(int ceIndex) const;
    // The CE index at `position`; -1 for a position no CE of the drive sits on.
    int Index(int position) const;
    static int Channel(int position) { return position / 8; }
};

// Bit `position` of a CE map (a map has 16 bits: positions 16-63 are never in one).
inline bool CeMapHas(std::uint16_t map, int position) {
    return position >= 0 && position < 16 && ((map >> position) & 1) != 0;
}
