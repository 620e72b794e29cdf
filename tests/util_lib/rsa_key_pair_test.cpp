/*
 * Generates RSA keys of several sizes and checks each one from outside with GMP, whose integers
 * are independent of the big-integer code under test. CheckKey first tests the numbers (primes,
 * modulus, exponents, remainder values), then runs messages through the key both ways. The tests
 * call it after each successful GenerateKey, with the same bit count they asked for. A key object
 * can be generated into repeatedly, and refused sizes leave a new one at zero.
 */
#include <gtest/gtest.h>

#include "gmp_oracle.h"
#include "util_lib/isaac_random.h"
#include "util_lib/modular_arithmetic.h"
#include "util_lib/rsa_key_pair.h"

namespace {

using namespace util_lib;
using namespace util_lib_test;

// The RSA identities of a generated key, checked with GMP.
void CheckKey(const CRsaKeyPair& key, unsigned bits) {
    const Mpz p = ToMpz(key.GetPrimeP());
    const Mpz q = ToMpz(key.GetPrimeQ());
    const Mpz n = ToMpz(key.GetModulus());
    const Mpz d = ToMpz(key.GetPrivateExponent());
    const Mpz e = ToMpz(key.GetPublicExponent());
    EXPECT_EQ(mpz_sizeinbase(p.get(), 2), bits / 2);
    EXPECT_EQ(mpz_sizeinbase(q.get(), 2), bits / 2);
    EXPECT_NE(mpz_cmp(p.get(), q.get()), 0);
    // GMP returns 0 for a composite, 1 for a probable prime and 2 for a certain one, so both
    // positive results pass.
    EXPECT_GT(mpz_probab_prime_p(p.get(), 30), 0);
    EXPECT_GT(mpz_probab_prime_p(q.get(), 30), 0);
    const std::size_t nBits = mpz_sizeinbase(n.get(), 2);
    // Two primes of bits/2 bits each have a product of at least 2^(bits-2), so the modulus may be
    // one bit short.
    EXPECT_TRUE(nBits == bits || nBits == bits - 1);
    Mpz check;
    mpz_mul(check.get(), p.get(), q.get());
    EXPECT_EQ(mpz_cmp(check.get(), n.get()), 0);

    Mpz p1;
    Mpz q1;
    Mpz phi;
    mpz_sub_ui(p1.get(), p.get(), 1);
    mpz_sub_ui(q1.get(), q.get(), 1);
    mpz_mul(phi.get(), p1.get(), q1.get());
    mpz_mul(check.get(), e.get(), d.get());
    mpz_mod(check.get(), check.get(), phi.get());
    EXPECT_EQ(mpz_cmp_ui(check.get(), 1), 0) << "e × d mod phi";
    // d lies in [2^(bits-2) + 1, n - 2].
    Mpz bound;
    mpz_ui_pow_ui(bound.get(), 2, bits - 2);
    EXPECT_GT(mpz_cmp(d.get(), bound.get()), 0);
    mpz_sub_ui(bound.get(), n.get(), 2);
    EXPECT_LE(mpz_cmp(d.get(), bound.get()), 0);
    mpz_mul(check.get(), q.get(), ToMpz(key.GetQInverse()).get());
    mpz_mod(check.get(), check.get(), p.get());
    EXPECT_EQ(mpz_cmp_ui(check.get(), 1), 0) << "q × qInv mod p";
    // The shortened exponents are d reduced by p - 1 and q - 1, which gives the same powers modulo
    // each prime.
    mpz_mod(check.get(), d.get(), p1.get());
    EXPECT_EQ(mpz_cmp(check.get(), ToMpz(key.GetExponentP()).get()), 0);
    mpz_mod(check.get(), d.get(), q1.get());
    EXPECT_EQ(mpz_cmp(check.get(), ToMpz(key.GetExponentQ()).get()), 0);

    // Encrypt then decrypt, directly and by the Chinese remainders.
    CIsaacRandom random;
    for (int i = 0; i < 3; ++i) {
        CBigInteger m;
        m.RandomInRange(random, 0, key.GetModulus() - 1);
        const CBigInteger c = MontPowMod(m, key.GetPublicExponent(), key.GetModulus());
        EXPECT_EQ(MontPowMod(c, key.GetPrivateExponent(), key.GetModulus()), m);
        const CBigInteger m1 = MontPowMod(c, key.GetExponentP(), key.GetPrimeP());
        const CBigInteger m2 = MontPowMod(c, key.GetExponentQ(), key.GetPrimeQ());
        // The difference may be negative, and h must still land in [0, p) for the sum below to
        // equal m. With p = 7, q = 5, qInv = 3 and m = 8: m1 = 1, m2 = 3, h = 3 * -2 mod 7 = 1,
        // and 3 + 1 * 5 = 8.
        const CBigInteger h = MulMod(key.GetQInverse(), m1 - m2, key.GetPrimeP());
        EXPECT_EQ(m2 + h * key.GetPrimeQ(), m);
        Mpz expected;
        mpz_powm(expected.get(), ToMpz(m).get(), e.get(), n.get());
        EXPECT_TRUE(Same(c, expected));
    }
}

TEST(RsaKeyPair, ValuesAreZeroUntilGenerated) {
    const CRsaKeyPair key;
    EXPECT_TRUE(key.GetModulus().IsZero());
    EXPECT_TRUE(key.GetPublicExponent().IsZero());
    EXPECT_TRUE(key.GetQInverse().IsZero());
}

TEST(RsaKeyPair, A1024BitKeyHoldsTheRsaIdentities) {
    CRsaKeyPair key;
    ASSERT_TRUE(key.GenerateKey(1024));
    CheckKey(key, 1024);
}

TEST(RsaKeyPair, SmallAndRepeatedKeys) {
    CRsaKeyPair key;
    ASSERT_TRUE(key.GenerateKey(512));
    CheckKey(key, 512);
    const CBigInteger first = key.GetModulus();
    ASSERT_TRUE(key.GenerateKey(512));
    EXPECT_NE(key.GetModulus(), first);  // the generator continues
    // The smallest size: two distinct primes in [5, 7].
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(key.GenerateKey(6));
        // Equal primes would give 25 or 49, so twenty rounds of 35 show that a repeated prime is
        // rejected.
        EXPECT_EQ(key.GetModulus(), 35);
        CheckKey(key, 6);
    }
}

TEST(RsaKeyPair, SizesWithoutAKeyAreRefused) {
    CRsaKeyPair key;
    // Odd sizes cannot be split into two primes of equal length. All sizes go through one object,
    // so the zero modulus below covers every refusal.
    for (unsigned bits : {0u, 2u, 4u, 5u, 7u, 513u}) {
        EXPECT_FALSE(key.GenerateKey(bits)) << bits;
    }
    EXPECT_TRUE(key.GetModulus().IsZero());
}

}  // namespace
