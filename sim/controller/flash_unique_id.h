// The unique ID a simulated flash device answers on its CE position: 16 bytes made from the
// drive's serial number and the position, followed by their complement (the form flash devices
// answer in), repeated over the 512-byte answer from the asked address on.
#pragma once

#include <array>
#include <cstdint>

#include "sim/bench_config.h"

namespace sim {

std::array<std::uint8_t, 32> FlashUniqueIdPattern(const DriveConfig& config, int position);

}  // namespace sim
