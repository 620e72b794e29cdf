// What the tests of whole station runs share: the sample drive of a slot.
#pragma once

#include <cstdint>

#include "platform/text.h"
#include "sim/bench.h"

namespace flow_test {

// The DRAM tests cover 4 MB of each drive's DDR: the simulated DDR is real memory.
inline constexpr std::uint32_t kSampleDDRTestSectors = 8192;

inline sim::SlotConfig SampleDrive(int slotNo) {
    sim::SlotConfig slot;
    slot.slot = slotNo;
    slot.tester.diskNumber = 60 + static_cast<std::uint32_t>(slotNo);
    slot.drive.serialNumber = platform::Format("OXBSIM%02d", slotNo);
    slot.drive.ddrTestEndSectors = kSampleDDRTestSectors;
    slot.bridge.usbPort = platform::Format("1-%d", slotNo);
    return slot;
}

}  // namespace flow_test
