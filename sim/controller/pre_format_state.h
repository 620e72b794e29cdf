// What a simulated controller keeps of the pre-format (controller_pre_format.cpp): the identity
// the info block gave the drive (IDENTIFY answers with it from then on), the SMART attribute
// array and the RDT parameter block as received, and what tests set to make it fail.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace sim {

struct PreFormatState {
    // Lives in flash: survives power cycles.
    std::optional<std::string> serialNumber;
    std::optional<std::string> model;
    std::optional<std::uint64_t> userSectors;
    std::array<std::uint8_t, 512> smartArray{};
    std::array<std::uint8_t, 512> rdtParameterBlock{};

    // The commands received: write-info (mode 1) and RDT (mode 2) forms, and the polled flag of
    // the last one.
    std::uint32_t writeInfoCount = 0;
    std::uint32_t rdtCount = 0;
    bool lastPolled = false;

    // Set by tests: the error condition the controller reports (LBA low) with the CE, CE index and
    // unit index (count, LBA mid, LBA high); whether it refuses the command; how long it is busy.
    std::uint8_t errorCondition = 0;
    std::uint8_t errorCe = 0, errorCeIndex = 0, errorUnitIndex = 0;
    bool refuse = false;
    std::uint32_t busyMs = 0;
};

}  // namespace sim
