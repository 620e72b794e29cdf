/*
 * Converts between CE index and controller position by counting set bits in the position mask.
 */
#include "slot_engine/ce_numbering.h"

#include <bit>

#include "slot_engine/fields/system_info_fields.h"

CeNumbering CeNumbering::Of(const SystemInfoFields& drive) {
    return {drive.m_CEPositionMask, drive.m_IsDynamicCE != 0};
}

int CeNumbering::Position(int ceIndex) const {
    if (positionMask == 0 || dynamicCe || ceIndex < 0) {
        return ceIndex;
    }
    int seen = 0;
    for (int position = 0; position < 64; ++position) {
        // With mask 1011 binary, index 2 skips position 2 and lands on 3.
        if (((positionMask >> position) & 1) != 0 && seen++ == ceIndex) {
            return position;
        }
    }
    return ceIndex;
}

int CeNumbering::Index(int position) const {
    if (position < 0 || position >= 64) {
        return -1;
    }
    if (positionMask == 0 || dynamicCe) {
        return position;
    }
    if (((positionMask >> position) & 1) == 0) {
        return -1;
    }
    // Counts the populated positions below this one: for mask 1011 and position 3 that is 2.
    return std::popcount(positionMask & ((std::uint64_t{1} << position) - 1));
}
