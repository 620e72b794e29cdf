// The processor identification instruction (CPUID). On a processor without it every result
// register reads 0.
#pragma once

#include <array>
#include <cstdint>

namespace platform {

// Registers A, B, C, D of the instruction run with `leaf` in A and `subLeaf` in C.
std::array<std::uint32_t, 4> CpuIdRegisters(std::uint32_t leaf, std::uint32_t subLeaf);

}  // namespace platform
