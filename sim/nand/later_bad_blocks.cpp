/*
 * Builds the list of later bad blocks in two passes: the listed blocks that fit the geometry, then
 * seeded picks on each plane. One random engine runs through the CE, die and plane loops in a
 * fixed order, so the same model, count and seed give the same picks; changing the loop order
 * would move them.
 */
#include "sim/nand/later_bad_blocks.h"

#include <algorithm>

#include "sim/nand/nand_model.h"

namespace sim {
namespace {

constexpr std::uint8_t kPlacedKinds[] = {0x14, 0x12, 0x11};  // later bad: erase, program, read
// Keeps the later blocks' draws apart from the factory ones of the same seed.
constexpr std::uint32_t kLaterSeedSalt = 0x4C415445;

}  // namespace

std::vector<LaterBadBlock> PlaceLaterBadBlocks(const NandModel& nand,
                                               const std::vector<LaterBadBlock>& listed,
                                               std::uint32_t perPlane, std::uint32_t seed) {
    const FlashGeometry& g = nand.Geometry();
    std::vector<LaterBadBlock> blocks;
    for (const LaterBadBlock& bad : listed) {
        if (bad.ce < g.ceCount && bad.block < g.blocksPerCe) {
            blocks.push_back(bad);
        }
    }
    const std::uint32_t dies = std::max<std::uint32_t>(g.diesPerCe, 1);
    const std::uint32_t planes = std::max<std::uint32_t>(g.planes, 1);
    // Zero dies or planes count as one above, so this cannot divide by zero. The division rounds
    // down: 1003 blocks on 2 dies of 4 planes give 125 rows, and blocks 1000 to 1002 are not drawn
    // from.
    const std::uint32_t rows = g.blocksPerCe / (dies * planes);
    if (perPlane == 0 || rows == 0) {
        return blocks;
    }
    std::mt19937 engine(seed ^ kLaterSeedSalt);
    std::size_t placed = 0;
    for (std::uint32_t ce = 0; ce < g.ceCount; ++ce) {
        for (std::uint32_t die = 0; die < dies; ++die) {
            for (std::uint32_t plane = 0; plane < planes; ++plane) {
                std::vector<std::uint32_t> good;
                for (std::uint32_t row = 0; row < rows; ++row) {
                    const std::uint32_t block = (rows * die + row) * planes + plane;
                    if (!nand.IsFactoryBad(ce, block)) {
                        good.push_back(block);
                    }
                }
                // A plane with too few good blocks gives all it has, which keeps the count within
                // the range DistinctDraws needs.
                const auto wanted =
                    std::min<std::uint32_t>(perPlane, static_cast<std::uint32_t>(good.size()));
                for (const std::uint32_t pick :
                     DistinctDraws(engine, static_cast<std::uint32_t>(good.size()), wanted)) {
                    // The kind cycle runs on across planes: with 2 per plane, the first gets erase
                    // and program, the second read and erase.
                    blocks.push_back({ce, good[pick], kPlacedKinds[placed++ % 3]});
                }
            }
        }
    }
    return blocks;
}

}  // namespace sim
