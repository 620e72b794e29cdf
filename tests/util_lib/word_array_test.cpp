/*
 * Checks the word-array arithmetic, from carries and shifts up to the recursive products, against
 * worked values and a plain multiplication written here. Numbers are arrays of 32-bit words with
 * the lowest word first. The product tests draw operands from the fixture's generator, run a
 * routine with caller-supplied result and work arrays, and compare the result with Schoolbook.
 * That reference shares no multiplication code with the routines under test, so an error in their
 * recursion cannot hide in it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "random_words.h"
#include "util_lib/word_array.h"
#include "util_lib/word_multiply.h"

namespace {

using namespace util_lib;
using util_lib_test::Words;

// Multiplies row by row: each word of a times all of b is added into r at offset i. The result has
// a.size() + b.size() words, leading zeros included, so it compares directly with fixed-size
// outputs.
Words Schoolbook(const Words& a, const Words& b) {
    Words r(a.size() + b.size(), 0);
    for (std::size_t i = 0; i < a.size(); ++i) {
        DoubleWord carry = 0;
        for (std::size_t j = 0; j < b.size(); ++j) {
            // This cannot overflow 64 bits: the largest product (2^32 - 1)^2 plus two words of
            // 2^32 - 1, the carry and r[i + j], is exactly 2^64 - 1.
            carry += DoubleWord{a[i]} * b[j] + r[i + j];
            r[i + j] = LowWord(carry);
            carry >>= 32;
        }
        // Plain assignment is enough, since earlier rows reached only up to word i - 1 + b.size().
        r[i + b.size()] = LowWord(carry);
    }
    return r;
}

class WordArrays : public ::testing::Test {
protected:
    util_lib_test::RandomWords m_Random{301};
};

TEST_F(WordArrays, AdditionSubtractionAndTheirCarries) {
    Words a = {0xFFFFFFFF, 0xFFFFFFFF};
    const Words one = {1, 0};
    Words c(2);
    // 2^64 - 1 plus 1 wraps to zero with a carry out of the top word. The subtraction below gives
    // 1 - (2^64 - 1), which is 2 with a borrow.
    EXPECT_EQ(AddWords(c.data(), a.data(), one.data(), 2), 1u);
    EXPECT_EQ(c, (Words{0, 0}));
    EXPECT_EQ(SubtractWords(c.data(), one.data(), a.data(), 2), 1u);
    EXPECT_EQ(c, (Words{2, 0}));
    // Adding 3 to 2^64 - 1 wraps to 2, and taking 3 away again borrows back to all ones.
    EXPECT_EQ(IncrementWords(a.data(), 2, 3), 1u);
    EXPECT_EQ(a, (Words{2, 0}));
    EXPECT_EQ(DecrementWords(a.data(), 2, 3), 1u);
    EXPECT_EQ(a, (Words{0xFFFFFFFF, 0xFFFFFFFF}));
    Words value = {5, 0};
    NegateWords(value.data(), 2);
    EXPECT_EQ(value, (Words{0xFFFFFFFB, 0xFFFFFFFF}));
    // The top words are equal, so the low words decide: 0xFFFFFFFF against 0xFFFFFFFB.
    EXPECT_EQ(CompareWords(a.data(), value.data(), 2), 1);
    EXPECT_EQ(CompareWords(value.data(), a.data(), 2), -1);
    EXPECT_EQ(CompareWords(a.data(), a.data(), 2), 0);
    const Words scaled = {0x80000000, 3};
    Words product(2);
    // 0x80000000 times 4 is 2^33, which leaves 0 and carries 2; the next word is 3 × 4 + 2 = 14,
    // and nothing is carried out.
    EXPECT_EQ(ScaleWords(product.data(), scaled.data(), 4, 2), 0u);
    EXPECT_EQ(product, (Words{0, 14}));
}

TEST_F(WordArrays, CopiesAndShifts) {
    const Words source = {0x11223344, 0xAABBCCDD};
    Words copy(2);
    // The last argument reverses the bytes inside each word; the words keep their order.
    CopyWords(copy.data(), source.data(), 2, true);
    EXPECT_EQ(copy, (Words{0x44332211, 0xDDCCBBAA}));
    Words a = {0x80000001, 0x40000000};
    const Words unchanged = a;
    // A count of zero is a case of its own: a complementary shift by 32 bits would be undefined
    // for a 32-bit word.
    EXPECT_EQ(ShiftLeftBits(a.data(), 2, 0), 0u);
    EXPECT_EQ(a, unchanged);
    // The low word passes its top two bits, binary 10, to the high word, and the high word's own
    // top bits, 01, are returned.
    EXPECT_EQ(ShiftLeftBits(a.data(), 2, 2), 1u);
    EXPECT_EQ(a, (Words{0x00000004, 0x00000002}));
    // Bits leaving at the bottom are returned at the top of a word: 4 shifted right by 3 loses its
    // set bit, which comes back as 0x80000000.
    EXPECT_EQ(ShiftRightBits(a.data(), 2, 3), 0x80000000u);
    EXPECT_EQ(a, (Words{0x40000000, 0}));
    Words words = {1, 2, 3, 4};
    ShiftUpWords(words.data(), 4, 1);
    EXPECT_EQ(words, (Words{0, 1, 2, 3}));
    ShiftDownWords(words.data(), 4, 2);
    EXPECT_EQ(words, (Words{2, 3, 0, 0}));
    // A count beyond the array's length clears it.
    ShiftUpWords(words.data(), 4, 9);
    EXPECT_EQ(words, (Words{0, 0, 0, 0}));
}

// Karatsuba's middle term uses differences of the halves, whose signs depend on which half is
// larger. The nine combinations for each size reach every sign and the zero difference.
TEST_F(WordArrays, KaratsubaCoversEveryComparisonOfHalves) {
    for (std::size_t n : {16, 32, 64}) {
        const std::size_t h = n / 2;
        // Each operand's halves: low below high, equal, low above high.
        for (int ca = -1; ca <= 1; ++ca) {
            for (int cb = -1; cb <= 1; ++cb) {
                Words a = m_Random(n);
                Words b = m_Random(n);
                auto order = [h](Words& x, int o) {
                    if (o == 0) {
                        std::copy(x.begin(), x.begin() + static_cast<long>(h),
                                  x.begin() + static_cast<long>(h));
                        return;
                    }
                    x[h - 1] = o < 0 ? 1 : 0xFFFFFFFF;  // top word of the low half
                    x[2 * h - 1] = o < 0 ? 0xFFFFFFFF : 1;
                };
                order(a, ca);
                order(b, cb);
                // Confirms that the shaping worked; otherwise the case would silently test another
                // branch.
                ASSERT_EQ(CompareWords(a.data(), a.data() + h, h), ca);
                Words r(2 * n);
                Words t(2 * n);
                KaratsubaMultiply(r.data(), t.data(), a.data(), b.data(), n);
                EXPECT_EQ(r, Schoolbook(a, b)) << n << " " << ca << " " << cb;
                KaratsubaSquare(r.data(), t.data(), a.data(), n);
                EXPECT_EQ(r, Schoolbook(a, a)) << n << " " << ca;
            }
        }
    }
}

TEST_F(WordArrays, FixedSizeProductsAndHalves) {
    const Words a = m_Random(8);
    const Words b = m_Random(8);
    const Words full = Schoolbook(a, b);
    Words r(16);
    Words t(16);
    Mul8(r.data(), a.data(), b.data());
    EXPECT_EQ(r, full);
    Words square(16);
    // The reference for squaring comes from Mul8, which has just been checked against Schoolbook.
    Mul8(square.data(), a.data(), a.data());
    KaratsubaSquare(r.data(), t.data(), a.data(), 8);
    EXPECT_EQ(r, square);
    Sqr8(r.data(), a.data());
    EXPECT_EQ(r, square);
    Words low(8);
    MulLow8(low.data(), a.data(), b.data());
    EXPECT_EQ(low, Words(full.begin(), full.begin() + 8));
    // The high half from the low half.
    Words high(8);
    KaratsubaMultiplyHigh(high.data(), t.data(), full.data(), a.data(), b.data(), 8);
    EXPECT_EQ(high, Words(full.begin() + 8, full.end()));
    const Words two = m_Random(2);
    Words sqr2(4);
    Sqr2(sqr2.data(), two.data());
    EXPECT_EQ(sqr2, Schoolbook(two, two));
    Words sum = m_Random(4);
    const Words before = sum;
    const Words other = m_Random(2);
    const Word carry = MulAdd2(sum.data(), two.data(), other.data());
    Words expected(5);
    const Words product = Schoolbook(two, other);
    // The sum fills words 0 to 3 and its carry becomes word 4, which MulAdd2 must return while it
    // updates the sum in place.
    expected[4] = AddWords(expected.data(), before.data(), product.data(), 4);
    EXPECT_EQ(carry, expected[4]);
    EXPECT_EQ(sum, Words(expected.begin(), expected.begin() + 4));
}

TEST_F(WordArrays, RecursiveHalvesMatchTheFullProduct) {
    // Sizes double from 2 to 128 words, so both the small products and several levels of recursion
    // are covered.
    for (std::size_t n : {2, 4, 8, 16, 32, 64, 128}) {
        for (int round = 0; round < 20; ++round) {
            const Words a = m_Random(n);
            const Words b = m_Random(n);
            const Words full = Schoolbook(a, b);
            Words low(n);
            Words high(n);
            Words t(2 * n);
            KaratsubaMultiplyLow(low.data(), t.data(), a.data(), b.data(), n);
            EXPECT_EQ(low, Words(full.begin(), full.begin() + static_cast<long>(n))) << n;
            KaratsubaMultiplyHigh(high.data(), t.data(), full.data(), a.data(), b.data(), n);
            EXPECT_EQ(high, Words(full.begin() + static_cast<long>(n), full.end())) << n;
        }
    }
}

TEST_F(WordArrays, UnbalancedProducts) {
    const Words b = m_Random(32);
    Words r(34);
    Words t(34);
    for (Word a0 : {0u, 1u, 0xDEADBEEFu}) {
        // A short operand with a zero top word; 0, 1 and a general low word are tried. The result
        // still has all 34 words, so its upper ones must be written even when they are zero.
        const Words a = {a0, 0};
        UnbalancedMultiply(r.data(), t.data(), a.data(), 2, b.data(), 32);
        EXPECT_EQ(r, Schoolbook(a, b)) << a0;
        // Either order.
        UnbalancedMultiply(r.data(), t.data(), b.data(), 32, a.data(), 2);
        EXPECT_EQ(r, Schoolbook(a, b)) << a0;
    }
    for (std::size_t na : {2, 4, 8, 16}) {
        // Each longer length is a multiple of each shorter one, from equal sizes at 16 by 16 up to
        // 2 by 128.
        for (std::size_t nb : {16, 32, 64, 128}) {
            if (na > nb) {
                continue;
            }
            const Words a = m_Random(na);
            const Words longB = m_Random(nb);
            Words product(na + nb);
            Words work(na + nb);
            UnbalancedMultiply(product.data(), work.data(), a.data(), na, longB.data(), nb);
            EXPECT_EQ(product, Schoolbook(a, longB)) << na << "x" << nb;
        }
    }
}

}  // namespace
