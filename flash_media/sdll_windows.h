// The timing-window tables of one scan and what is computed from them: the duty order of the
// scan, the place of a die's window in a duty's row, the window common to every bank and die of a
// channel, and the sign-magnitude offset the drive blocks carry.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace sdll {

inline constexpr int kDutyCodes = 16;
inline constexpr std::size_t kWindowRowEntries = 512;  // of a duty's row in ScanWindowTable
inline constexpr std::uint32_t kMaxChannels = 2;
inline constexpr std::uint32_t kMaxBanksPerChannel = 8;
inline constexpr std::uint32_t kMaxBanksTimesDies = 64;
inline constexpr std::uint32_t kMaxSectorsPerPage = 255;  // the commands carry it in one byte
inline constexpr std::uint32_t kWindowLimit = 511;        // delays run from 0 to 511

// Scan index i to duty code: (i >> 1) | ((i & 1) << 3), so 0, 8, 1, 9, 2, 10, ...
inline constexpr std::array<std::uint8_t, kDutyCodes> DutyOrder = [] {
    std::array<std::uint8_t, kDutyCodes> order{};
    for (int i = 0; i < kDutyCodes; ++i) {
        order[i] = static_cast<std::uint8_t>((i >> 1) | ((i & 1) << 3));
    }
    return order;
}();

// Items of a die's entry.
enum WindowItem : std::uint32_t { kReadMin = 0, kReadMax = 1, kWriteMin = 2, kWriteMax = 3 };

// The entry of (channel, bank, die, item) in a duty's row.
constexpr std::size_t WindowIndex(std::uint32_t channel, std::uint32_t bank, std::uint32_t die,
                                  std::uint32_t item, std::uint32_t banks, std::uint32_t dies) {
    return 4 * ((static_cast<std::size_t>(channel) * banks + bank) * dies + die) + item;
}

struct Window {
    std::uint32_t min = 0;
    std::uint32_t max = kWindowLimit;

    // Min above max: no delay works on every die.
    bool Empty() const { return min > max; }
    // max - min; an empty window has width 0, so it is never the widest.
    std::uint32_t Width() const { return Empty() ? 0 : max - min; }
    // max - min + 1 as the log prints it; 0 for an empty window.
    std::uint32_t Range() const { return Empty() ? 0 : max - min + 1; }
    std::uint32_t Centre() const { return (min + max) / 2; }
};

// The read (or write) window common to every bank and die of `channel` in one duty's row: the
// largest minimum and the smallest maximum, starting from 0 and 511.
Window CombinedWindow(const std::uint32_t* dutyRow, std::uint32_t channel, std::uint32_t banks,
                      std::uint32_t dies, bool write);

// A signed difference as the drive blocks carry it: a positive one as it is, zero or less as its
// magnitude (at most 0x7FFF) with bit 15 set, so 0 is 0x8000.
std::uint32_t EncodeSignMagnitude(std::int64_t difference);

// The physical CE of a bank from a channel's CE mask: the bit position of the (bank + 1)-th set
// bit, counted from bit 0; -1 when the mask has fewer bits.
int PhysicalCEOfBank(std::uint32_t mask, std::uint32_t bank);

}  // namespace sdll
