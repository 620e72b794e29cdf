// Where a simulated drive's later bad blocks lie: the bench's list, and a count per plane that the
// bench seed places. The block of die t, row r, plane p is (rows x t + r) x planes + p, rows being
// the blocks of one plane of one die, as the bad-block table lays them out.
#pragma once

#include <cstdint>
#include <vector>

#include "sim/bench_config.h"

namespace sim {

class NandModel;

// The listed blocks inside the geometry, then `perPlane` blocks on every plane of every die of
// every CE, on rows the seed picks among those whose block is not factory bad; the placed ones go
// bad by erase, program and read failure in turn.
std::vector<LaterBadBlock> PlaceLaterBadBlocks(const NandModel& nand,
                                               const std::vector<LaterBadBlock>& listed,
                                               std::uint32_t perPlane, std::uint32_t seed);

}  // namespace sim
