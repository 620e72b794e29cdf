// Controller registers the steps read and write (WriteControllerRegister and
// ReadControllerRegister; a read answers in bytes 4-7 of m_Buffer1K, little-endian).
#pragma once

#include <cstdint>

inline constexpr std::uint32_t kRegisterForceBoot = 0x04000044;     // width 1: 2 forces boot
inline constexpr std::uint32_t kRegisterAccessEnable = 0x04002400;  // 3 opens the fuse reads
inline constexpr std::uint32_t kRegisterFuseState = 0x04002440;     // bit 0 JTAG, 1 UART off
inline constexpr std::uint32_t kRegisterDieIdentity1 = 0x0400247C;
inline constexpr std::uint32_t kRegisterIcVersion = 0x040024BC;   // bits 16-17; die id 2
inline constexpr std::uint32_t kRegisterCtlVersion = 0x0400303E;  // width 1

// The register value of the last read.
inline std::uint32_t RegisterValue(const std::uint8_t* answer) {
    return static_cast<std::uint32_t>(answer[4]) | static_cast<std::uint32_t>(answer[5]) << 8 |
           static_cast<std::uint32_t>(answer[6]) << 16 |
           static_cast<std::uint32_t>(answer[7]) << 24;
}
