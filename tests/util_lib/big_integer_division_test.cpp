/*
 * Checks CBigInteger division against small hand-worked values. The same rule, a = q × d + r with
 * r in [0, |d|), is tried through DivMod, the power-of-two form, the single-word form and the
 * operators, so these must agree with each other. The later tests cover zero divisors, the reading
 * of hexadecimal text and products.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "util_lib/big_integer.h"

namespace {

using namespace util_lib;

TEST(BigIntegerDivision, RemainderAlwaysInZeroToDivisor) {
    struct Case {
        int a;
        int d;
        int q;
        int r;
    };
    // The remainder never takes a sign, so the quotient is neither plain truncation nor floor: 7 /
    // -2 gives -3 because -3 × -2 + 1 = 7, where floor would give -4.
    const std::vector<Case> cases = {
        {-7, 2, -4, 1}, {7, -2, -3, 1}, {-7, -2, 4, 1}, {-8, 2, -4, 0},
        {5, 7, 0, 5},   {-5, 7, -1, 2}, {7, 2, 3, 1},   {0, -3, 0, 0},
    };
    for (const auto& c : cases) {
        CBigInteger r;
        CBigInteger q;
        // The remainder is the first output and the quotient the second.
        DivMod(r, q, c.a, c.d);
        EXPECT_EQ(q, c.q) << c.a << " / " << c.d;
        EXPECT_EQ(r, c.r) << c.a << " / " << c.d;
        EXPECT_EQ(CBigInteger(c.a) / c.d, c.q);
        EXPECT_EQ(CBigInteger(c.a) % CBigInteger(c.d), c.r);
    }
}

TEST(BigIntegerDivision, PowersOfTwo) {
    CBigInteger r;
    CBigInteger q;
    DivModPowerOf2(r, q, -5, 1);
    EXPECT_EQ(q, -3);
    EXPECT_EQ(r, 1);
    // 2^70 + 3 = 2^6 × 2^64 + 3, so the quotient is 64.
    DivModPowerOf2(r, q, CBigInteger::Power2(70) + 3, 64);
    EXPECT_EQ(q, 64);
    EXPECT_EQ(r, 3);
    DivModPowerOf2(r, q, -8, 3);
    EXPECT_EQ(q, -1);
    EXPECT_EQ(r, 0);
}

TEST(BigIntegerDivision, ByWordOnEveryPathFollowsTheSameRule) {
    Word r = 0;
    CBigInteger q;
    DivModWord(r, q, -7, 3);
    EXPECT_EQ(q, -3);
    EXPECT_EQ(r, 2u);
    // The power-of-two path rounds down too: -7 = 4 × -2 + 1.
    DivModWord(r, q, -7, 4);
    EXPECT_EQ(q, -2);
    EXPECT_EQ(r, 1u);
    DivModWord(r, q, -8, 4);
    EXPECT_EQ(q, -2);
    EXPECT_EQ(r, 0u);
    EXPECT_EQ(DividedByWord(-7, 4), -2);
    EXPECT_EQ(ModWord(-7, 4), 1u);
    const CBigInteger wide = CBigInteger::Power2(64) + 5;
    // 2^64 leaves 1 when divided by 3, and 1 + 5 = 6 leaves 0.
    EXPECT_EQ(ModWord(wide, 3), 0u);
    EXPECT_EQ(ModWord(wide, 5), 1u);
    EXPECT_EQ(wide % 7u, 0u);  // 2^64 + 5 = 7 × 2635249153387078803
}

TEST(BigIntegerDivision, DivisionByZeroThrows) {
    CBigInteger r;
    CBigInteger q;
    Word wr = 0;
    EXPECT_THROW(DivMod(r, q, 5, 0), std::domain_error);
    EXPECT_THROW(CBigInteger(5) / CBigInteger(0), std::domain_error);
    EXPECT_THROW(DivModWord(wr, q, 5, 0), std::domain_error);
    EXPECT_THROW(ModWord(5, 0), std::domain_error);
    CBigInteger value(5);
    // The failed operation must leave its left operand as it was.
    EXPECT_THROW(value %= 0, std::domain_error);
    EXPECT_EQ(value, 5);
}

TEST(BigIntegerDivision, HexadecimalText) {
    for (const char* text : {"ff", "FF", "0xFF", "f f"}) {
        EXPECT_EQ(CBigInteger(text), 255) << text;
    }
    EXPECT_EQ(CBigInteger("-10"), -16);
    EXPECT_EQ(CBigInteger("10h"), 16);
    EXPECT_TRUE(CBigInteger("").IsZero());
    // A sign without digits must not produce a negative zero.
    EXPECT_TRUE(CBigInteger("-").NotNegative());
    // Digits run across word boundaries.
    EXPECT_EQ(CBigInteger("123456789abcdef0123456789"),
              CBigInteger("1234567") * CBigInteger::Power2(72) + CBigInteger("89abcdef0123456789"));
    EXPECT_THROW(CBigInteger(static_cast<const char*>(nullptr)), std::invalid_argument);
}

TEST(BigIntegerDivision, Products) {
    // A 1-word value times a 40-word value equals 40 single-word scalings.
    CBigInteger wide;
    for (int i = 0; i < 40; ++i) {
        // Sets one bit in each of the 40 words, at a different offset from word to word.
        wide.PutBit(static_cast<std::size_t>(32 * i + i % 32), true);
    }
    const CBigInteger product = CBigInteger(0x7654321) * wide;
    std::vector<Word> scaled(41);
    // The return value is the carry out of word 39 and becomes the top word of the product.
    scaled[40] = ScaleWords(scaled.data(), wide.Words(), 0x7654321, 40);
    CBigInteger expected;
    expected.AssignWords(scaled.data(), 41, false, 0);
    EXPECT_EQ(product, expected);
    const CBigInteger zero = CBigInteger(-3) * CBigInteger(0);
    EXPECT_TRUE(zero.IsZero());
    EXPECT_FALSE(zero.IsNegative());
    CBigInteger value(-6);
    value *= -7;
    EXPECT_EQ(value, 42);
}

}  // namespace
