// What the RDT log scanners share: little-endian field readers, the byte marks that end a log or
// a section, and the sink that takes each listed row. The scanners read a log of any size and
// content (it comes from the drive): every field is read inside the log, and a record cut off by
// the log's end is not read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

namespace rdtlog {

inline std::uint16_t Le16(const std::uint8_t* at) {
    return static_cast<std::uint16_t>(at[0] | at[1] << 8);
}

inline std::uint32_t Le24(const std::uint8_t* at) {
    return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
           static_cast<std::uint32_t>(at[2]) << 16;
}

inline std::uint32_t Le32(const std::uint8_t* at) {
    return Le24(at) | static_cast<std::uint32_t>(at[3]) << 24;
}

// True when `at` begins with the `N` bytes of `mark`.
template <std::size_t N>
bool HasMark(const std::uint8_t* at, const std::uint8_t (&mark)[N]) {
    return std::memcmp(at, mark, N) == 0;
}

// The temperature/time log's end record (also the bad-block log's end mark).
inline constexpr std::uint8_t kAA55EndMark[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};

// The fail kinds 1-6, which read the same in the bad-block log and the special log; null for
// the other kinds, which each log names its own way.
inline const char* SharedFailKindText(std::uint8_t kind) {
    static constexpr const char* kTexts[] = {
        nullptr,
        "Factory bad block",
        "Erase fail",
        "Program fail",
        "Read uncorrectable fail",
        "Read correctable bit over threshold",
        "Read data compare fail",
    };
    return kind < sizeof kTexts / sizeof kTexts[0] ? kTexts[kind] : nullptr;
}

// Takes one row of a log listing: the text of the report line and of the CSV row alike.
using RowSink = std::function<void(const std::string& row)>;

}  // namespace rdtlog
