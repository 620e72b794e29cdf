/*
 * Intersects the delay windows of a channel's dies, encodes signed offsets and maps bank numbers
 * to CE bits, all without shared state.
 */
#include "flash_media/sdll_windows.h"

namespace sdll {

Window CombinedWindow(const std::uint32_t* dutyRow, std::uint32_t channel, std::uint32_t banks,
                      std::uint32_t dies, bool write) {
    const std::uint32_t minItem = write ? kWriteMin : kReadMin;
    const std::uint32_t maxItem = write ? kWriteMax : kReadMax;
    Window window;
    for (std::uint32_t b = 0; b < banks; ++b) {
        for (std::uint32_t e = 0; e < dies; ++e) {
            const std::uint32_t entryMin =
                dutyRow[WindowIndex(channel, b, e, minItem, banks, dies)];
            const std::uint32_t entryMax =
                dutyRow[WindowIndex(channel, b, e, maxItem, banks, dies)];
            // The minimum only rises and the maximum only falls: 100-300 and 150-280 give 150-280,
            // while 100-200 and 250-300 give 250 and 200, which Empty() reports. Without banks or
            // dies the window stays 0-511.
            if (entryMin >= window.min) {
                window.min = entryMin;
            }
            if (entryMax <= window.max) {
                window.max = entryMax;
            }
        }
    }
    return window;
}

// 5 gives 0x0005, -5 gives 0x8005 and 40000 is held to 0x7FFF, so a large magnitude cannot spill
// into the sign bit.
std::uint32_t EncodeSignMagnitude(std::int64_t difference) {
    constexpr std::int64_t kMagnitudeLimit = 0x7FFF;
    if (difference > 0) {
        return static_cast<std::uint32_t>(difference > kMagnitudeLimit ? kMagnitudeLimit
                                                                       : difference);
    }
    const std::int64_t magnitude = -difference;
    return 0x8000u |
           static_cast<std::uint32_t>(magnitude > kMagnitudeLimit ? kMagnitudeLimit : magnitude);
}

// Mask 0x16 has bits 1, 2 and 4 set, so bank 1 gives 2 and bank 3 gives -1.
int PhysicalCEOfBank(std::uint32_t mask, std::uint32_t bank) {
    std::uint32_t seen = 0;
    for (int bit = 0; bit < 32; ++bit) {
        if (((mask >> bit) & 1) != 0) {
            if (seen == bank) {
                return bit;
            }
            ++seen;
        }
    }
    return -1;
}

}  // namespace sdll
