/*
 * Decides whether a number is probably prime and steps through candidates until one passes. Small
 * values are settled by table lookup, and larger ones must pass both a strong base-3 test and a
 * strong Lucas test. The search puts a sieve and a base-2 test in front of that pair, while
 * verification adds random bases behind it.
 */
#include "util_lib/prime_search.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "util_lib/candidate_sieve.h"
#include "util_lib/modular_arithmetic.h"

namespace util_lib {

namespace {

// n <= 3: true exactly for 2 and 3.
bool SmallAnswer(const CBigInteger& n) {
    return n == 2 || n == 3;
}

// inRange is also true for zero and negative n, which makes false the final answer for them. The
// sign check must precede the narrowing cast, which would turn -65533 into 3.
bool InSmallPrimeTable(const CBigInteger& n, bool& inRange) {
    const std::vector<std::uint16_t>& primes = SmallPrimes();
    inRange = n <= static_cast<std::int32_t>(primes.back());
    if (!inRange || !n.IsPositive()) {
        return false;
    }
    return std::binary_search(primes.begin(), primes.end(), static_cast<std::uint16_t>(n.ToLong()));
}

}  // namespace

bool PassesMillerRabinBase(const CBigInteger& n, const CBigInteger& b) {
    if (n <= 3) {
        return SmallAnswer(n);
    }
    // A base sharing a factor with n fails even a prime n, so callers keep the base below n.
    if (n.IsEven() || Gcd(b, n) != 1) {
        return false;
    }
    const CBigInteger nm1 = n - 1;
    // Writes n - 1 as 2^a × m with m odd. For n = 13 and b = 2, a = 2 and m = 3: z starts as 8,
    // and one squaring gives 64 mod 13 = 12 = n - 1, a pass.
    const std::size_t a = TrailingZeroBits(nm1);
    CBigInteger m = nm1;
    m >>= a;
    CBigInteger z = MontPowMod(b, m, n);
    if (z == 1 || z == nm1) {
        return true;
    }
    for (std::size_t j = 1; j < a; ++j) {
        z = Squared(z) % n;
        if (z == nm1) {
            return true;
        }
        // Reaching 1 without passing n - 1 exposes a square root of 1 other than ±1, which no
        // prime modulus has.
        if (z == 1) {
            return false;
        }
    }
    return false;
}

bool MillerRabinRounds(CIsaacRandom& generator, const CBigInteger& n, unsigned rounds) {
    // Also keeps the range [2, n - 2] from being empty, for which RandomInRange throws.
    if (n <= 3) {
        return SmallAnswer(n);
    }
    CBigInteger b;
    for (unsigned round = 0; round < rounds; ++round) {
        b.RandomInRange(generator, 2, n - 2);
        if (!PassesMillerRabinBase(n, b)) {
            return false;
        }
    }
    return true;
}

bool PassesStrongLucas(const CBigInteger& n) {
    if (n <= 1) {
        return false;
    }
    if (n.IsEven()) {
        return n == 2;
    }
    // The first b from 3 up, in steps of 2, whose b² - 4 is not a square modulo n.
    CBigInteger b = 3;
    int jacobi = 0;
    for (int i = 0; (jacobi = JacobiSymbol(Squared(b) - 4, n)) == 1;) {
        // A perfect square never yields -1, so the loop might not end. The costly root check runs
        // once, after 64 symbols equal to 1.
        if (++i == 64 && IsPerfectSquare(n)) {
            return false;
        }
        b += 2;
    }
    if (jacobi == 0) {
        return false;
    }
    const CBigInteger np1 = n + 1;
    const std::size_t a = TrailingZeroBits(np1);
    CBigInteger m = np1;
    m >>= a;
    const CBigInteger nm2 = n - 2;
    // For n = 13 and b = 3, n + 1 = 2 × 7, and the seventh Lucas value is 843, which is 11 = n - 2
    // modulo 13: a pass.
    CBigInteger z = LucasV(m, b, n);
    if (z == 2 || z == nm2) {
        return true;
    }
    for (std::size_t i = 1; i < a; ++i) {
        // Doubles the index, as V(2k) = V(k)² - 2. The value 2 maps to itself, so once it appears
        // n - 2 can no longer follow.
        z = (Squared(z) - 2) % n;
        if (z == nm2) {
            return true;
        }
        if (z == 2) {
            return false;
        }
    }
    return false;
}

bool IsProbablePrime(const CBigInteger& n) {
    bool inTableRange = false;
    const bool tablePrime = InSmallPrimeTable(n, inTableRange);
    if (inTableRange) {
        return tablePrime;
    }
    return PassesMillerRabinBase(n, 3) && PassesStrongLucas(n);
}

bool PassesBaseTwo(const CBigInteger& n) {
    return PassesMillerRabinBase(n, 2);
}

bool VerifyProbablePrime(CIsaacRandom& generator, const CBigInteger& n, unsigned level) {
    return IsProbablePrime(n) && MillerRabinRounds(generator, n, 1) &&
           (level == 0 || MillerRabinRounds(generator, n, 10));
}

bool FindPrimeFrom(CBigInteger& p, const CBigInteger& max) {
    CCandidateSieve sieve(p, max, 2, 0);
    CBigInteger candidate;
    while (sieve.TakeNext(candidate)) {
        // Each odd prime above 3 passes base 2, so this first test drops only composites before
        // the two dearer ones.
        if (PassesBaseTwo(candidate) && IsProbablePrime(candidate)) {
            p = std::move(candidate);
            return true;
        }
    }
    return false;
}

}  // namespace util_lib
