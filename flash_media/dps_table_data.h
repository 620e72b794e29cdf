// The built-in DPS tables: 2048 bytes of flash-specific parameters per supported kind of flash,
// which the station hands to the controller firmware without interpreting them.
//
// Stand-ins: what the tables are made of belongs to the flash and firmware they were made for.
// Each table here has its real name, size, first bytes, used length, count of 0xFF bytes and zero
// tail; the rest of its used part is a fixed filler of our own (never 0x00 or 0xFF), to be
// replaced by the maker's bytes when they are at hand.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace dps {

inline constexpr std::size_t kTableBytes = 2048;

struct Table {
    const char* name;
    std::array<std::uint8_t, kTableBytes> bytes;
};

const Table& TLC128G();
const Table& TLC64G();
const Table& MLC128G();

}  // namespace dps
