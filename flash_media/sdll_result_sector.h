// The sector the controller leaves after one delay sweep of a bank and die: per channel the
// smallest and largest read and write delay that still worked, and the hardware's own delays.
#pragma once

#include <cstdint>
#include <string>

namespace sdll {

inline constexpr int kResultChannels = 2;
inline constexpr int kValuesPerChannel = 4;  // read min, read max, write min, write max
inline constexpr int kResultValues = kResultChannels * kValuesPerChannel;
inline constexpr std::uint8_t kNotFoundByte = 0xAA;  // both bytes of a value: "not found"

struct ScanResultSector {
    // Bytes 0-15: channel 0 then channel 1, each read min, read max, write min, write max.
    std::uint16_t value[kResultValues] = {};
    std::uint8_t low[kResultValues] = {};   // first byte of each value
    std::uint8_t high[kResultValues] = {};  // second byte
    // Bytes 16-23: per channel the hardware read and write delay.
    std::uint16_t HW_Rd[kResultChannels] = {};
    std::uint16_t HW_Wr[kResultChannels] = {};

    static ScanResultSector Decode(const std::uint8_t* sector);
    bool NotFound(int index) const {
        return low[index] == kNotFoundByte && high[index] == kNotFoundByte;
    }
    static int ChannelOf(int index) { return index / kValuesPerChannel; }
};

// The message for value `index` marked "not found" on a bank and die.
std::string NotFoundText(const ScanResultSector& result, int index, std::uint32_t bank,
                         std::uint32_t die);

}  // namespace sdll
