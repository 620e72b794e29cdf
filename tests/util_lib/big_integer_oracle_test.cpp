// The big integers against GMP: random operands of many sizes and signs (fixed seed) give the
// same results for every operation. Division follows the rule of a remainder in [0, |d|).
#include <gtest/gtest.h>

#include <string>

#include "gmp_oracle.h"
#include "util_lib/big_integer.h"

namespace {

using namespace util_lib;
using namespace util_lib_test;

// Rounds per test. Each test seeds its own source with a different constant, so a failing round n
// comes back on the next run.
constexpr int kCases = 3000;

// Our operand; sometimes with more words allocated than it needs.
CBigInteger Operand(OperandSource& source, const Mpz& value) {
    // About one operand in four gets spare words above its value: from 2 allocated words, the
    // smallest request is 3, which rounds to 4. The number stays the same, so an operation that
    // went by the allocated count instead of the words in use would show up here.
    CBigInteger ours = FromMpz(value.get());
    if (source.Below(4) == 0) {
        ours.GrowCleared(RoundedWordCount(ours.AllocatedWords() + 1 + source.Below(40)));
    }
    return ours;
}

// GMP's quotient and remainder under the rule 0 <= r < |d|.
void EuclideanDivision(Mpz& q, Mpz& r, const Mpz& a, const Mpz& d) {
    // Dividing by |d| with floor rounding puts r in [0, |d|) whatever the signs. For a = 7 and d =
    // -2, r is 1 and q is (7 - 1) / -2 = -3. The divisor must not be zero, and q and r must be
    // separate from a and d, which are still read after r is written.
    Mpz absD;
    mpz_abs(absD.get(), d.get());
    mpz_fdiv_r(r.get(), a.get(), absD.get());
    mpz_sub(q.get(), a.get(), r.get());
    // mpz_divexact is correct only for exact multiples; subtracting r first guarantees one.
    mpz_divexact(q.get(), q.get(), d.get());
}

TEST(BigIntegerOracle, AdditionSubtractionAndComparison) {
    OperandSource source(101);
    for (int n = 0; n < kCases; ++n) {
        const Mpz a = source.Signed(source.Bits());
        // Half the time b is requested at the bit length of a, so that comparison may have to look
        // into lower words and subtraction may cancel high ones.
        const Mpz b = source.Signed(source.Below(2) ? source.Bits() : mpz_sizeinbase(a.get(), 2));
        const CBigInteger x = Operand(source, a);
        const CBigInteger y = Operand(source, b);
        Mpz expected;
        mpz_add(expected.get(), a.get(), b.get());
        ASSERT_TRUE(Same(x + y, expected)) << n;
        // The compound form changes its left side, so it works on a copy and x stays available for
        // the checks below.
        CBigInteger sum = x;
        sum += y;
        ASSERT_TRUE(Same(sum, expected)) << n;
        mpz_sub(expected.get(), a.get(), b.get());
        ASSERT_TRUE(Same(x - y, expected)) << n;
        CBigInteger difference = x;
        difference -= y;
        ASSERT_TRUE(Same(difference, expected)) << n;
        // One object serves as both operands, and the result must be zero.
        ASSERT_TRUE(Same(x - x, Mpz(0))) << n;

        const int cmp = mpz_cmp(a.get(), b.get());
        // GMP promises only the sign of its comparison result, so it is reduced to -1, 0 or 1
        // before it is matched with Compare.
        ASSERT_EQ(x.Compare(y), cmp > 0 ? 1 : (cmp < 0 ? -1 : 0)) << n;
        ASSERT_EQ(x < y, cmp < 0);
        ASSERT_EQ(x == y, cmp == 0);
        const int cmpAbs = mpz_cmpabs(a.get(), b.get());
        ASSERT_EQ(x.CompareMagnitude(y), cmpAbs > 0 ? 1 : (cmpAbs < 0 ? -1 : 0)) << n;
    }
}

TEST(BigIntegerOracle, IncrementDecrementAndShifts) {
    OperandSource source(102);
    for (int n = 0; n < kCases; ++n) {
        const Mpz a = source.Signed(source.Bits());
        const CBigInteger x = Operand(source, a);
        Mpz expected;
        CBigInteger value = x;
        ++value;
        mpz_add_ui(expected.get(), a.get(), 1);
        ASSERT_TRUE(Same(value, expected)) << n;
        value = x;
        --value;
        mpz_sub_ui(expected.get(), a.get(), 1);
        ASSERT_TRUE(Same(value, expected)) << n;

        // The range covers a shift of 0, shifts by whole words such as 64, and shifts that move
        // bits between words.
        const std::size_t shift = source.Below(200);
        value = x;
        value <<= shift;
        mpz_mul_2exp(expected.get(), a.get(), shift);
        ASSERT_TRUE(Same(value, expected)) << n;
        value = x;
        // Rounding is toward zero, unlike DivModPowerOf2: -3 shifted right by 1 gives -1, not -2.
        value >>= shift;
        mpz_tdiv_q_2exp(expected.get(), a.get(), shift);  // the magnitude is shifted
        ASSERT_TRUE(Same(value, expected)) << n;
    }
}

TEST(BigIntegerOracle, BitsBytesAndLimits) {
    OperandSource source(103);
    for (int n = 0; n < kCases; ++n) {
        const Mpz a = source.Signed(source.Bits(300));
        const CBigInteger x = Operand(source, a);
        Mpz magnitude;
        mpz_abs(magnitude.get(), a.get());
        // mpz_sizeinbase reports 1 for zero, while UsedBits must report 0.
        const std::size_t bits = mpz_sgn(a.get()) == 0 ? 0 : mpz_sizeinbase(a.get(), 2);
        ASSERT_EQ(x.UsedBits(), bits) << n;
        ASSERT_EQ(x.UsedBytes(), (bits + 7) / 8) << n;
        ASSERT_EQ(x.UsedWords(), (bits + 31) / 32) << n;
        std::uint32_t evenMinusOdd = 0;
        // Going 40 bits past the top reaches beyond the highest used word, where TestBit must read
        // 0.
        for (std::size_t i = 0; i < bits + 40; ++i) {
            const bool bit = mpz_tstbit(magnitude.get(), i) != 0;
            ASSERT_EQ(x.TestBit(i), bit) << n << " bit " << i;
            // Set bits at even positions add 1 and those at odd positions subtract 1, modulo 2^32.
            // The wrap is part of the expected result: the value 2 gives 0xFFFFFFFF, which is a
            // multiple of 3, so the test expects true.
            evenMinusOdd += bit ? (i % 2 == 0 ? 1u : 0u - 1u) : 0u;
        }
        ASSERT_EQ(x.ParityResidueTest(), evenMinusOdd % 3 == 0) << n;
        // The field may straddle two words or run past the top bit, where the missing bits count
        // as zero.
        const std::size_t start = source.Below(static_cast<std::uint32_t>(bits) + 8);
        const unsigned width = 1 + source.Below(32);
        Mpz field;
        // Drops the bits below start, then keeps width bits. For 52 (binary 110100), start 2 and
        // width 3, 52 / 4 = 13 and 13 mod 8 = 5.
        mpz_fdiv_q_2exp(field.get(), magnitude.get(), start);
        mpz_fdiv_r_2exp(field.get(), field.get(), width);
        ASSERT_EQ(x.BitField(start, width), mpz_get_ui(field.get())) << n;
        const std::size_t byte = source.Below(static_cast<std::uint32_t>(bits) / 8 + 4);
        Mpz byteValue;
        mpz_fdiv_q_2exp(byteValue.get(), magnitude.get(), 8 * byte);
        ASSERT_EQ(x.ByteAt(byte), mpz_get_ui(byteValue.get()) & 0xFF) << n;
        const bool fits =
            mpz_cmp_si(a.get(), INT32_MIN) >= 0 && mpz_cmp_si(a.get(), INT32_MAX) <= 0;
        ASSERT_EQ(x.FitsInLong(), fits) << n;
        // Values outside the 32-bit range come back as -1, which is also a valid result, so
        // FitsInLong is needed to tell the two apart.
        ASSERT_EQ(x.ToLong(), fits ? mpz_get_si(a.get()) : -1) << n;

        CBigInteger changed = x;
        // The position can lie up to 69 bits above the top, so setting a bit may need more words
        // and clearing one there must change nothing.
        const std::size_t position = source.Below(static_cast<std::uint32_t>(bits) + 70);
        const bool set = source.Below(2) == 0;
        changed.PutBit(position, set);
        // GMP treats negative numbers as two's complement in its bit functions, whereas PutBit
        // works on the magnitude. The bit is therefore changed in the magnitude and the sign put
        // back afterwards.
        Mpz expected = magnitude;
        if (set) {
            mpz_setbit(expected.get(), position);
        } else {
            mpz_clrbit(expected.get(), position);
        }
        if (mpz_sgn(a.get()) < 0) {
            mpz_neg(expected.get(), expected.get());
        }
        ASSERT_TRUE(Same(changed, expected)) << n;
    }
}

TEST(BigIntegerOracle, MultiplicationAndSquares) {
    OperandSource source(104);
    for (int n = 0; n < kCases; ++n) {
        const Mpz a = source.Signed(source.Bits());
        // Often far apart in size, for the unbalanced product.
        const Mpz b = source.Signed(source.Below(3) == 0 ? source.Below(64) : source.Bits());
        const CBigInteger x = Operand(source, a);
        const CBigInteger y = Operand(source, b);
        Mpz expected;
        mpz_mul(expected.get(), a.get(), b.get());
        ASSERT_TRUE(Same(x * y, expected)) << n;
        CBigInteger product = x;
        product *= y;
        ASSERT_TRUE(Same(product, expected)) << n;
        mpz_mul(expected.get(), a.get(), a.get());
        ASSERT_TRUE(Same(Squared(x), expected)) << n;
        // Multiplying an object by itself must agree with Squared.
        ASSERT_TRUE(Same(x * x, expected)) << n;
    }
}

TEST(BigIntegerOracle, DivisionByBigIntegers) {
    OperandSource source(105);
    for (int n = 0; n < kCases; ++n) {
        const Mpz a = source.Signed(source.Bits());
        // A third of the divisors are requested short, so that long quotients are common.
        Mpz d = source.Signed(source.Below(3) == 0 ? source.Below(100) : source.Bits());
        if (source.Below(6) == 0) {
            // The top two divisor words all ones: the estimating divisor wraps to 2^64.
            Mpz ones;
            mpz_ui_pow_ui(ones.get(), 2, 64);
            mpz_sub_ui(ones.get(), ones.get(), 1);
            // Moves the 64 ones up by 0 to 5 whole words; the next line fills in random low bits.
            mpz_mul_2exp(ones.get(), ones.get(), 32 * source.Below(6));
            mpz_ior(d.get(), ones.get(), source.Magnitude(32 * source.Below(5)).get());
        }
        // A zero divisor would make the library throw and GMP abort, so it is replaced.
        if (mpz_sgn(d.get()) == 0) {
            mpz_set_si(d.get(), -3);
        }
        const CBigInteger x = Operand(source, a);
        const CBigInteger y = Operand(source, d);
        Mpz q;
        Mpz r;
        EuclideanDivision(q, r, a, d);
        CBigInteger remainder;
        CBigInteger quotient;
        DivMod(remainder, quotient, x, y);
        ASSERT_TRUE(Same(quotient, q)) << n << " a " << Hex(a.get()) << " d " << Hex(d.get());
        ASSERT_TRUE(Same(remainder, r)) << n << " a " << Hex(a.get()) << " d " << Hex(d.get());
        ASSERT_TRUE(Same(x / y, q)) << n;
        ASSERT_TRUE(Same(x % y, r)) << n;
        CBigInteger reduced = x;
        reduced %= y;
        ASSERT_TRUE(Same(reduced, r)) << n;
        // The outputs may be the inputs.
        CBigInteger aliased = x;
        CBigInteger other = y;
        // The dividend doubles as the remainder output and the divisor as the quotient output, so
        // neither may be overwritten while it is still needed.
        DivMod(aliased, other, aliased, other);
        ASSERT_TRUE(Same(aliased, r)) << n;
        ASSERT_TRUE(Same(other, q)) << n;
    }
}

TEST(BigIntegerOracle, DivisionByPowersOfTwoAndWords) {
    OperandSource source(106);
    for (int n = 0; n < kCases; ++n) {
        const Mpz a = source.Signed(source.Bits());
        const CBigInteger x = Operand(source, a);
        // A third of the exponents are multiples of 32, where the split falls on a word boundary.
        // An exponent of 0 is among them: the quotient is then a and the remainder 0.
        const std::size_t k = source.Below(3) == 0 ? 32 * source.Below(10) : source.Below(300);
        Mpz q;
        Mpz r;
        // The divisor 2^k is positive, so floor rounding already gives the remainder in [0, 2^k).
        mpz_fdiv_q_2exp(q.get(), a.get(), k);
        mpz_fdiv_r_2exp(r.get(), a.get(), k);
        CBigInteger remainder;
        CBigInteger quotient;
        DivModPowerOf2(remainder, quotient, x, k);
        ASSERT_TRUE(Same(quotient, q)) << n << " k " << k;
        ASSERT_TRUE(Same(remainder, r)) << n << " k " << k;

        // Holds powers of two, small odd divisors and the largest word. The index below is drawn
        // from Below(10), so that number must follow the length of this table.
        static const Word kSpecial[] = {1, 2, 3, 4, 5, 7, 8, 0x80000000u, 0xFFFFFFFFu, 0x10000};
        const Word d = source.Below(2) == 0
                           ? kSpecial[source.Below(10)]
                           : std::max<Word>(1, source.NextWord() >> source.Below(32));
        mpz_fdiv_q_ui(q.get(), a.get(), d);
        const unsigned long expectedRemainder = mpz_fdiv_ui(a.get(), d);
        Word wordRemainder = 0;
        // The quotient still holds the result of the previous division, which must be replaced
        // completely.
        DivModWord(wordRemainder, quotient, x, d);
        ASSERT_TRUE(Same(quotient, q)) << n << " d " << d;
        ASSERT_EQ(wordRemainder, expectedRemainder) << n << " d " << d;
        ASSERT_TRUE(Same(DividedByWord(x, d), q)) << n;
        ASSERT_EQ(ModWord(x, d), expectedRemainder) << n << " d " << d;
        ASSERT_EQ(x % d, expectedRemainder) << n;
    }
}

TEST(BigIntegerOracle, HexadecimalText) {
    OperandSource source(107);
    // None of these characters is a hexadecimal digit. The '-' counts as a sign only when it comes
    // first in the text.
    const std::string noise = " xhg-+_.,:zZ";
    for (int n = 0; n < kCases; ++n) {
        const Mpz a = source.Signed(source.Bits(1024));
        const std::string digits = Hex(a.get());
        // Mixed letter case and characters that are skipped.
        std::string text;
        std::string clean;
        for (char c : digits) {
            if (c == '-') {
                // The sign is left out here and put in front again after the noise has been mixed
                // in.
                continue;
            }
            if (source.Below(8) == 0) {
                text += noise[source.Below(static_cast<std::uint32_t>(noise.size()))];
            }
            const char shown = source.Below(2) == 0 ? static_cast<char>(std::toupper(c)) : c;
            text += shown;
            clean += c;
        }
        if (mpz_sgn(a.get()) < 0) {
            text = "-" + text;
        }
        Mpz expected;
        // GMP gets the digits without the noise, which it would reject.
        mpz_set_str(expected.get(), clean.c_str(), 16);
        // The sign is taken from the text and not from a, because noise may have put a '-' in
        // front of a non-negative number. Two leading '-' characters still negate once.
        if (text[0] == '-') {
            mpz_neg(expected.get(), expected.get());
        }
        ASSERT_TRUE(Same(CBigInteger(text.c_str()), expected)) << n << " " << text;
    }
}

}  // namespace
