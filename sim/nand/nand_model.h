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
    std::size_t Index(std::uint32_t ce, std::uint32_t block) const;

    FlashGeometry m_Geometry;
    std::vector<std::uint8_t> m_FactoryBad;  // one flag per block of every CE
};

}  // namespace sim
