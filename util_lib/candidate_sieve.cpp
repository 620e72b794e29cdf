/*
 * Walks the numbers first, first + step, and so on up to last, and hands out those that no small
 * prime rules out. The range is handled in windows: RunSieve marks the rejected indexes of one
 * window, and TakeNext returns the unmarked ones, then moves m_First on and sieves again. With a
 * nonzero delta a candidate is also rejected when a small prime divides (candidate - delta) / 2. A
 * number that comes through has only passed this filter and may still be composite.
 */
#include "util_lib/candidate_sieve.h"

#include <stdexcept>

#include "util_lib/modular_arithmetic.h"

namespace util_lib {

std::vector<std::uint16_t> BuildSmallPrimes() {
    std::vector<std::uint16_t> primes;
    primes.reserve(3511);
    primes.push_back(2);
    primes.push_back(3);
    std::size_t t = 1;  // primes below index t are enough to try
    for (std::uint32_t p = 5; p < 32720; p += 2) {
        // t moves on once p reaches the square of the next prime: at p = 25 it passes 5, so 25 is
        // tried by 3 and 5 and rejected. Index 0 is never tried because p is odd.
        if (p >= std::uint32_t{primes[t]} * primes[t]) {
            ++t;
        }
        bool prime = true;
        for (std::size_t i = 1; i < t && prime; ++i) {
            prime = p % primes[i] != 0;
        }
        if (prime) {
            primes.push_back(static_cast<std::uint16_t>(p));
        }
    }
    return primes;
}

namespace {

// first + step × j = value, for a first of at most one word; in 64-bit arithmetic when the step
// is one word too (every term then stays below 2^50).
bool IsValueAt(const CBigInteger& first, const CBigInteger& step, std::uint64_t j, Word value) {
    if (step.UsedWords() > 1) {
        return first + step * static_cast<std::int32_t>(j) == static_cast<std::int32_t>(value);
    }
    const std::int64_t magnitude = first.UsedWords() == 0 ? 0 : first.Words()[0];
    const std::int64_t start = first.IsNegative() ? -magnitude : magnitude;
    const std::int64_t stepWord = step.UsedWords() == 0 ? 0 : step.Words()[0];
    return start + stepWord * static_cast<std::int64_t>(j) == value;
}

}  // namespace

const std::vector<std::uint16_t>& SmallPrimes() {
    // Built on the first call and shared by every sieve after that.
    static const std::vector<std::uint16_t> primes = BuildSmallPrimes();
    return primes;
}

CCandidateSieve::CCandidateSieve(const CBigInteger& first, const CBigInteger& last,
                                 const CBigInteger& step, int delta)
    : m_First(first), m_Last(last), m_Step(step), m_Delta(delta), m_Next(0) {
    // The step is a divisor in RunSieve, and TakeNext reaches its end only because m_First keeps
    // growing.
    if (!step.IsPositive()) {
        throw std::invalid_argument("the sieve's step must be positive");
    }
    RunSieve();
}

void CCandidateSieve::RunSieve() {
    // From 11 to 30 by 4 this is 19 / 4 + 1 = 5 candidates. Division rounds down, so a last below
    // first gives zero or less and the window is empty.
    const CBigInteger count = (m_Last - m_First) / m_Step + 1;
    std::uint32_t size = 0;
    if (count.IsPositive()) {
        size = count.FitsInLong() && count.ToLong() < static_cast<std::int32_t>(kWindow)
                   ? static_cast<std::uint32_t>(count.ToLong())
                   : kWindow;
    }
    m_Marks.assign(size, false);
    if (m_Delta == 0) {
        for (std::uint16_t p : SmallPrimes()) {
            SieveOne(p, m_First, m_Step, ModInverseWord(m_Step, p));
        }
        return;
    }
    // The second progression holds (candidate - delta) / 2 at the same indexes as the candidates,
    // so both can strike the same marks. It relies on the halvings being exact.
    CBigInteger qFirst = m_First - m_Delta;
    qFirst >>= 1;
    CBigInteger halfStep = m_Step;
    halfStep >>= 1;
    for (std::uint16_t p : SmallPrimes()) {
        const Word inv = ModInverseWord(m_Step, p);
        SieveOne(p, m_First, m_Step, inv);
        // Halving the step doubles its inverse modulo p. With p = 7 and step 10 the inverse is 5;
        // doubled and reduced it is 3, and 5 * 3 = 15 leaves 1.
        const Word halfInv = 2 * inv >= p ? 2 * inv - p : 2 * inv;
        SieveOne(p, qFirst, halfStep, halfInv);
    }
}

// Strikes every index whose value p divides. The first one solves first + step * j = 0 modulo p:
// for first 11, step 4, p 5 and inverse 4 it is (5 - 1) * 4 % 5 = 1, the value 15.
void CCandidateSieve::SieveOne(Word p, const CBigInteger& first, const CBigInteger& step,
                               Word inv) {
    if (inv == 0) {
        return;  // p divides the step
    }
    // The first index j with first + step × j divisible by p.
    std::uint64_t j = (std::uint64_t{p - ModWord(first, p)} * inv) % p;
    // A small prime is not struck out by itself.
    if (first.UsedWords() < 2 && IsValueAt(first, step, j, p)) {
        j += p;
    }
    for (; j < m_Marks.size(); j += p) {
        m_Marks[j] = true;
    }
}

bool CCandidateSieve::TakeNext(CBigInteger& candidate) {
    for (;;) {
        while (m_Next < m_Marks.size() && m_Marks[m_Next]) {
            ++m_Next;
        }
        if (m_Next < m_Marks.size()) {
            candidate = m_First + m_Step * static_cast<std::int32_t>(m_Next);
            // Moves past the candidate so that the next call goes on behind it.
            ++m_Next;
            return true;
        }
        // The window is used up, so the next one starts right after its last value. The empty case
        // must stop here as well: m_First would not move and the loop would not end.
        m_First += m_Step * static_cast<std::int32_t>(m_Marks.size());
        if (m_First > m_Last || m_Marks.empty()) {
            return false;
        }
        m_Next = 0;
        RunSieve();
    }
}

}  // namespace util_lib
