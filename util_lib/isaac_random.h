// Bob Jenkins' ISAAC generator (32-bit words, 256-word state), seeded when constructed from the
// standard library's pseudo-random function seeded with the calendar time in seconds, so two
// objects made within the same second give the same values. Not for secrets.
#pragma once

#include <cstdint>

namespace util_lib {

class CIsaacRandom {
public:
    CIsaacRandom();

    // Initialises the state (from Results() when flag is nonzero), runs one Refill and makes
    // the whole block available again.
    void Init(std::uint32_t flag);
    // One ISAAC step: 256 new values into Results().
    void Refill();
    // The next value: each block is handed out from index 255 down to 0.
    std::uint32_t Next();

    // The current block; also the seed that Init reads.
    std::uint32_t* Results() { return m_Results; }
    const std::uint8_t* SeedBytes() const { return m_SeedBytes; }

private:
    std::uint32_t m_Count;  // values of m_Results not yet handed out
    std::uint32_t m_Results[256];
    std::uint32_t m_Memory[256];
    std::uint32_t m_A;
    std::uint32_t m_B;
    std::uint32_t m_C;
    std::uint8_t m_SeedBytes[256];
};

}  // namespace util_lib
