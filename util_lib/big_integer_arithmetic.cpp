// CBigInteger: bits, signs, increment and decrement, addition, subtraction and shifts.
#include <algorithm>

#include "util_lib/big_integer.h"

namespace util_lib {

namespace {

// Rounds up to whole words: 0 bits need none, 32 need one and 33 need two.
std::size_t WordsForBits(std::size_t bits) {
    return (bits + 31) / 32;
}

// An odd count goes up by one, so 3 used words count as 4. The extra word is there to read because
// rounded allocation sizes are even.
std::size_t EvenUsedWords(const CBigInteger& value) {
    const std::size_t used = value.UsedWords();
    return used + used % 2;
}

// |value| + 1, the allocation doubled when the carry runs out of the top word.
void IncrementMagnitude(CBigInteger& value) {
    const std::size_t size = value.AllocatedWords();
    // A carry out means every word wrapped to zero, so the new value is a single 1 just above the
    // old top. Two words of FFFFFFFF become four words 0, 0, 1, 0, and doubling keeps the size a
    // rounded one.
    if (IncrementWords(value.Words(), size, 1) != 0) {
        value.GrowCleared(2 * size);
        value.Words()[size] = 1;
    }
}

// sum := |a| + |b|, sign 0; sum is sized to the larger allocated size first.
void AddMagnitudes(CBigInteger& sum, const CBigInteger& a, const CBigInteger& b) {
    const CBigInteger& longer = a.AllocatedWords() >= b.AllocatedWords() ? a : b;
    const CBigInteger& shorter = &longer == &a ? b : a;
    const std::size_t size = longer.AllocatedWords();
    const std::size_t common = shorter.AllocatedWords();
    // The sum is built in a local and moved out last, so sum may be the same object as a or b.
    CBigInteger result;
    result.AllocateCleared(size);
    Word carry = AddWords(result.Words(), longer.Words(), shorter.Words(), common);
    CopyWords(result.Words() + common, longer.Words() + common, size - common);
    // The carry from the common words ripples through the copied upper words. Only a carry that
    // leaves the top of the larger operand makes the result grow.
    carry = IncrementWords(result.Words() + common, size - common, carry);
    if (carry != 0) {
        result.GrowCleared(2 * size);
        result.Words()[size] = 1;
    }
    sum = std::move(result);
}

// diff := |a| - |b| with its sign.
void SubtractMagnitudes(CBigInteger& diff, const CBigInteger& a, const CBigInteger& b) {
    const std::size_t ua = EvenUsedWords(a);
    const std::size_t ub = EvenUsedWords(b);
    CBigInteger result;
    result.AllocateCleared(std::max(a.AllocatedWords(), b.AllocatedWords()));
    std::uint32_t sign = 0;
    // Equal even counts do not settle which magnitude is larger, so the words are compared. The
    // smaller is then taken from the larger, and the sign records a swap: |3| - |5| is stored as 2
    // with sign 1.
    if (ua == ub) {
        if (CompareWords(a.Words(), b.Words(), ua) >= 0) {
            SubtractWords(result.Words(), a.Words(), b.Words(), ua);
        } else {
            SubtractWords(result.Words(), b.Words(), a.Words(), ua);
            sign = 1;
        }
    } else {
        const bool bLonger = ub > ua;
        const CBigInteger& longer = bLonger ? b : a;
        const CBigInteger& shorter = bLonger ? a : b;
        const std::size_t common = std::min(ua, ub);
        const std::size_t size = std::max(ua, ub);
        // The operand with more used words is the larger one, so the borrow from the common part
        // is absorbed by its upper words and cannot run off the top.
        const Word borrow = SubtractWords(result.Words(), longer.Words(), shorter.Words(), common);
        CopyWords(result.Words() + common, longer.Words() + common, size - common);
        DecrementWords(result.Words() + common, size - common, borrow);
        sign = bLonger ? 1 : 0;
    }
    // Equal magnitudes give zero, which must not keep a negative sign.
    result.SetSign(result.IsZero() ? 0 : sign);
    diff = std::move(result);
}

// a + b, or a - b with negateB: like signs add magnitudes, unlike signs subtract them.
CBigInteger AddSigned(const CBigInteger& a, const CBigInteger& b, bool negateB) {
    // Subtraction is addition with b's sign flipped. 3 - 5 has unlike signs and becomes |3| - |5|
    // = -2; -3 + 5 swaps the operands and becomes |5| - |3| = 2.
    const bool bNegative = b.IsNegative() != negateB;
    CBigInteger result;
    if (a.IsNegative() == bNegative) {
        AddMagnitudes(result, a, b);
        if (a.IsNegative()) {
            result.Negate();
        }
    } else if (a.NotNegative()) {
        SubtractMagnitudes(result, a, b);
    } else {
        SubtractMagnitudes(result, b, a);
    }
    return result;
}

}  // namespace

void CBigInteger::PutBit(std::size_t i, bool v) {
    if (v) {
        // Setting a bit may need new words: bit 64 needs 65 bits, so 3 words, rounded to 4, and
        // lands in bit 0 of word 2. Clearing a bit beyond the allocation changes nothing, since it
        // already reads as zero.
        GrowCleared(RoundedWordCount(WordsForBits(i + 1)));
        m_Words[i / 32] |= Word{1} << (i % 32);
    } else if (i / 32 < m_Words.size()) {
        m_Words[i / 32] &= ~(Word{1} << (i % 32));
        if (IsZero()) {
            m_Sign = 0;
        }
    }
}

// Zero is left alone so that it stays positive; callers can negate a result without testing it
// first.
void CBigInteger::Negate() {
    if (!IsZero()) {
        m_Sign ^= 1;
    }
}

CBigInteger CBigInteger::operator-() const {
    CBigInteger copy(*this);
    copy.Negate();
    return copy;
}

CBigInteger CBigInteger::Abs() const {
    CBigInteger copy(*this);
    copy.m_Sign = 0;
    return copy;
}

CBigInteger& CBigInteger::operator++() {
    if (m_Sign == 0) {
        IncrementMagnitude(*this);
    } else {
        // A negative value moves towards zero, so its magnitude shrinks. It is at least 1 here, so
        // no borrow is lost, and -1 becomes positive zero.
        DecrementWords(m_Words.data(), m_Words.size(), 1);
        if (IsZero()) {
            m_Sign = 0;
        }
    }
    return *this;
}

CBigInteger& CBigInteger::operator--() {
    if (m_Sign == 1) {
        // Below zero the magnitude grows. Zero itself turns into magnitude 1 with a negative sign,
        // because its words cannot be decremented.
        IncrementMagnitude(*this);
    } else if (IsZero()) {
        m_Words[0] = 1;
        m_Sign = 1;
    } else {
        DecrementWords(m_Words.data(), m_Words.size(), 1);
    }
    return *this;
}

CBigInteger operator+(const CBigInteger& a, const CBigInteger& b) {
    return AddSigned(a, b, false);
}

CBigInteger operator-(const CBigInteger& a, const CBigInteger& b) {
    return AddSigned(a, b, true);
}

// The sum is complete before the assignment, so b may be this same object.
CBigInteger& CBigInteger::operator+=(const CBigInteger& b) {
    *this = *this + b;
    return *this;
}

CBigInteger& CBigInteger::operator-=(const CBigInteger& b) {
    *this = *this - b;
    return *this;
}

CBigInteger& CBigInteger::operator<<=(std::size_t n) {
    // Room is made before any word moves, or the top bits would be lost: one used word shifted by
    // 33 needs up to 1 + 2 words, rounded to 4. Whole words move first, then the remaining 0 to 31
    // bits.
    GrowCleared(RoundedWordCount(UsedWords() + WordsForBits(n)));
    ShiftUpWords(m_Words.data(), m_Words.size(), n / 32);
    ShiftLeftBits(m_Words.data(), m_Words.size(), static_cast<unsigned>(n % 32));
    return *this;
}

CBigInteger& CBigInteger::operator>>=(std::size_t n) {
    // The magnitude is shifted, not floored: -5 shifted by 1 gives -2. Callers that want the floor
    // have to correct the result, as DivModPowerOf2 does.
    ShiftDownWords(m_Words.data(), m_Words.size(), n / 32);
    ShiftRightBits(m_Words.data(), m_Words.size(), static_cast<unsigned>(n % 32));
    if (IsZero()) {
        m_Sign = 0;
    }
    return *this;
}

}  // namespace util_lib
