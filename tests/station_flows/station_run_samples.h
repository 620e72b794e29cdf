// What the tests of whole station runs share: the sample drive of a slot and the fields of a
// results-list line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

// Splits a results-list value at the commas into at most 12 fields (the last, a failure's
// message, may hold commas of its own).
inline std::vector<std::string> ResultsListFields(const std::string& value) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
        const auto comma = fields.size() == 11 ? std::string::npos : value.find(',', start);
        fields.push_back(value.substr(start, comma - start));
        if (comma == std::string::npos) {
            return fields;
        }
        start = comma + 1;
    }
}

}  // namespace flow_test
