// The data of the host burn-in tests. A random pattern is made by a fast uniform generator, and
// each 512-byte sector of it carries its own LBA (XORed into its first eight bytes), so a sector
// that lands on another LBA, or a stale sector, fails the compare even though every chunk is
// written from the same random bytes. Fixed patterns (a pattern file, the counting and constant
// patterns) are written as they are.
#pragma once

#include <cstddef>
#include <cstdint>

namespace burn_in {

// `bytes` uniform random bytes from `seed`.
void FillRandom(std::uint8_t* data, std::size_t bytes, std::uint64_t seed);

// The time in seconds, the seed of a test's random data.
std::uint64_t TimeSeed();

// The chunk pattern in the caller's buffer. `Place` readies the buffer for the chunk at an LBA:
// with the position mark each sector's first eight bytes become the random bytes there XOR the
// sector's LBA; without it the buffer is left as it is.
class ChunkPattern {
public:
    static constexpr std::uint32_t kMaxSectors = 4096;

    // `buffer` holds `sectors` x 512 bytes of pattern (at most kMaxSectors sectors).
    ChunkPattern(std::uint8_t* buffer, std::uint32_t sectors, bool markPosition);

    void Place(std::uint64_t lba, std::uint32_t sectors);
    // True when `data` equals the pattern of `sectors` at `lba`.
    bool Matches(const std::uint8_t* data, std::uint64_t lba, std::uint32_t sectors);
    const std::uint8_t* Bytes() const { return m_Buffer; }

private:
    std::uint8_t* m_Buffer;
    std::uint32_t m_Sectors;
    bool m_Mark;
    std::uint64_t m_Heads[kMaxSectors] = {};  // the random first eight bytes of each sector
};

}  // namespace burn_in
