// How a simulated drive's flash interface answers the timing-window scan, as the bench file sets
// it per drive (keys Sdll...): at each channel's best REB duty code the read and write windows
// are widest; every duty code further away narrows both windows on each side, until no delay
// works (the sweep then reports "not found"). Plain data of the drive's configuration.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace sim {

struct SdllWindowModel {
    std::array<std::uint8_t, 2> bestDuty{5, 5};  // per channel, 0-15
    // Windows at the best duty, delays 0-511; a minimum above the maximum finds no window.
    std::uint16_t readMin = 0x060;
    std::uint16_t readMax = 0x1A0;
    std::uint16_t writeMin = 0x050;
    std::uint16_t writeMax = 0x190;
    std::uint16_t narrowing = 16;  // per duty code away from the best, on each side
    // The hardware's own delays the result sector reports (both channels).
    std::uint16_t hwRead = 0x100;
    std::uint16_t hwWrite = 0x0F0;
    // CEs (bits 0-31) that refuse the pad and drive record: the record is then refused and the
    // system information reports HW_SET_FLASH_OVERDRIVE_FAIL (0x0004) with these CEs.
    std::uint32_t padFailCes = 0;
};

// Bench-file values of the keys; false for a text that is not one.
bool ParseSdllBestDuty(const std::string& text, SdllWindowModel& model);  // "5" or "5,9"
bool ParseSdllWindow(const std::string& text, std::uint16_t& min,
                     std::uint16_t& max);                                      // "0x60-0x1A0"
bool ParseSdllHardwareDelay(const std::string& text, SdllWindowModel& model);  // "rd,wr"
bool ParseSdllPadFailCes(const std::string& text, SdllWindowModel& model);     // "2,9"

}  // namespace sim
