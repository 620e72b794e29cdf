// The flash behind a simulated controller: its geometry and which blocks are bad. Factory bad
// blocks come from the bench (listed, or placed by the bench seed).
#pragma once

#include <cstdint>
#include <vector>

#include "sim/bench_config.h"

namespace sim {

class NandModel {
public:
    NandModel(const FlashGeometry& geometry, const std::vector<BadBlock>& factoryBad,
              std::uint32_t randomBadPerCe, std::uint32_t seed);

    const FlashGeometry& Geometry() const { return m_Geometry; }
    std::uint64_t TotalBytes() const;
    std::uint64_t SectorsPerBlock() const;

    bool IsFactoryBad(std::uint32_t ce, std::uint32_t block) const;
    // Every factory bad block, by CE then block.
    std::vector<BadBlock> FactoryBadBlocks() const;

private:
    static std::uint64_t Key(std::uint32_t ce, std::uint32_t block);

    FlashGeometry m_Geometry;
    // Only what differs from a good block: the factory bad blocks, as sorted keys (CE, block), so
    // a large geometry costs nothing up front.
    std::vector<std::uint64_t> m_FactoryBad;
};

}  // namespace sim
