// CBigInteger: an arbitrary-precision signed integer, a sign and a magnitude of 32-bit words
// (least significant first) on the heap. Allocated sizes are always rounded word counts
// (RoundedWordCount), so the multiplication routines see even, balanced sizes. Zero is held
// with a positive sign.
//
// Division follows one rule everywhere: the remainder lies in [0, |d|), so -7 / 2 gives -4
// remainder 1, 7 / -2 gives -3 remainder 1 and -7 / -2 gives 4 remainder 1. Every division
// by zero throws std::domain_error. Heap exhaustion throws std::bad_alloc.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "util_lib/word_array.h"

namespace util_lib {

class CIsaacRandom;

// 2, 2, 2, 4, 4, 8, 8, 8, 8 for n = 0..8; 16 for 9..16; 32 for 17..32; above that the smallest
// power of two not below n.
std::size_t RoundedWordCount(std::size_t n);
// The bit length of one word (0 for 0).
unsigned WordBitLength(Word w);

class CBigInteger {
public:
    CBigInteger();  // zero
    CBigInteger(const CBigInteger& other);
    CBigInteger(CBigInteger&& other) noexcept;
    CBigInteger(std::int32_t value);  // NOLINT: plain numbers stand for big integers freely
    // A word converted silently would turn values from 2^31 up negative: say which is meant.
    CBigInteger(std::uint32_t value) = delete;
    // The 64-bit magnitude high:low with sign (0 positive, 1 negative).
    CBigInteger(std::uint32_t sign, Word high, Word low);
    // value in word 0 of RoundedWordCount(length) words.
    CBigInteger(Word value, std::size_t length);
    // Hexadecimal text: every digit 0-9, a-f, A-F counts, every other character is skipped; a
    // leading '-' negates. An empty text gives zero; a null pointer throws
    // std::invalid_argument.
    explicit CBigInteger(const char* text);
    ~CBigInteger() = default;

    static CBigInteger Power2(std::size_t e);
    static CBigInteger Zero();
    static CBigInteger One();

    CBigInteger& operator=(const CBigInteger& other);
    CBigInteger& operator=(CBigInteger&& other) noexcept;
    // The value of `count` words (their bytes reversed each with reverseBytes) and sign; no
    // effect when the words are the value's own.
    void AssignWords(const Word* words, std::size_t count, bool reverseBytes, std::uint32_t sign);
    void Swap(CBigInteger& other) noexcept;

    // Storage steps. AllocateCleared: count zero words (a count of 0 changes nothing);
    // GrowCleared: more zero words on top, never fewer; Resize: count words, the new ones not
    // cleared (zero here); Release: no words at all.
    void AllocateCleared(std::size_t count);
    void GrowCleared(std::size_t count);
    void Resize(std::size_t count);
    void Release();
    // The words and the sign for the library's own routines, which keep zero positive.
    std::size_t AllocatedWords() const { return m_Words.size(); }
    const Word* Words() const { return m_Words.data(); }
    Word* Words() { return m_Words.data(); }
    void SetSign(std::uint32_t sign) { m_Sign = sign; }

    std::size_t UsedWords() const;
    std::size_t UsedBytes() const;
    std::size_t UsedBits() const;
    bool TestBit(std::size_t i) const;
    std::uint8_t ByteAt(std::size_t i) const;
    // Bits i .. i+n-1 (n <= 32), bit i lowest.
    Word BitField(std::size_t i, unsigned n) const;
    bool IsZero() const;
    bool NotZero() const { return !IsZero(); }
    bool IsNegative() const { return m_Sign == 1; }
    bool NotNegative() const { return m_Sign == 0; }
    bool IsPositive() const { return m_Sign == 0 && !IsZero(); }
    bool IsEven() const { return !TestBit(0); }
    bool IsUnitMagnitude() const;
    bool FitsInLong() const;
    std::int32_t ToLong() const;  // -1 when the value does not fit
    bool ParityResidueTest() const;
    int CompareMagnitude(const CBigInteger& b) const;
    int Compare(const CBigInteger& b) const;

    void PutBit(std::size_t i, bool v);
    void Negate();
    CBigInteger operator-() const;
    CBigInteger Abs() const;
    CBigInteger& operator++();
    CBigInteger& operator--();
    CBigInteger& operator+=(const CBigInteger& b);
    CBigInteger& operator-=(const CBigInteger& b);
    CBigInteger& operator*=(const CBigInteger& b);
    CBigInteger& operator%=(const CBigInteger& d);
    CBigInteger& operator<<=(std::size_t n);
    // Truncates the magnitude; a negative value that becomes zero becomes positive zero.
    CBigInteger& operator>>=(std::size_t n);

    // The value becomes a random number in [min, max], words drawn from the generator. An
    // empty range (max below min, or below zero) throws std::invalid_argument.
    void RandomInRange(CIsaacRandom& generator, const CBigInteger& min, const CBigInteger& max);
    // kind 0: a random odd value in [min, max]; kind 1: a random probable prime in [min, max].
    // False for an empty range, an odd value pushed above max, a range without a probable
    // prime, or another kind.
    bool GenerateRandomValue(CIsaacRandom& generator, const CBigInteger& min,
                             const CBigInteger& max, int kind);

private:
    std::vector<Word> m_Words;  // the magnitude; size() is the allocated rounded word count
    std::uint32_t m_Sign = 0;   // 0 positive, 1 negative
};

bool operator==(const CBigInteger& a, const CBigInteger& b);
bool operator!=(const CBigInteger& a, const CBigInteger& b);
bool operator<(const CBigInteger& a, const CBigInteger& b);
bool operator<=(const CBigInteger& a, const CBigInteger& b);
bool operator>(const CBigInteger& a, const CBigInteger& b);
bool operator>=(const CBigInteger& a, const CBigInteger& b);

CBigInteger operator+(const CBigInteger& a, const CBigInteger& b);
CBigInteger operator-(const CBigInteger& a, const CBigInteger& b);

// Multiplication and division.
CBigInteger Multiply(const CBigInteger& a, const CBigInteger& b);
CBigInteger operator*(const CBigInteger& a, const CBigInteger& b);
CBigInteger Squared(const CBigInteger& a);
// Quotient and remainder of a by d, the remainder in [0, |d|). Throws std::domain_error when d
// is zero. The outputs may be the inputs.
void DivMod(CBigInteger& remainder, CBigInteger& quotient, const CBigInteger& a,
            const CBigInteger& d);
CBigInteger operator/(const CBigInteger& a, const CBigInteger& d);
CBigInteger operator%(const CBigInteger& a, const CBigInteger& d);
// Division by 2^n, the remainder in [0, 2^n).
void DivModPowerOf2(CBigInteger& remainder, CBigInteger& quotient, const CBigInteger& a,
                    std::size_t n);
// Division by one word, the remainder in [0, d). Throws std::domain_error when d is zero.
void DivModWord(Word& remainder, CBigInteger& quotient, const CBigInteger& a, Word d);
CBigInteger DividedByWord(const CBigInteger& a, Word d);
Word ModWord(const CBigInteger& a, Word d);
Word operator%(const CBigInteger& a, Word d);

}  // namespace util_lib
