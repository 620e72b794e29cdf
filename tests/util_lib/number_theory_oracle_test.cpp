// The modular arithmetic and the prime tests against GMP, from a fixed seed.
#include <gtest/gtest.h>

#include "gmp_oracle.h"
#include "util_lib/big_integer.h"
#include "util_lib/modular_arithmetic.h"
#include "util_lib/prime_search.h"

namespace {

using namespace util_lib;
using namespace util_lib_test;

// Rounds per test. ProbablePrimes also derives its minimum number of primes from it.
constexpr int kNumberTheoryCases = 2000;

// A positive modulus of `bits` bits (at least 2), made odd when asked.
Mpz Modulus(OperandSource& source, std::size_t bits, bool odd) {
    Mpz m = source.Magnitude(bits < 2 ? 2 : bits);
    // Magnitude only limits the length from above; setting the top bit makes it exact. A request
    // for 0 bits is raised to 2, so with the lowest bit also set the modulus is 3.
    mpz_setbit(m.get(), (bits < 2 ? 2 : bits) - 1);
    if (odd) {
        mpz_setbit(m.get(), 0);
    }
    if (mpz_cmp_ui(m.get(), 2) < 0) {
        mpz_set_ui(m.get(), odd ? 3 : 2);
    }
    return m;
}

TEST(NumberTheoryOracle, GcdAndInverses) {
    // Each test has its own fixed seed, so a failing round number can be reproduced without
    // running the other tests.
    OperandSource source(201);
    for (int n = 0; n < kNumberTheoryCases; ++n) {
        const Mpz a = source.Signed(source.Bits(1100));
        Mpz b = source.Signed(source.Bits(1100));
        // Random pairs rarely share a large factor. In about a quarter of the rounds b becomes a
        // multiple of a, so the expected divisor is the absolute value of a.
        if (source.Below(4) == 0) {
            mpz_mul(b.get(), b.get(), source.Magnitude(40).get());  // a shared factor, often
            mpz_mul(b.get(), b.get(), a.get());
        }
        Mpz expected;
        mpz_gcd(expected.get(), a.get(), b.get());
        ASSERT_TRUE(Same(Gcd(FromMpz(a.get()), FromMpz(b.get())), expected)) << n;

        // About a third of the moduli are not forced to be odd, so even ones are covered too.
        const Mpz m = Modulus(source, source.Bits(1100), source.Below(3) != 0);
        const CBigInteger inverse = ModInverse(FromMpz(a.get()), FromMpz(m.get()));
        // GMP leaves its result undefined when there is no inverse; 0 is put there because
        // ModInverse answers 0 in that case.
        if (mpz_invert(expected.get(), a.get(), m.get()) == 0) {
            mpz_set_ui(expected.get(), 0);
        }
        ASSERT_TRUE(Same(inverse, expected)) << n << " a " << Hex(a.get()) << " m " << Hex(m.get());

        // The shift of 0 to 30 bits spreads the modulus over all word sizes, and the lower bound
        // of 2 keeps out 0, which ModInverseWord refuses, and the trivial 1.
        const Word wordModulus = std::max<Word>(2, source.NextWord() >> source.Below(31));
        Mpz w;
        mpz_set_ui(w.get(), wordModulus);
        const Word wordInverse = ModInverseWord(FromMpz(a.get()), wordModulus);
        const Word expectedWord = mpz_invert(expected.get(), a.get(), w.get())
                                      ? static_cast<Word>(mpz_get_ui(expected.get()))
                                      : 0;
        ASSERT_EQ(wordInverse, expectedWord) << n << " a " << Hex(a.get()) << " m " << wordModulus;
    }
}

TEST(NumberTheoryOracle, ModularProductsAndPowers) {
    OperandSource source(202);
    for (int n = 0; n < kNumberTheoryCases; ++n) {
        // Large moduli only now and then: a 1024-bit power costs far more than a small one.
        const std::size_t bits = n % 200 == 0 ? 1024 : source.Bits(256);
        const Mpz m = Modulus(source, bits, source.Below(4) != 0);
        // The operands may be up to 64 bits longer than the modulus and negative, so the functions
        // must reduce them first.
        const Mpz x = source.Signed(source.Bits(bits + 64));
        const Mpz y = source.Signed(source.Bits(bits + 64));
        // A fifth of the exponents have at most 7 bits, which brings up 0 and 1 often; the others
        // may be longer than the modulus.
        Mpz e = source.Magnitude(source.Below(5) == 0 ? source.Below(8) : source.Bits(bits + 40));
        const CBigInteger cx = FromMpz(x.get());
        const CBigInteger ce = FromMpz(e.get());
        const CBigInteger cm = FromMpz(m.get());
        Mpz expected;
        mpz_mul(expected.get(), x.get(), y.get());
        // mpz_mod gives a result that is never negative, whatever the sign of the product, and
        // MulMod is held to the same range.
        mpz_mod(expected.get(), expected.get(), m.get());
        ASSERT_TRUE(Same(MulMod(cx, FromMpz(y.get()), cm), expected)) << n;

        mpz_powm(expected.get(), x.get(), e.get(), m.get());
        ASSERT_TRUE(Same(PowMod(cx, ce, cm), expected)) << n << " e " << Hex(e.get());
        // MontPowMod throws for even moduli, so only PowMod is compared for those.
        if (mpz_odd_p(m.get())) {
            ASSERT_TRUE(Same(MontPowMod(cx, ce, cm), expected))
                << n << " x " << Hex(x.get()) << " e " << Hex(e.get()) << " m " << Hex(m.get());
        }
    }
}

TEST(NumberTheoryOracle, SquareRootsAndJacobiSymbols) {
    OperandSource source(203);
    for (int n = 0; n < kNumberTheoryCases; ++n) {
        Mpz a = source.Magnitude(source.Bits(2000));
        // Random numbers are hardly ever squares, so a third are squared, and half of those get 0,
        // 1 or 2 added to land next to one. From 25, 26 and 27 the root is 5 each time, but only
        // 25 is a perfect square.
        if (source.Below(3) == 0) {
            mpz_mul(a.get(), a.get(), a.get());  // a square
            if (source.Below(2) == 0) {
                mpz_add_ui(a.get(), a.get(), source.Below(3));
            }
        }
        Mpz expected;
        mpz_sqrt(expected.get(), a.get());
        const CBigInteger ca = FromMpz(a.get());
        ASSERT_TRUE(Same(SquareRootFloor(ca), expected)) << n;
        ASSERT_EQ(IsPerfectSquare(ca), mpz_perfect_square_p(a.get()) != 0) << n;

        // The lower argument must be odd and positive, or JacobiSymbol throws; the upper one may
        // have either sign.
        const Mpz b = Modulus(source, source.Bits(600), true);
        const Mpz j = source.Signed(source.Bits(700));
        ASSERT_EQ(JacobiSymbol(FromMpz(j.get()), FromMpz(b.get())), mpz_jacobi(j.get(), b.get()))
            << n << " a " << Hex(j.get()) << " b " << Hex(b.get());
    }
}

// V_e(p, 1) mod n by powers of the matrix [[p, -1], [1, 0]]: (V_(k+1), V_k) = M^k (p, 2).
Mpz ReferenceLucasV(const Mpz& e, const Mpz& p, const Mpz& n) {
    Mpz m[4];  // row-major 2×2
    Mpz r[4];
    mpz_set(m[0].get(), p.get());
    mpz_set_si(m[1].get(), -1);
    mpz_set_ui(m[2].get(), 1);
    mpz_set_ui(m[3].get(), 0);
    // Together with the zeros that mpz_init leaves in r[1] and r[2], this makes r the identity
    // matrix.
    mpz_set_ui(r[0].get(), 1);
    mpz_set_ui(r[3].get(), 1);
    auto multiply = [&](Mpz* out, const Mpz* x, const Mpz* y) {
        // The product is collected in t because out may be the same array as x or y, as in
        // multiply(r, r, r); writing directly would spoil entries still to be read.
        Mpz t[4];
        for (int i = 0; i < 2; ++i) {
            for (int k = 0; k < 2; ++k) {
                Mpz s;
                mpz_mul(s.get(), x[2 * i].get(), y[k].get());
                mpz_addmul(s.get(), x[2 * i + 1].get(), y[2 + k].get());
                // Reducing each entry keeps the numbers small and turns the -1 in m into n - 1.
                mpz_mod(t[2 * i + k].get(), s.get(), n.get());
            }
        }
        for (int i = 0; i < 4; ++i) {
            out[i] = t[i];
        }
    };
    // Square and multiply from the top bit down: for e = 5, binary 101, r becomes M, then M^2,
    // then M^4 × M = M^5. For e = 0 GMP reports one digit, that bit is clear, and r stays the
    // identity.
    for (std::size_t bit = mpz_sizeinbase(e.get(), 2); bit-- > 0;) {
        multiply(r, r, r);
        if (mpz_tstbit(e.get(), bit)) {
            multiply(r, r, m);
        }
    }
    Mpz v;  // second row of M^k times (p, 2): V_k
    // For e = 2 and p = 3 the second row of M^2 is (3, -1), which gives 3 × 3 - 1 × 2 = 7.
    mpz_mul(v.get(), r[2].get(), p.get());
    mpz_addmul_ui(v.get(), r[3].get(), 2);
    mpz_mod(v.get(), v.get(), n.get());
    return v;
}

TEST(NumberTheoryOracle, LucasSequence) {
    OperandSource source(204);
    for (int n = 0; n < kNumberTheoryCases; ++n) {
        // LucasV refuses an even modulus, so an odd one is forced.
        const Mpz modulus = Modulus(source, source.Bits(256), true);
        const Mpz e = source.Magnitude(source.Bits(256));
        const Mpz p = source.Signed(source.Bits(64));
        ASSERT_TRUE(Same(LucasV(FromMpz(e.get()), FromMpz(p.get()), FromMpz(modulus.get())),
                         ReferenceLucasV(e, p, modulus)))
            << n;
    }
}

TEST(NumberTheoryOracle, ProbablePrimes) {
    OperandSource source(205);
    int primes = 0;
    for (int n = 0; n < kNumberTheoryCases; ++n) {
        // Only every twentieth candidate may reach 1024 bits; the costly long tests stay few.
        Mpz candidate = source.Magnitude(source.Bits(n % 20 == 0 ? 1024 : 256));
        switch (source.Below(4)) {
            case 0:
                // Random candidates are seldom prime, so about a quarter of the rounds move up to
                // the next prime.
                mpz_nextprime(candidate.get(), candidate.get());
                break;
            case 1: {
                // A product of two primes: composite, and never caught by small factors alone.
                Mpz other = source.Magnitude(40 + source.Below(80));
                mpz_nextprime(other.get(), other.get());
                mpz_nextprime(candidate.get(), source.Magnitude(40 + source.Below(80)).get());
                mpz_mul(candidate.get(), candidate.get(), other.get());
                break;
            }
            default:
                // Even numbers would be rejected trivially; an odd candidate of unknown kind makes
                // both tests do real work.
                mpz_setbit(candidate.get(), 0);
                break;
        }
        // GMP returns 2 for certainly prime, 1 for probably prime and 0 for composite; the first
        // two both count as prime.
        const bool expected = mpz_probab_prime_p(candidate.get(), 30) != 0;
        primes += expected ? 1 : 0;
        ASSERT_EQ(IsProbablePrime(FromMpz(candidate.get())), expected) << Hex(candidate.get());
    }
    // About 500 of the 2000 candidates are made prime on purpose, so at least 401 must turn up.
    // Without this check a run of nearly all composites would say little about primes being
    // accepted.
    EXPECT_GT(primes, kNumberTheoryCases / 5);
}

}  // namespace
