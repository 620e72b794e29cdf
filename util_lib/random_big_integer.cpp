// CBigInteger: random values in a range, drawn from an ISAAC generator.
#include <stdexcept>

#include "util_lib/big_integer.h"
#include "util_lib/isaac_random.h"
#include "util_lib/prime_search.h"

namespace util_lib {

void CBigInteger::RandomInRange(CIsaacRandom& generator, const CBigInteger& min,
                                const CBigInteger& max) {
    // No draw could ever land in an empty range.
    if (max < min || max.IsNegative()) {
        throw std::invalid_argument("empty range");
    }
    const std::size_t w = max.UsedWords();
    AllocateCleared(RoundedWordCount(w));
    m_Sign = 0;
    if (w == 0) {
        return;  // max is 0, and 0 lies in the range
    }
    const unsigned k = WordBitLength(max.Words()[w - 1]);
    const Word mask = k == 32 ? ~Word{0} : (Word{1} << k) - 1;
    while (*this > max || *this < min) {
        for (std::size_t i = 0; i + 1 < w; ++i) {
            m_Words[i] = generator.Next();
        }
        m_Words[w - 1] = generator.Next() & mask;
    }
}

bool CBigInteger::GenerateRandomValue(CIsaacRandom& generator, const CBigInteger& min,
                                      const CBigInteger& max, int kind) {
    if (max <= min || max.IsNegative()) {
        return false;
    }
    if (kind == 0) {
        RandomInRange(generator, min, max);
        PutBit(0, true);
        return *this <= max;
    }
    if (kind != 1) {
        return false;
    }
    for (int attempt = 1;; ++attempt) {
        if (attempt == 16) {
            // Is there a prime at all? The search steps by 2, so it starts from an odd value
            // (or from 2 itself).
            CBigInteger first = min;
            if (first.IsEven() && first != 2) {
                ++first;
            }
            if (!FindPrimeFrom(first, max)) {
                return false;
            }
        }
        RandomInRange(generator, min, max);
        CBigInteger bound = *this + static_cast<std::int32_t>(2 * max.UsedBits());
        if (bound > max) {
            bound = max;
        }
        if (FindPrimeFrom(*this, bound)) {
            return true;
        }
    }
}

}  // namespace util_lib
