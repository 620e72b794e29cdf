// Where a drive's CEs sit. The drive counts its CEs 0 to CEs - 1 (its CE index: the CE of the
// bench keys, the NAND model, the bad-block table's CE code slots and the RDT logs, which carry
// the CE index with the channel it sits on); CE n sits on the n-th populated CE position (0-63),
// the number the flash-ID scan, the bad-block table's CE codes and every CE map carry (the map
// the station sends, the RDT parameter block's and the RDT info record's, bit n = position n).
// A position is channel x 8 + bank: positions 0-7 are channel 0, 8-15 channel 1, and so on.
#pragma once

#include <cstdint>

#include "sim/bench_config.h"

namespace sim {

class CeLayout {
public:
    static constexpr std::uint32_t kPositions = 64;
    static constexpr std::uint32_t kBanksPerChannel = 8;

    // `positionMask` bit n = position n populated; 0 spreads the CEs over the channels in runs,
    // each channel's from its bank 0 (four CEs on two channels: positions 0, 1, 8 and 9), or,
    // when a channel would need more than its eight banks, takes the first CEs positions.
    CeLayout(const FlashGeometry& geometry, std::uint64_t positionMask);

    std::uint64_t PositionMask() const { return m_Mask; }
    bool Populated(std::uint32_t position) const {
        return position < kPositions && ((m_Mask >> position) & 1) != 0;
    }
    // The position of CE `ce`: the ce-th populated position (CE 0 the lowest); a CE beyond the
    // populated positions keeps its own number.
    std::uint32_t Position(std::uint32_t ce) const;
    static std::uint32_t Channel(std::uint32_t position) { return position / kBanksPerChannel; }
    // Whether CE `ce` is in a 16-bit CE map of positions (0: every CE).
    bool InMap(std::uint16_t ceMap, std::uint32_t ce) const;
    // The drive's CEs as a CE map; 0 when a CE sits past position 15, where no map reaches.
    std::uint16_t AllCesMap() const;

private:
    std::uint64_t m_Mask = 0;
};

}  // namespace sim
