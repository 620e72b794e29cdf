/*
 * Keeps the factory bad blocks of a flash geometry as one vector of 64-bit keys and derives sizes
 * from that geometry. The constructor gathers the listed blocks and the seeded draws, then sorts
 * them and drops duplicates; the binary search in IsFactoryBad and the order of FactoryBadBlocks
 * both rest on that sort.
 */
#include "sim/nand/nand_model.h"

#include <algorithm>
#include <unordered_set>

namespace sim {

std::vector<std::uint32_t> DistinctDraws(std::mt19937& engine, std::uint32_t range,
                                         std::uint32_t count) {
    std::unordered_set<std::uint32_t> chosen;
    chosen.reserve(count);
    std::vector<std::uint32_t> order;
    order.reserve(count);
    for (std::uint64_t j = range - count; j < range; ++j) {
        const auto draw = static_cast<std::uint32_t>(engine() % (j + 1));
        // When the draw is already taken, j goes in instead. It cannot be in the set yet, since
        // earlier rounds reached j - 1 at most, so each round adds one new number. For range 10
        // and count 3, draws of 4, 4 and 2 give 4, 8 and 2.
        const std::uint32_t value = chosen.count(draw) != 0 ? static_cast<std::uint32_t>(j) : draw;
        chosen.insert(value);
        order.push_back(value);
    }
    return order;
}

NandModel::NandModel(const FlashGeometry& geometry, const std::vector<BadBlock>& factoryBad,
                     std::uint32_t randomBadPerCe, std::uint32_t seed,
                     std::uint64_t cePositionMask)
    : m_Geometry(geometry), m_Ces(geometry, cePositionMask) {
    for (const BadBlock& bad : factoryBad) {
        if (bad.ce < m_Geometry.ceCount && bad.block < m_Geometry.blocksPerCe) {
            m_FactoryBad.push_back(Key(bad.ce, bad.block));
        }
    }
    if (randomBadPerCe > 0 && m_Geometry.blocksPerCe > 0) {
        std::mt19937 engine(seed);
        // Capped so that the count stays within DistinctDraws' range. One engine serves the CEs in
        // turn, so a CE's picks depend on the draws before it.
        const std::uint32_t wanted = std::min(randomBadPerCe, m_Geometry.blocksPerCe);
        for (std::uint32_t ce = 0; ce < m_Geometry.ceCount; ++ce) {
            for (const std::uint32_t block :
                 DistinctDraws(engine, m_Geometry.blocksPerCe, wanted)) {
                m_FactoryBad.push_back(Key(ce, block));
            }
        }
    }
    std::sort(m_FactoryBad.begin(), m_FactoryBad.end());
    m_FactoryBad.erase(std::unique(m_FactoryBad.begin(), m_FactoryBad.end()), m_FactoryBad.end());
}

std::uint64_t NandModel::TotalBytes() const {
    // Widening the first factor makes the whole product 64-bit; in 32 bits it would wrap at 4 GiB.
    return static_cast<std::uint64_t>(m_Geometry.ceCount) * m_Geometry.blocksPerCe *
           m_Geometry.pagesPerBlock * m_Geometry.pageBytes;
}

std::uint64_t NandModel::SectorsPerBlock() const {
    return static_cast<std::uint64_t>(m_Geometry.pagesPerBlock) * m_Geometry.pageBytes / 512;
}

std::uint64_t NandModel::Key(std::uint32_t ce, std::uint32_t block) {
    // The CE fills the high half, so key order is CE order, then block order: CE 2, block 5 is
    // 0x200000005.
    return static_cast<std::uint64_t>(ce) << 32 | block;
}

bool NandModel::IsFactoryBad(std::uint32_t ce, std::uint32_t block) const {
    return std::binary_search(m_FactoryBad.begin(), m_FactoryBad.end(), Key(ce, block));
}

std::vector<BadBlock> NandModel::FactoryBadBlocks() const {
    std::vector<BadBlock> list;
    list.reserve(m_FactoryBad.size());
    for (const std::uint64_t key : m_FactoryBad) {
        list.push_back({static_cast<std::uint32_t>(key >> 32), static_cast<std::uint32_t>(key)});
    }
    return list;
}

}  // namespace sim
