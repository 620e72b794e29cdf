/*
 * Checks the number-theory functions on operands with known answers, mostly small enough to work
 * out by hand. The focus is on the edges: zero and negative operands, results that must be reduced
 * into the range of the modulus, and arguments that are refused with std::domain_error. The last
 * test takes values into Montgomery form, computes there and converts back, comparing with plain
 * arithmetic.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "util_lib/modular_arithmetic.h"
#include "util_lib/montgomery_context.h"

namespace {

using namespace util_lib;

TEST(ModularArithmetic, GreatestCommonDivisor) {
    EXPECT_EQ(Gcd(12, 18), 6);
    // With one operand zero the result is the absolute value of the other; the sign never
    // survives.
    EXPECT_EQ(Gcd(0, 5), 5);
    EXPECT_EQ(Gcd(5, 0), 5);
    EXPECT_EQ(Gcd(-5, 0), 5);
    EXPECT_EQ(Gcd(0, -5), 5);
    EXPECT_EQ(Gcd(-12, 18), 6);
}

TEST(ModularArithmetic, Inverses) {
    // 3 × 5 = 15 = 2 × 7 + 1. For -3, which is 4 modulo 7, the inverse is 2, since 4 × 2 = 8.
    EXPECT_EQ(ModInverse(3, 7), 5);
    EXPECT_EQ(ModInverse(-3, 7), 2);
    // 2 and 4 share a factor, so there is no inverse, and 0 reports that. A modulus of 0 also
    // gives 0 here, while ModInverseWord throws for it.
    EXPECT_EQ(ModInverse(2, 4), 0);
    EXPECT_EQ(ModInverse(3, 8), 3);
    EXPECT_EQ(ModInverse(10, 7), 5);
    EXPECT_EQ(ModInverse(3, 0), 0);
    EXPECT_THROW(ModInverse(3, -7), std::domain_error);
    EXPECT_EQ(ModInverseWord(3, 7), 5u);
    EXPECT_EQ(ModInverseWord(2, 4), 0u);
    EXPECT_EQ(ModInverseWord(-3, 7), 2u);
    EXPECT_THROW(ModInverseWord(3, 0), std::domain_error);
    // Without a modulus only 1 and -1 have an integer inverse; other values give 0.
    EXPECT_EQ(MultiplicativeInverse(-1), -1);
    EXPECT_EQ(MultiplicativeInverse(1), 1);
    EXPECT_EQ(MultiplicativeInverse(5), 0);
}

TEST(ModularArithmetic, Powers) {
    EXPECT_EQ(MontPowMod(4, 13, 497), 445);
    EXPECT_EQ(PowMod(4, 13, 497), 445);
    // Exponents 0 and 1 give reduced results.
    EXPECT_EQ(PowMod(1000, 0, 497), 1);
    // Modulo 1 the only residue is 0, so even a zeroth power is not 1.
    EXPECT_EQ(PowMod(1000, 0, 1), 0);
    EXPECT_EQ(PowMod(1000, 1, 497), 6);
    // 1000 - 2 × 497 = 6, and the negative base gives 497 - 6 = 491: results lie from 0 up to the
    // modulus.
    EXPECT_EQ(PowMod(-1000, 1, 497), 491);
    EXPECT_EQ(MontPowMod(1000, 0, 497), 1);
    EXPECT_EQ(MontPowMod(1000, 1, 497), 6);
    // An exponent longer than the modulus: every bit counts.
    const CBigInteger e = CBigInteger::Power2(100) + 1;
    // The exponent has 101 bits against 3 in the modulus. Powers of 3 repeat every 6 steps modulo
    // 7 and e is 5 modulo 6, so both give 3^5 = 243, which is 5.
    EXPECT_EQ(MontPowMod(3, e, 7), PowMod(3, e, 7));
    EXPECT_EQ(MulMod(-3, 5, 7), 6);
    EXPECT_THROW(PowMod(2, 3, 0), std::domain_error);
    EXPECT_THROW(PowMod(2, -3, 7), std::domain_error);
    // Montgomery reduction needs an odd modulus, so 8 is refused here.
    EXPECT_THROW(MontPowMod(2, 3, 8), std::domain_error);
    EXPECT_THROW(MontPowMod(2, 3, -7), std::domain_error);
}

TEST(ModularArithmetic, SquareRoots) {
    EXPECT_EQ(SquareRootFloor(15), 3);
    EXPECT_EQ(SquareRootFloor(16), 4);
    EXPECT_EQ(SquareRootFloor(17), 4);
    EXPECT_EQ(SquareRootFloor(0), 0);
    EXPECT_EQ(SquareRootFloor(-4), 0);
    EXPECT_TRUE(IsPerfectSquare(16));
    EXPECT_FALSE(IsPerfectSquare(17));
    EXPECT_TRUE(IsPerfectSquare(0));
    EXPECT_FALSE(IsPerfectSquare(-16));
}

TEST(ModularArithmetic, JacobiSymbols) {
    EXPECT_EQ(JacobiSymbol(1001, 9907), -1);
    EXPECT_EQ(JacobiSymbol(19, 45), 1);
    EXPECT_EQ(JacobiSymbol(8, 21), -1);
    // 5 and 15 share the factor 5, which makes the symbol 0; even or negative lower arguments
    // throw instead.
    EXPECT_EQ(JacobiSymbol(5, 15), 0);
    EXPECT_THROW(JacobiSymbol(5, 16), std::domain_error);
    EXPECT_THROW(JacobiSymbol(5, -15), std::domain_error);
}

TEST(ModularArithmetic, LucasSequence) {
    const CBigInteger n = 1000003;
    // The sequence starts with V0 = 2 and V1 = p, then V2 = 3 × 3 - 2 = 7.
    EXPECT_EQ(LucasV(0, 3, n), 2);
    EXPECT_EQ(LucasV(1, 3, n), 3);
    EXPECT_EQ(LucasV(2, 3, n), 7);
    EXPECT_EQ(LucasV(3, 3, n), 18);  // V3 = 3 × 7 - 3
    EXPECT_THROW(LucasV(2, 3, 10), std::domain_error);
}

TEST(ModularArithmetic, MontgomeryContext) {
    const CBigInteger m = CBigInteger("f123456789abcdef123456789abcdef1");
    CMontgomeryContext context(m);
    const CBigInteger a("123456789");
    const CBigInteger b("fedcba987654321");
    const CBigInteger am = context.ToMont(a);
    const CBigInteger bm = context.ToMont(b);
    EXPECT_EQ(context.FromMont(context.MontMultiply(am, bm)), (a * b) % m);
    EXPECT_EQ(context.FromMont(context.MontSquare(am)), (a * a) % m);
    // Both orders are tried because one of the two differences is negative and has to be brought
    // back into range by adding m.
    EXPECT_EQ(context.FromMont(context.ModSubtract(am, bm)), (a - b) % m);
    EXPECT_EQ(context.FromMont(context.ModSubtract(bm, am)), (b - a) % m);
    EXPECT_THROW(CMontgomeryContext(CBigInteger(10)), std::domain_error);
    EXPECT_THROW(CMontgomeryContext(CBigInteger(0)), std::domain_error);
}

}  // namespace
