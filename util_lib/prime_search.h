// Probable-prime tests and the search for primes. Small numbers (up to the largest small prime,
// 32719) are answered from the prime table; larger ones by Miller-Rabin to base 3 and the
// strong Lucas test (the Baillie-PSW combination), with random-base rounds on top where asked.
#pragma once

#include "util_lib/big_integer.h"

namespace util_lib {

class CIsaacRandom;

// The strong probable-prime test of n to base b; for n <= 3 true exactly for 2 and 3.
bool PassesMillerRabinBase(const CBigInteger& n, const CBigInteger& b);
// `rounds` tests with random bases in [2, n - 2].
bool MillerRabinRounds(CIsaacRandom& generator, const CBigInteger& n, unsigned rounds);
bool PassesStrongLucas(const CBigInteger& n);
bool IsProbablePrime(const CBigInteger& n);
bool PassesBaseTwo(const CBigInteger& n);
// IsProbablePrime and one random-base round; with level != 0 ten more rounds.
bool VerifyProbablePrime(CIsaacRandom& generator, const CBigInteger& n, unsigned level);
// True and p := the first candidate from p upward, in steps of 2, that passes; false (p
// unchanged) when none up to max does.
bool FindPrimeFrom(CBigInteger& p, const CBigInteger& max);

}  // namespace util_lib
