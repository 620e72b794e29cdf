// A sieve over the arithmetic progression first, first + step, ... up to last, in windows of at
// most 32768 candidates: every candidate divisible by a small prime (2 to 32719) is struck out,
// except the small prime itself. With delta = ±1 a candidate c is also struck out when the
// companion value (c - delta) / 2 is divisible by a small prime.
#pragma once

#include <cstdint>
#include <vector>

#include "util_lib/big_integer.h"

namespace util_lib {

// The 3511 primes 2, 3, 5, ..., 32719, found by trial division.
std::vector<std::uint16_t> BuildSmallPrimes();
// The same table, built once for the process.
const std::vector<std::uint16_t>& SmallPrimes();

class CCandidateSieve {
public:
    static constexpr std::uint32_t kWindow = 32768;

    // step must be positive (else std::invalid_argument).
    CCandidateSieve(const CBigInteger& first, const CBigInteger& last, const CBigInteger& step,
                    int delta);

    // True and the next candidate not struck out; false once the progression passes last.
    bool TakeNext(CBigInteger& candidate);

private:
    void RunSieve();
    void SieveOne(Word p, const CBigInteger& first, const CBigInteger& step, Word inv);

    CBigInteger m_First;  // the first candidate of the current window
    CBigInteger m_Last;
    CBigInteger m_Step;
    int m_Delta;
    std::uint32_t m_Next;       // the next mark to look at
    std::vector<bool> m_Marks;  // one per candidate of the window; set = struck out
};

}  // namespace util_lib
