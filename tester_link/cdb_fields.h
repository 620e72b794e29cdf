// Field values shared by the CDB builders of CTesterCommand.
#pragma once

#include <cstdint>

namespace cdb {

inline constexpr std::uint32_t kSector = 512;

// Protocol byte of the 28-bit tunnel (byte 3).
inline constexpr std::uint8_t kNoData = 0x00;
inline constexpr std::uint8_t kPioIn = 0x01;
inline constexpr std::uint8_t kPioOut = 0x03;
inline constexpr std::uint8_t kWriteClass = 0x09;  // write class, no data or data out
inline constexpr std::uint8_t kDmaIn = 0x88;
inline constexpr std::uint8_t kDmaOut = 0x89;

// Device byte (byte 10).
inline constexpr std::uint8_t kDevice = 0xA0;
inline constexpr std::uint8_t kLbaDevice = 0xE0;  // LBA addressing

// The controller's vendor commands: ATA command 21 reads, 31 writes.
inline constexpr std::uint8_t kVendorRead = 0x21;
inline constexpr std::uint8_t kVendorWrite = 0x31;

// Byte `index` (0 = lowest) of a value.
constexpr std::uint8_t Byte(std::uint32_t value, int index) {
    return static_cast<std::uint8_t>(value >> (8 * index));
}

// 01 when a flag argument is set, else 00.
constexpr std::uint8_t Flag(bool flag) {
    return flag ? 0x01 : 0x00;
}

}  // namespace cdb
