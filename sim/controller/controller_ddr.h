// The DDR window of the controller (0x60000000 on): the boot code's RAM programming writes into
// it when the parameter sector names a DDR address, and the SRAM read in its DDR form (CDB byte
// 9 = 1, byte 8 = 0) reads it back.
#pragma once

#include <cstdint>

namespace sim {

class Controller;

inline constexpr std::uint32_t kDdrWindowStart = 0x60000000;

inline bool IsDdrAddress(std::uint32_t address) {
    return address >= kDdrWindowStart;
}

// Bytes past the drive's DDR size are dropped on write and read as zero.
void WriteDdr(Controller& drive, std::uint32_t address, const std::uint8_t* data,
              std::uint32_t length);
void ReadDdr(const Controller& drive, std::uint32_t address, std::uint8_t* data,
             std::uint32_t length);

}  // namespace sim
