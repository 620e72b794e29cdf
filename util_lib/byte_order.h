// Loads and stores of 32- and 64-bit words in a given byte order, independent of the host's.
#pragma once

#include <cstdint>

namespace util_lib {

// Each byte is widened before its shift; as a plain int, a byte of 0x80 or more shifted by 24
// would reach the sign bit. Bytes 12 34 56 78 load as 0x12345678.
inline std::uint32_t LoadBigEndian32(const std::uint8_t* bytes) {
    return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
           std::uint32_t{bytes[2]} << 8 | std::uint32_t{bytes[3]};
}

// Each cast keeps only the low eight bits of the shifted value.
inline void StoreBigEndian32(std::uint8_t* bytes, std::uint32_t value) {
    bytes[0] = static_cast<std::uint8_t>(value >> 24);
    bytes[1] = static_cast<std::uint8_t>(value >> 16);
    bytes[2] = static_cast<std::uint8_t>(value >> 8);
    bytes[3] = static_cast<std::uint8_t>(value);
}

// The first four bytes form the upper half, widened first because a 32-bit value cannot be shifted
// by 32.
inline std::uint64_t LoadBigEndian64(const std::uint8_t* bytes) {
    return std::uint64_t{LoadBigEndian32(bytes)} << 32 | LoadBigEndian32(bytes + 4);
}

inline void StoreBigEndian64(std::uint8_t* bytes, std::uint64_t value) {
    StoreBigEndian32(bytes, static_cast<std::uint32_t>(value >> 32));
    StoreBigEndian32(bytes + 4, static_cast<std::uint32_t>(value));
}

// Bytes 78 56 34 12 load as 0x12345678. Reading single bytes also means the pointer needs no
// alignment.
inline std::uint32_t LoadLittleEndian32(const std::uint8_t* bytes) {
    return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
           std::uint32_t{bytes[3]} << 24;
}

inline void StoreLittleEndian32(std::uint8_t* bytes, std::uint32_t value) {
    bytes[0] = static_cast<std::uint8_t>(value);
    bytes[1] = static_cast<std::uint8_t>(value >> 8);
    bytes[2] = static_cast<std::uint8_t>(value >> 16);
    bytes[3] = static_cast<std::uint8_t>(value >> 24);
}

}  // namespace util_lib
