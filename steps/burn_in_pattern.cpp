/*
 * Produces the random bytes of a test and turns one buffer into the expected data for whichever
 * chunk is being written or compared. The buffer must be filled before a ChunkPattern is built on
 * it, because the constructor saves each sector's first eight bytes for later marking.
 */
#include "steps/burn_in_pattern.h"

#include <algorithm>
#include <cstring>

#include "platform/clock.h"

namespace burn_in {
namespace {

constexpr std::uint32_t kSector = 512;

// SplitMix64: one multiply-xorshift round per eight bytes, uniform and fast.
std::uint64_t Next(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

void FillRandom(std::uint8_t* data, std::size_t bytes, std::uint64_t seed) {
    std::uint64_t state = seed;
    std::size_t at = 0;
    for (; at + 8 <= bytes; at += 8) {
        const std::uint64_t word = Next(state);
        std::memcpy(data + at, &word, 8);
    }
    // A tail shorter than eight bytes takes the start of one more word: 20 bytes use two whole
    // words and half of a third.
    if (at < bytes) {
        const std::uint64_t word = Next(state);
        std::memcpy(data + at, &word, bytes - at);
    }
}

std::uint64_t TimeSeed() {
    return static_cast<std::uint64_t>(platform::UnixTimeSeconds());
}

ChunkPattern::ChunkPattern(std::uint8_t* buffer, std::uint32_t sectors, bool markPosition)
    : m_Buffer(buffer), m_Sectors(std::min(sectors, kMaxSectors)), m_Mark(markPosition) {
    for (std::uint32_t s = 0; s < m_Sectors; ++s) {
        std::memcpy(&m_Heads[s], m_Buffer + std::size_t{s} * kSector, 8);
    }
}

void ChunkPattern::Place(std::uint64_t lba, std::uint32_t sectors) {
    if (!m_Mark) {
        return;
    }
    const std::uint32_t count = std::min(sectors, m_Sectors);
    for (std::uint32_t s = 0; s < count; ++s) {
        // The mark is made from the saved head, not from the buffer, so placing chunk after chunk
        // never piles up old LBAs.
        const std::uint64_t head = m_Heads[s] ^ (lba + s);
        std::memcpy(m_Buffer + std::size_t{s} * kSector, &head, 8);
    }
}

// Rewrites the shared buffer for this LBA before comparing, so a later write must call Place
// again.
bool ChunkPattern::Matches(const std::uint8_t* data, std::uint64_t lba, std::uint32_t sectors) {
    Place(lba, sectors);
    return std::memcmp(data, m_Buffer, std::size_t{sectors} * kSector) == 0;
}

}  // namespace burn_in
