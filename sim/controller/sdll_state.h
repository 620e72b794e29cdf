// What the simulated controller holds for the timing-window scan while it is powered: the pad
// and drive record it was given and the reference page of every channel, bank and die. The
// handlers are in sdll_scan.cpp.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <vector>

namespace sim {

class Controller;

struct SdllState {
    bool padRecordSet = false;
    std::array<std::uint8_t, 1024> padRecord{};
    // A refused pad record: the system information reports the CEs that refused it.
    bool padRefused = false;
    // The page of the last cache write, by (channel << 16 | bank << 8 | die).
    std::map<std::uint32_t, std::vector<std::uint8_t>> referencePages;
    std::uint32_t sweeps = 0;  // delay sweeps run
};

// The error of a refused pad record over the built system-information sector.
void ApplySdllSystemInfo(const Controller& drive, std::uint8_t* sector);

}  // namespace sim
