// The bench-file keys of a drive's later bad blocks and its SMART spare blocks (LaterBadBlocks,
// RandomLaterBadPerPlane, SmartSpareBlocks; listed in sim/README.md), added to the slot keys.
#pragma once

#include "sim/bench_config.h"
#include "sim/bench_key_text.h"

namespace sim {

void AddLaterBadBenchKeys(BenchKeySetters& setters, DriveConfig& drive);

}  // namespace sim
