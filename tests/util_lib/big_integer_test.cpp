/*
 * Pins down the edges of CBigInteger with fixed values: how many words it allocates, how it
 * carries into new words, and what it returns outside its range. A value is a magnitude, lowest
 * word first, with a separate sign. Several tests reach zero from a negative value or by
 * cancelling, because zero must never keep a negative sign.
 */
#include <gtest/gtest.h>

#include <vector>

#include "util_lib/big_integer.h"

namespace {

using namespace util_lib;

TEST(BigInteger, RoundedWordCounts) {
    // Counts round up to a power of two and to no less than 2, so 5 gives 8 and 0 gives 2.
    const std::vector<std::pair<std::size_t, std::size_t>> cases = {
        {0, 2},  {1, 2},   {2, 2},   {3, 4},   {4, 4},    {5, 8},     {8, 8},
        {9, 16}, {16, 16}, {17, 32}, {33, 64}, {65, 128}, {100, 128}, {129, 256},
    };
    for (const auto& [n, rounded] : cases) {
        EXPECT_EQ(RoundedWordCount(n), rounded) << n;
    }
    EXPECT_EQ(WordBitLength(0), 0u);
    EXPECT_EQ(WordBitLength(1), 1u);
    EXPECT_EQ(WordBitLength(0x80000000u), 32u);
    // The highest set bit of 0x12345 is bit 16, hence a length of 17.
    EXPECT_EQ(WordBitLength(0x00012345u), 17u);
}

TEST(BigInteger, Construction) {
    EXPECT_EQ(CBigInteger().AllocatedWords(), 2u);
    EXPECT_TRUE(CBigInteger().IsZero());
    const CBigInteger negative(-5);
    EXPECT_TRUE(negative.IsNegative());
    EXPECT_EQ(negative.Words()[0], 5u);
    // The arguments are the sign, the high word and the low word; a non-zero sign means negative.
    const CBigInteger wide(1, 0x12345678u, 0x9ABCDEF0u);
    EXPECT_TRUE(wide.IsNegative());
    EXPECT_EQ(wide.Words()[1], 0x12345678u);
    EXPECT_EQ(wide.Words()[0], 0x9ABCDEF0u);
    // The second argument is a word count, rounded from 20 to 32. The unused words do not affect
    // equality.
    const CBigInteger sized(7u, 20);
    EXPECT_EQ(sized.AllocatedWords(), 32u);
    EXPECT_EQ(sized, CBigInteger(7));
    const CBigInteger power = CBigInteger::Power2(100);
    EXPECT_EQ(power.UsedBits(), 101u);
    EXPECT_TRUE(power.TestBit(100));
    EXPECT_EQ(CBigInteger::Zero(), 0);
    EXPECT_EQ(CBigInteger::One(), 1);
    // A copy takes the rounded count of the words in use.
    CBigInteger grown(3);
    grown.GrowCleared(64);
    EXPECT_EQ(CBigInteger(grown).AllocatedWords(), 2u);
    CBigInteger assigned;
    assigned = grown;
    EXPECT_EQ(assigned.AllocatedWords(), 2u);
    // Self-assignment must keep the value.
    assigned = assigned;
    EXPECT_EQ(assigned, 3);
}

TEST(BigInteger, AssignWordsAndSwap) {
    const Word words[] = {0x11223344, 0x55667788, 0, 0, 0};
    CBigInteger value;
    // The three zero words on top are dropped before the allocation is chosen, which leaves 2
    // words. The last argument is the sign.
    value.AssignWords(words, 5, false, 1);
    EXPECT_EQ(value.AllocatedWords(), 2u);
    EXPECT_EQ(value, CBigInteger(1, 0x55667788, 0x11223344));
    // With the flag set, the bytes are reversed inside each word while the words keep their order:
    // 0x11223344 stays lowest and becomes 0x44332211.
    value.AssignWords(words, 2, true, 0);
    EXPECT_EQ(value, CBigInteger(0, 0x88776655, 0x44332211));
    value.AssignWords(value.Words(), 2, true, 1);  // its own words: no effect
    EXPECT_EQ(value, CBigInteger(0, 0x88776655, 0x44332211));
    CBigInteger other = CBigInteger::Power2(200);
    value.Swap(other);
    EXPECT_EQ(value, CBigInteger::Power2(200));
    EXPECT_EQ(other, CBigInteger(0, 0x88776655, 0x44332211));
}

TEST(BigInteger, IncrementAndDecrementAcrossWordsAndZero) {
    CBigInteger full(0, 0xFFFFFFFF, 0xFFFFFFFF);
    // The carry leaves both full words, so a third is needed and the allocation goes from 2 to 4.
    ++full;
    EXPECT_EQ(full.AllocatedWords(), 4u);
    EXPECT_EQ(full.Words()[2], 1u);
    EXPECT_EQ(full, CBigInteger::Power2(64));
    CBigInteger zero;
    --zero;
    EXPECT_EQ(zero, -1);
    ++zero;
    EXPECT_TRUE(zero.IsZero());
    EXPECT_FALSE(zero.IsNegative());
    CBigInteger negative(0, 0xFFFFFFFF, 0xFFFFFFFF);
    negative.Negate();
    // Decrementing a negative value increases its magnitude, here from 2^64 - 1 to 2^64, so this
    // path must grow as well.
    --negative;
    EXPECT_EQ(negative, -CBigInteger::Power2(64));
}

TEST(BigInteger, LongLimits) {
    EXPECT_TRUE(CBigInteger(2147483647).FitsInLong());
    // The range is not symmetric: -2^31 fits, but 2^31 does not.
    const CBigInteger most = -CBigInteger::Power2(31);
    EXPECT_TRUE(most.FitsInLong());
    EXPECT_EQ(most.ToLong(), INT32_MIN);
    EXPECT_FALSE(CBigInteger::Power2(31).FitsInLong());
    EXPECT_FALSE((most - 1).FitsInLong());
    EXPECT_EQ(CBigInteger::Power2(40).ToLong(), -1);
    EXPECT_EQ(CBigInteger(-12345).ToLong(), -12345);
}

TEST(BigInteger, BitsAndQueries) {
    CBigInteger value = CBigInteger::Power2(70) + 5;
    EXPECT_FALSE(value.TestBit(100000));
    EXPECT_EQ(value.ByteAt(100000), 0);
    EXPECT_EQ(value.BitField(0, 3), 5u);
    // Bits 68 to 71 are read; bit 70 is the third of them and so has the value 4.
    EXPECT_EQ(value.BitField(68, 4), 4u);
    EXPECT_EQ(value.UsedBytes(), 9u);
    CBigInteger zero;
    zero.PutBit(100, true);
    EXPECT_EQ(zero.AllocatedWords(), 4u);
    // Clearing the bit makes the value zero but does not give words back, as the count of 4 below
    // shows.
    zero.PutBit(100, false);
    EXPECT_TRUE(zero.IsZero());
    zero.PutBit(5000, false);  // beyond the words: nothing
    EXPECT_EQ(zero.AllocatedWords(), 4u);
    EXPECT_TRUE(CBigInteger(3).ParityResidueTest());
    EXPECT_TRUE(CBigInteger(2).ParityResidueTest());
    EXPECT_FALSE(CBigInteger(1).ParityResidueTest());
    EXPECT_TRUE(CBigInteger(-1).IsUnitMagnitude());
    EXPECT_FALSE(CBigInteger(2).IsUnitMagnitude());
    EXPECT_TRUE(CBigInteger(4).IsEven());
    EXPECT_FALSE(CBigInteger(0).IsPositive());
    EXPECT_TRUE(CBigInteger(0).NotNegative());
}

TEST(BigInteger, SignsAndComparison) {
    EXPECT_EQ(CBigInteger(-5).Compare(3), -1);
    // Between two negative values the larger magnitude is the smaller number.
    EXPECT_EQ(CBigInteger(-5).Compare(-3), -1);
    EXPECT_EQ(CBigInteger(-5).CompareMagnitude(3), 1);
    EXPECT_EQ(CBigInteger(7).Compare(7), 0);
    EXPECT_FALSE((-CBigInteger(0)).IsNegative());
    EXPECT_EQ(CBigInteger(-9).Abs(), 9);
    EXPECT_EQ(-CBigInteger(9), -9);
    EXPECT_TRUE((CBigInteger(4) - CBigInteger(4)).NotNegative());
    EXPECT_TRUE((CBigInteger(-4) + CBigInteger(4)).NotNegative());
}

TEST(BigInteger, Shifts) {
    CBigInteger minusOne(-1);
    // The shift acts on the magnitude, so 1 becomes 0 and the sign has to go with it.
    minusOne >>= 1;
    EXPECT_TRUE(minusOne.IsZero());
    EXPECT_FALSE(minusOne.IsNegative());
    CBigInteger value(-3);
    value <<= 100;
    EXPECT_EQ(value, -(CBigInteger::Power2(100) * 3));
    // 3 × 2^100 shifted right by 99 leaves 3 × 2 = 6, and the sign stays.
    value >>= 99;
    EXPECT_EQ(value, -6);
}

}  // namespace
