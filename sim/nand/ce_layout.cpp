/*
 * Settles which positions hold CEs as one 64-bit mask, given or derived from the geometry when the
 * layout is constructed. Every later answer about a CE comes from counting the set bits of that
 * mask.
 */
#include "sim/nand/ce_layout.h"

#include <algorithm>

namespace sim {
namespace {

std::uint64_t SpreadOverChannels(const FlashGeometry& g) {
    const std::uint32_t ces = std::min(g.ceCount, CeLayout::kPositions);
    const std::uint32_t channels = std::max<std::uint32_t>(g.channels, 1);
    // Rounded up, so the last channels may hold fewer: five CEs on two channels give runs of
    // three, at positions 0 to 2 and then 8 and 9.
    const std::uint32_t perChannel = (ces + channels - 1) / channels;
    std::uint64_t mask = 0;
    if (perChannel <= CeLayout::kBanksPerChannel) {
        for (std::uint32_t ce = 0; ce < ces; ++ce) {
            const std::uint32_t position =
                ce / perChannel * CeLayout::kBanksPerChannel + ce % perChannel;
            if (position >= CeLayout::kPositions) {
                mask = 0;
                break;
            }
            mask |= 1ull << position;
        }
    }
    if (mask == 0) {
        // Shifting a 64-bit value by 64 is undefined, so a full set is spelled out.
        mask = ces >= CeLayout::kPositions ? ~0ull : (1ull << ces) - 1;
    }
    return mask;
}

}  // namespace

CeLayout::CeLayout(const FlashGeometry& geometry, std::uint64_t positionMask)
    : m_Mask(positionMask != 0 ? positionMask : SpreadOverChannels(geometry)) {}

std::uint32_t CeLayout::Position(std::uint32_t ce) const {
    std::uint32_t seen = 0;
    for (std::uint32_t position = 0; position < kPositions; ++position) {
        // The count advances only on populated positions: with 0, 1, 8 and 9 set, CE 2 is at 8.
        if (Populated(position) && seen++ == ce) {
            return position;
        }
    }
    return ce;
}

bool CeLayout::InMap(std::uint16_t ceMap, std::uint32_t ce) const {
    const std::uint32_t position = Position(ce);
    return ceMap == 0 || (position < 16 && ((ceMap >> position) & 1) != 0);
}

std::uint16_t CeLayout::AllCesMap() const {
    return m_Mask > 0xFFFF ? 0 : static_cast<std::uint16_t>(m_Mask);
}

}  // namespace sim
