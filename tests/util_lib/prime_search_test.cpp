#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "gmp_oracle.h"
#include "util_lib/candidate_sieve.h"
#include "util_lib/isaac_random.h"
#include "util_lib/modular_arithmetic.h"
#include "util_lib/prime_search.h"

namespace {

using namespace util_lib;

CBigInteger Mersenne(std::size_t e) {
    return CBigInteger::Power2(e) - 1;
}

TEST(PrimeSearch, SmallPrimeTable) {
    const auto primes = BuildSmallPrimes();
    EXPECT_EQ(primes.size(), 3511u);
    EXPECT_EQ(primes.front(), 2);
    EXPECT_EQ(primes.back(), 32719);
}

TEST(PrimeSearch, ProbablePrimes) {
    for (int composite : {-7, 0, 1, 4, 9, 561, 1105, 32715}) {
        EXPECT_FALSE(IsProbablePrime(composite)) << composite;
    }
    // Small numbers come from the table, 5 included.
    for (int prime : {2, 3, 5, 7, 97, 32719}) {
        EXPECT_TRUE(IsProbablePrime(prime)) << prime;
    }
    EXPECT_TRUE(IsProbablePrime(Mersenne(61)));
    EXPECT_TRUE(IsProbablePrime(Mersenne(89)));
    EXPECT_TRUE(IsProbablePrime(32749));  // the first prime above the table
    // A strong pseudoprime to bases 2 and 3 that the strong Lucas test catches.
    const CBigInteger pseudoprime = 1373653;
    EXPECT_TRUE(PassesMillerRabinBase(pseudoprime, 2));
    EXPECT_TRUE(PassesMillerRabinBase(pseudoprime, 3));
    EXPECT_FALSE(PassesStrongLucas(pseudoprime));
    EXPECT_FALSE(IsProbablePrime(pseudoprime));
    // The strong Lucas test alone still calls 5 composite: its first parameter gives Jacobi 0.
    EXPECT_FALSE(PassesStrongLucas(5));
    EXPECT_TRUE(PassesStrongLucas(Mersenne(89)));
    EXPECT_TRUE(PassesBaseTwo(Mersenne(61)));
}

TEST(PrimeSearch, FindPrimeFrom) {
    CBigInteger p = 91;
    EXPECT_TRUE(FindPrimeFrom(p, 100));
    EXPECT_EQ(p, 97);
    for (int start : {90, 98}) {
        p = start;
        EXPECT_FALSE(FindPrimeFrom(p, 100)) << start;
        EXPECT_EQ(p, start);
    }
    p = 7;
    EXPECT_TRUE(FindPrimeFrom(p, 7));
    EXPECT_EQ(p, 7);
    // Above the table: the next prime, as GMP finds it.
    const util_lib_test::Mpz start = util_lib_test::ToMpz(Mersenne(89) - 200);
    util_lib_test::Mpz next;
    mpz_nextprime(next.get(), start.get());
    p = util_lib_test::FromMpz(start.get());
    EXPECT_TRUE(FindPrimeFrom(p, Mersenne(89) + 10));
    EXPECT_TRUE(util_lib_test::Same(p, next));
}

TEST(PrimeSearch, SieveStrikesSmallFactorsAcrossWindows) {
    // 33000 odd candidates from 1: windows of 32768 and 232.
    CCandidateSieve sieve(1, 65999, 2, 0);
    std::vector<int> taken;
    CBigInteger candidate;
    while (sieve.TakeNext(candidate)) {
        taken.push_back(candidate.ToLong());
    }
    const auto primes = BuildSmallPrimes();
    std::vector<int> expected;
    for (int c = 1; c <= 65999; c += 2) {
        bool struck = false;
        for (std::uint16_t p : primes) {
            if (c != p && c % p == 0) {
                struck = true;
                break;
            }
        }
        if (!struck) {
            expected.push_back(c);
        }
    }
    EXPECT_EQ(taken, expected);
    EXPECT_THROW(CCandidateSieve(1, 9, 0, 0), std::invalid_argument);
}

TEST(PrimeSearch, SieveWithCompanionValues) {
    // delta 1: c and (c - 1) / 2 both free of odd small factors (c large enough to be no table
    // prime itself; 2 divides the step, so it strikes out nothing).
    const CBigInteger first = CBigInteger::Power2(80) + 3;
    CCandidateSieve sieve(first, first + 20000, 2, 1);
    const auto primes = BuildSmallPrimes();
    CBigInteger candidate;
    int count = 0;
    while (sieve.TakeNext(candidate)) {
        CBigInteger companion = candidate - 1;
        companion >>= 1;
        for (std::size_t i = 1; i < primes.size(); ++i) {
            ASSERT_NE(ModWord(candidate, primes[i]), 0u) << primes[i];
            ASSERT_NE(ModWord(companion, primes[i]), 0u) << primes[i];
        }
        ++count;
    }
    EXPECT_GT(count, 0);
}

TEST(PrimeSearch, RandomValues) {
    CIsaacRandom random;
    CBigInteger value;
    EXPECT_FALSE(value.GenerateRandomValue(random, 10, 10, 0));
    EXPECT_FALSE(value.GenerateRandomValue(random, 10, 4, 1));
    EXPECT_FALSE(value.GenerateRandomValue(random, 4, 10, 2));
    for (int i = 0; i < 200; ++i) {
        if (value.GenerateRandomValue(random, 4, 10, 0)) {
            EXPECT_TRUE(value == 5 || value == 7 || value == 9) << value.ToLong();
        } else {
            EXPECT_EQ(value, 11);  // a draw of 10, made odd
        }
    }
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(value.GenerateRandomValue(random, 4, 10, 1));
        EXPECT_TRUE(value == 5 || value == 7) << value.ToLong();
    }
    // An even lower end still finds the primes above it; a range without one is refused.
    EXPECT_TRUE(value.GenerateRandomValue(random, 24, 30, 1));
    EXPECT_EQ(value, 29);
    EXPECT_FALSE(value.GenerateRandomValue(random, 24, 28, 1));
    const CBigInteger low = CBigInteger::Power2(255) + 1;
    const CBigInteger high = CBigInteger::Power2(256) - 1;
    ASSERT_TRUE(value.GenerateRandomValue(random, low, high, 1));
    EXPECT_TRUE(value >= low && value <= high);
    EXPECT_TRUE(VerifyProbablePrime(random, value, 3));
}

TEST(PrimeSearch, RandomInRange) {
    CIsaacRandom random;
    CBigInteger value(-5);
    value.RandomInRange(random, 0, 100);
    EXPECT_TRUE(value.IsZero());  // zero lies in the range: nothing drawn
    const CBigInteger low = CBigInteger::Power2(32);
    const CBigInteger high = CBigInteger::Power2(33);
    for (int i = 0; i < 100; ++i) {
        value.RandomInRange(random, low, high);
        EXPECT_TRUE(value >= low && value <= high);
        EXPECT_EQ(value.UsedWords(), 2u);
    }
    EXPECT_THROW(value.RandomInRange(random, 5, 4), std::invalid_argument);
    EXPECT_THROW(value.RandomInRange(random, -9, -4), std::invalid_argument);
    EXPECT_FALSE(MillerRabinRounds(random, 4, 3));
    EXPECT_TRUE(MillerRabinRounds(random, 3, 3));
    EXPECT_TRUE(MillerRabinRounds(random, Mersenne(61), 5));
    EXPECT_FALSE(MillerRabinRounds(random, Mersenne(61) * 3, 5));
}

}  // namespace
