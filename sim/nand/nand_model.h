// The flash behind a simulated controller: its geometry, where its CEs sit (ce_layout.h) and
// which blocks are bad. Factory bad blocks come from the bench (listed, or placed by the bench
// seed).
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "sim/bench_config.h"
#include "sim/nand/ce_layout.h"

namespace sim {

// `count` distinct numbers below `range` (count <= range), in time linear in `count` (Floyd's
// sampling). A fixed engine and our own draw keep the same seed giving the same numbers everywhere.
std::vector<std::uint32_t> DistinctDraws(std::mt19937& engine, std::uint32_t range,
                                         std::uint32_t count);

class NandModel {
public:
    // `cePositionMask`: the populated CE positions, 0 for the layout's default (ce_layout.h).
    NandModel(const FlashGeometry& geometry, const std::vector<BadBlock>& factoryBad,
              std::uint32_t randomBadPerCe, std::uint32_t seed, std::uint64_t cePositionMask = 0);

    const FlashGeometry& Geometry() const { return m_Geometry; }
    const CeLayout& Ces() const { return m_Ces; }
    std::uint64_t TotalBytes() const;
    std::uint64_t SectorsPerBlock() const;

    bool IsFactoryBad(std::uint32_t ce, std::uint32_t block) const;
    // Every factory bad block, by CE then block.
    std::vector<BadBlock> FactoryBadBlocks() const;

    // Blocks that went bad while the drive ran (sim/nand/later_bad_blocks.h), with their flags.
    void SetLaterBadBlocks(std::vector<LaterBadBlock> blocks) { m_LaterBad = std::move(blocks); }
    const std::vector<LaterBadBlock>& LaterBadBlocks() const { return m_LaterBad; }

private:
    static std::uint64_t Key(std::uint32_t ce, std::uint32_t block);

    FlashGeometry m_Geometry;
    CeLayout m_Ces;
    // Only what differs from a good block: the factory bad blocks, as sorted keys (CE, block), so
    // a large geometry costs nothing up front.
    std::vector<std::uint64_t> m_FactoryBad;
    std::vector<LaterBadBlock> m_LaterBad;
};

}  // namespace sim
