// CBigInteger: multiplication, division by big integers, powers of two and words, and the
// hexadecimal text form (built on multiplication).
#include <stdexcept>
#include <vector>

#include "util_lib/big_integer.h"
#include "util_lib/word_divide.h"
#include "util_lib/word_multiply.h"

namespace util_lib {

namespace {

std::size_t EvenUsedWords(const CBigInteger& value) {
    const std::size_t used = value.UsedWords();
    return used + used % 2;
}

void RefuseZeroDivisor(bool zero) {
    if (zero) {
        throw std::domain_error("division by zero");
    }
}

// Zero passes this test too, so callers refuse a zero divisor first.
bool IsPowerOfTwo(Word d) {
    return (d & (d - 1)) == 0;
}

// The floor rule for a negative dividend: the quotient one lower, the remainder d - r.
void FloorNegative(CBigInteger& quotient, CBigInteger& remainder, const CBigInteger& d) {
    // Expects the quotient and remainder of the magnitudes, and d positive. For -7 by 2 these are
    // 3 and 1: the quotient becomes -3, then -4, and the remainder 2 - 1 = 1. An exact division
    // such as -6 by 2 only changes sign.
    quotient.Negate();
    if (remainder.NotZero()) {
        --quotient;
        remainder = d - remainder;
    }
}

}  // namespace

CBigInteger Multiply(const CBigInteger& a, const CBigInteger& b) {
    // Sizes come from the used words, not the allocated ones, so a small value in large storage is
    // multiplied as a small one.
    const std::size_t aSize = RoundedWordCount(a.UsedWords());
    const std::size_t bSize = RoundedWordCount(b.UsedWords());
    CBigInteger product;
    // The product needs at most aSize + bSize words; sizes 2 and 4 give 6, rounded to 8. The words
    // above the product stay zero from the clearing.
    product.AllocateCleared(RoundedWordCount(aSize + bSize));
    std::vector<Word> workspace(aSize + bSize);
    UnbalancedMultiply(product.Words(), workspace.data(), a.Words(), aSize, b.Words(), bSize);
    // Negate ignores zero, so 0 times a negative number stays positive zero.
    if (a.IsNegative() != b.IsNegative()) {
        product.Negate();
    }
    return product;
}

CBigInteger operator*(const CBigInteger& a, const CBigInteger& b) {
    return Multiply(a, b);
}

CBigInteger Squared(const CBigInteger& a) {
    return Multiply(a, a);
}

// The product is finished in a separate object before the assignment, so a value can be multiplied
// by itself.
CBigInteger& CBigInteger::operator*=(const CBigInteger& b) {
    *this = Multiply(*this, b);
    return *this;
}

void DivMod(CBigInteger& remainder, CBigInteger& quotient, const CBigInteger& a,
            const CBigInteger& d) {
    RefuseZeroDivisor(d.IsZero());
    CBigInteger r;
    CBigInteger q;
    // A dividend smaller than the divisor is its own remainder with quotient zero. Taking this
    // case out first also guarantees aSize >= bSize below, where the unsigned subtraction would
    // otherwise wrap.
    if (a.CompareMagnitude(d) < 0) {
        r = a.Abs();
    } else {
        const std::size_t aSize = EvenUsedWords(a);
        const std::size_t bSize = EvenUsedWords(d);
        r.AllocateCleared(RoundedWordCount(bSize));
        q.AllocateCleared(RoundedWordCount(aSize - bSize + 2));
        std::vector<Word> workspace(aSize + 2 * bSize + 4);
        DivideWords(r.Words(), q.Words(), workspace.data(), a.Words(), aSize, d.Words(), bSize);
    }
    // The magnitudes are divided first and the signs applied afterwards, the dividend's before the
    // divisor's. For -7 by -2, 3 remainder 1 becomes -4 remainder 1, then 4 remainder 1. For -1 by
    // 5, 0 remainder 1 becomes -1 remainder 4.
    if (a.IsNegative()) {
        FloorNegative(q, r, d.Abs());
    }
    if (d.IsNegative()) {
        q.Negate();
    }
    // The outputs are written only after the last use of a and d, which is what lets them be the
    // same objects.
    remainder = std::move(r);
    quotient = std::move(q);
}

CBigInteger operator/(const CBigInteger& a, const CBigInteger& d) {
    CBigInteger remainder;
    CBigInteger quotient;
    DivMod(remainder, quotient, a, d);
    return quotient;
}

CBigInteger operator%(const CBigInteger& a, const CBigInteger& d) {
    CBigInteger remainder;
    CBigInteger quotient;
    DivMod(remainder, quotient, a, d);
    return remainder;
}

CBigInteger& CBigInteger::operator%=(const CBigInteger& d) {
    *this = *this % d;
    return *this;
}

void DivModPowerOf2(CBigInteger& remainder, CBigInteger& quotient, const CBigInteger& a,
                    std::size_t n) {
    CBigInteger q(a);
    q >>= n;
    CBigInteger r;
    // The remainder lies in the lowest w words. When a has fewer used words than that, its whole
    // magnitude is below 2^n and is copied as it is.
    const std::size_t w = (n + 31) / 32;
    const std::size_t used = a.UsedWords();
    if (w > used) {
        r.Resize(RoundedWordCount(used));
        CopyWords(r.Words(), a.Words(), used);
    } else {
        r.Resize(RoundedWordCount(w));
        CopyWords(r.Words(), a.Words(), w);
        // Resize does not promise cleared words, so those above the copied ones are set to zero
        // here.
        SetWords(r.Words() + w, 0, r.AllocatedWords() - w);
        // Only the low n % 32 bits of the top copied word belong to the remainder: n = 35 copies 2
        // words and masks the second with 7. With n = 0 no word is copied, and this test keeps w -
        // 1 from being used as an index.
        if (n % 32 != 0) {
            r.Words()[w - 1] &= (Word{1} << (n % 32)) - 1;
        }
    }
    // q is the truncated quotient with a's sign: for a negative a the floor is one lower.
    if (a.IsNegative() && r.NotZero()) {
        // For -5 by 4 the shift gives -1 and the low bits 1; the floor is -2 with remainder 4 - 1
        // = 3.
        --q;
        r = CBigInteger::Power2(n) - r;
    }
    remainder = std::move(r);
    quotient = std::move(q);
}

void DivModWord(Word& remainder, CBigInteger& quotient, const CBigInteger& a, Word d) {
    RefuseZeroDivisor(d == 0);
    const std::size_t used = a.UsedWords();
    CBigInteger q;
    Word r = 0;
    if (IsPowerOfTwo(d)) {
        q = a.Abs();
        // The exponent is the bit length less one: d = 8 has length 4, so the quotient is a shift
        // by 3 and the remainder the low bits under mask 7.
        q >>= WordBitLength(d) - 1;
        r = (used == 0 ? 0 : a.Words()[0]) & (d - 1);
    } else {
        q.AllocateCleared(RoundedWordCount(used));
        // Long division from the top word down. Each remainder is below d, so the next double word
        // divided by d gives a quotient that fits one word.
        for (std::size_t i = used; i-- > 0;) {
            const WordDivision step = DivideDoubleByWord(MakeDoubleWord(r, a.Words()[i]), d);
            q.Words()[i] = step.quotient;
            r = step.remainder;
        }
    }
    // One rule for every path: a negative dividend rounds the quotient down.
    if (a.IsNegative()) {
        q.Negate();
        // -7 by 3 starts as 2 remainder 1, is negated to -2, and ends as -3 remainder 2.
        if (r != 0) {
            --q;
            r = d - r;
        }
    }
    remainder = r;
    quotient = std::move(q);
}

CBigInteger DividedByWord(const CBigInteger& a, Word d) {
    Word remainder = 0;
    CBigInteger quotient;
    DivModWord(remainder, quotient, a, d);
    return quotient;
}

// Gives the same remainder as DivModWord without building a quotient.
Word ModWord(const CBigInteger& a, Word d) {
    RefuseZeroDivisor(d == 0);
    const std::size_t used = a.UsedWords();
    Word r = 0;
    if (IsPowerOfTwo(d)) {
        r = (used == 0 ? 0 : a.Words()[0]) & (d - 1);
    } else if (d <= 5) {
        // 2^32 leaves 1 modulo 3 and modulo 5: the sum of the words has the same remainder.
        DoubleWord sum = 0;
        // With powers of two handled above, only 3 and 5 get here. The value 2^32 + 1 has words 1
        // and 1, whose sum 2 is its remainder modulo 3.
        for (std::size_t i = 0; i < used; ++i) {
            sum += a.Words()[i];
        }
        r = static_cast<Word>(sum % d);
    } else {
        // Carries the remainder down from the top word as DivModWord does, dropping the quotient
        // words.
        for (std::size_t i = used; i-- > 0;) {
            r = DivideDoubleByWord(MakeDoubleWord(r, a.Words()[i]), d).remainder;
        }
    }
    if (a.IsNegative() && r != 0) {
        r = d - r;
    }
    return r;
}

Word operator%(const CBigInteger& a, Word d) {
    return ModWord(a, d);
}

CBigInteger::CBigInteger(const char* text) : m_Words(2, 0) {
    if (text == nullptr) {
        throw std::invalid_argument("null text");
    }
    // Every text is read in base 16: digits are collected four bits at a time from the last.
    std::vector<Word> digits;
    // Skipped characters leave no gap: "0x1F" collects 0, 1 and F and reads as 31.
    for (const char* c = text; *c != '\0'; ++c) {
        int digit = -1;
        if (*c >= '0' && *c <= '9') {
            digit = *c - '0';
        } else if (*c >= 'a' && *c <= 'f') {
            digit = *c - 'a' + 10;
        } else if (*c >= 'A' && *c <= 'F') {
            digit = *c - 'A' + 10;
        }
        if (digit >= 0) {
            digits.push_back(static_cast<Word>(digit));
        }
    }
    // Eight digits fill a word, and the last digit is the lowest. In "1ABCDEF01" the first digit
    // has position 8, so it goes to the bottom of word 1, while the other eight make word 0,
    // ABCDEF01.
    std::vector<Word> words((digits.size() + 7) / 8, 0);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        const std::size_t position = digits.size() - 1 - i;
        words[position / 8] |= digits[i] << (4 * (position % 8));
    }
    // Only the very first character can negate; a '-' after a space or digit is skipped like other
    // non-digits.
    AssignWords(words.data(), words.size(), false, text[0] == '-' ? 1 : 0);
}

}  // namespace util_lib
