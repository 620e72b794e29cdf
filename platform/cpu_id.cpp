/*
 * Runs the processor's CPUID instruction on x86 builds; elsewhere both arguments go unused and the
 * zero-initialised registers are returned as they are.
 */
#include "platform/cpu_id.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace platform {

std::array<std::uint32_t, 4> CpuIdRegisters(std::uint32_t leaf, std::uint32_t subLeaf) {
    std::array<std::uint32_t, 4> registers{};
#if defined(__x86_64__) || defined(__i386__)
    __cpuid_count(leaf, subLeaf, registers[0], registers[1], registers[2], registers[3]);
#else
    (void)leaf;
    (void)subLeaf;
#endif
    return registers;
}

}  // namespace platform
