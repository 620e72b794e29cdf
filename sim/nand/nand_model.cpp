#include "sim/nand/nand_model.h"

#include <algorithm>
#include <random>

namespace sim {

NandModel::NandModel(const FlashGeometry& geometry, const std::vector<BadBlock>& factoryBad,
                     std::uint32_t randomBadPerCe, std::uint32_t seed)
    : m_Geometry(geometry),
      m_FactoryBad(static_cast<std::size_t>(geometry.ceCount) * geometry.blocksPerCe, 0) {
    for (const BadBlock& bad : factoryBad) {
        if (bad.ce < m_Geometry.ceCount && bad.block < m_Geometry.blocksPerCe) {
            m_FactoryBad[Index(bad.ce, bad.block)] = 1;
        }
    }
    if (randomBadPerCe > 0 && m_Geometry.blocksPerCe > 0) {
        // A fixed engine and our own draw keep the same seed giving the same blocks everywhere.
        std::mt19937 engine(seed);
        for (std::uint32_t ce = 0; ce < m_Geometry.ceCount; ++ce) {
            const std::uint32_t wanted = std::min(randomBadPerCe, m_Geometry.blocksPerCe);
            std::uint32_t placed = 0;
            while (placed < wanted) {
                const std::uint32_t block = engine() % m_Geometry.blocksPerCe;
                auto& flag = m_FactoryBad[Index(ce, block)];
                if (flag == 0) {
                    flag = 1;
                    ++placed;
                }
            }
        }
    }
}

std::uint64_t NandModel::TotalBytes() const {
    return static_cast<std::uint64_t>(m_Geometry.ceCount) * m_Geometry.blocksPerCe *
           m_Geometry.pagesPerBlock * m_Geometry.pageBytes;
}

std::uint64_t NandModel::SectorsPerBlock() const {
    return static_cast<std::uint64_t>(m_Geometry.pagesPerBlock) * m_Geometry.pageBytes / 512;
}

std::size_t NandModel::Index(std::uint32_t ce, std::uint32_t block) const {
    return static_cast<std::size_t>(ce) * m_Geometry.blocksPerCe + block;
}

bool NandModel::IsFactoryBad(std::uint32_t ce, std::uint32_t block) const {
    if (ce >= m_Geometry.ceCount || block >= m_Geometry.blocksPerCe) {
        return false;
    }
    return m_FactoryBad[Index(ce, block)] != 0;
}

std::vector<BadBlock> NandModel::FactoryBadBlocks() const {
    std::vector<BadBlock> list;
    for (std::uint32_t ce = 0; ce < m_Geometry.ceCount; ++ce) {
        for (std::uint32_t block = 0; block < m_Geometry.blocksPerCe; ++block) {
            if (m_FactoryBad[Index(ce, block)] != 0) {
                list.push_back({ce, block});
            }
        }
    }
    return list;
}

}  // namespace sim
