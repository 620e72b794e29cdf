// A bench of tester boards on slots 1 onward, each tester's disk number its slot number, each
// drive with its own serial number and a DDR test short enough for a run in a test.
#pragma once

#include <cstdint>

#include "platform/text.h"
#include "sim/bench.h"

namespace oxbend_test {

inline sim::BenchConfig TesterBenchConfig(int testers, const char* serialPrefix) {
    sim::BenchConfig config;
    config.mode = sim::BenchMode::Tester;
    for (int slotNo = 1; slotNo <= testers; ++slotNo) {
        sim::SlotConfig slot;
        slot.slot = slotNo;
        slot.tester.number = static_cast<std::uint8_t>(slotNo);
        slot.tester.diskNumber = static_cast<std::uint32_t>(slotNo);
        slot.drive.serialNumber = platform::Format("%s%02d", serialPrefix, slotNo);
        slot.drive.ddrTestEndSectors = 8192;
        config.slots.push_back(slot);
    }
    return config;
}

}  // namespace oxbend_test
