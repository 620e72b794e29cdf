// CBigInteger: construction, storage and the queries that do not change the value.
#include "util_lib/big_integer.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace util_lib {

// Storage sizes are powers of two with a minimum of 2: 0 gives 2, 5 gives 8 and 9 gives 16.
std::size_t RoundedWordCount(std::size_t n) {
    if (n <= 2) {
        return 2;
    }
    if (n <= 4) {
        return 4;
    }
    if (n <= 8) {
        return 8;
    }
    return std::bit_ceil(n);
}

// Returns the position of the highest set bit plus one, and 0 for zero. For w = 5 the high bound
// drops to 16, 8 and 4, then 5 >> 2 is nonzero and low becomes 3, and 5 >> 3 is zero, so the
// result is 3.
unsigned WordBitLength(Word w) {
    // Binary search over 0..32.
    unsigned low = 0;
    unsigned high = 32;
    while (low < high) {
        const unsigned middle = (low + high) / 2;
        if ((DoubleWord{w} >> middle) != 0) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low;
}

CBigInteger::CBigInteger() : m_Words(2, 0) {}

// Sized by the words in use, so spare high words of the source are not carried over.
CBigInteger::CBigInteger(const CBigInteger& other)
    : m_Words(RoundedWordCount(other.UsedWords()), 0), m_Sign(other.m_Sign) {
    std::copy_n(other.m_Words.begin(), other.UsedWords(), m_Words.begin());
}

CBigInteger::CBigInteger(CBigInteger&& other) noexcept
    : m_Words(std::move(other.m_Words)), m_Sign(other.m_Sign) {
    // The source is left as an ordinary zero with two words and can be used again.
    other.m_Words.assign(2, 0);
    other.m_Sign = 0;
}

CBigInteger::CBigInteger(std::int32_t value) : m_Words(2, 0) {
    if (value < 0) {
        m_Sign = 1;
        // Negating in unsigned arithmetic also covers the smallest value: -2147483648 becomes the
        // magnitude 0x80000000, which a signed negation could not represent.
        m_Words[0] = 0u - static_cast<Word>(value);
    } else {
        m_Words[0] = static_cast<Word>(value);
    }
}

// Words are stored least significant first. Zero drops any sign passed in, because Compare looks
// at the signs first and would tell a negative zero from a plain one.
CBigInteger::CBigInteger(std::uint32_t sign, Word high, Word low)
    : m_Words{low, high}, m_Sign(sign) {
    if (IsZero()) {
        m_Sign = 0;
    }
}

CBigInteger::CBigInteger(Word value, std::size_t length) : m_Words(RoundedWordCount(length), 0) {
    m_Words[0] = value;
}

CBigInteger CBigInteger::Power2(std::size_t e) {
    CBigInteger value;
    value.PutBit(e, true);
    return value;
}

CBigInteger CBigInteger::Zero() {
    return CBigInteger();
}

CBigInteger CBigInteger::One() {
    return CBigInteger(1);
}

CBigInteger& CBigInteger::operator=(const CBigInteger& other) {
    // Without this test a self-assignment would clear its own words before copying them.
    if (this != &other) {
        const std::size_t used = other.UsedWords();
        AllocateCleared(RoundedWordCount(used));
        std::copy_n(other.m_Words.begin(), used, m_Words.begin());
        m_Sign = other.m_Sign;
    }
    return *this;
}

CBigInteger& CBigInteger::operator=(CBigInteger&& other) noexcept {
    if (this != &other) {
        // A swap, so other ends up with the former value of this object rather than with zero.
        m_Words.swap(other.m_Words);
        std::swap(m_Sign, other.m_Sign);
    }
    return *this;
}

void CBigInteger::AssignWords(const Word* words, std::size_t count, bool reverseBytes,
                              std::uint32_t sign) {
    if (words == m_Words.data()) {
        return;
    }
    const std::size_t used = SignificantWords(words, count);
    // The copy is finished before the old storage is given up, so words may point into the middle
    // of this number's own buffer.
    std::vector<Word> copy(RoundedWordCount(used), 0);
    CopyWords(copy.data(), words, used, reverseBytes);
    m_Words.swap(copy);
    m_Sign = sign;
    if (IsZero()) {
        m_Sign = 0;
    }
}

void CBigInteger::Swap(CBigInteger& other) noexcept {
    m_Words.swap(other.m_Words);
    std::swap(m_Sign, other.m_Sign);
}

// A count of 0 leaves the words as they are; any other count discards the value but not the sign.
void CBigInteger::AllocateCleared(std::size_t count) {
    if (count != 0) {
        m_Words.assign(count, 0);
    }
}

// Never shrinks and keeps the value, unlike Resize, which cuts off high words when count is
// smaller.
void CBigInteger::GrowCleared(std::size_t count) {
    if (count > m_Words.size()) {
        m_Words.resize(count, 0);
    }
}

void CBigInteger::Resize(std::size_t count) {
    m_Words.resize(count, 0);
}

// Leaves no words at all, fewer than the two a new number has. Code that reads m_Words[0] must
// therefore check for empty storage, as FitsInLong and ToLong do.
void CBigInteger::Release() {
    m_Words.clear();
    m_Words.shrink_to_fit();
}

std::size_t CBigInteger::UsedWords() const {
    return SignificantWords(m_Words.data(), m_Words.size());
}

std::size_t CBigInteger::UsedBytes() const {
    const std::size_t words = UsedWords();
    if (words == 0) {
        return 0;
    }
    // Full lower words count 4 bytes each and the top word only the bytes it needs: 0x1FF has 9
    // bits, so (9 + 7) / 8 gives 2.
    return 4 * (words - 1) + (WordBitLength(m_Words[words - 1]) + 7) / 8;
}

std::size_t CBigInteger::UsedBits() const {
    const std::size_t words = UsedWords();
    if (words == 0) {
        return 0;
    }
    return 32 * (words - 1) + WordBitLength(m_Words[words - 1]);
}

// Bits beyond the storage read as 0, so callers such as BitField need no range check of their own.
bool CBigInteger::TestBit(std::size_t i) const {
    return i / 32 < m_Words.size() && (m_Words[i / 32] >> (i % 32) & 1) != 0;
}

std::uint8_t CBigInteger::ByteAt(std::size_t i) const {
    return i / 4 < m_Words.size() ? static_cast<std::uint8_t>(m_Words[i / 4] >> (8 * (i % 4))) : 0;
}

// Bit i becomes bit 0 of the result, and at most 32 bits are taken. The field may cross a word
// boundary: i = 30 with n = 4 takes two bits from word 0 and two from word 1.
Word CBigInteger::BitField(std::size_t i, unsigned n) const {
    Word field = 0;
    for (unsigned k = 0; k < n && k < 32; ++k) {
        if (TestBit(i + k)) {
            field |= Word{1} << k;
        }
    }
    return field;
}

bool CBigInteger::IsZero() const {
    return UsedWords() == 0;
}

bool CBigInteger::IsUnitMagnitude() const {
    return UsedWords() == 1 && m_Words[0] == 1;
}

bool CBigInteger::FitsInLong() const {
    if (UsedBytes() > 4) {
        return false;
    }
    const Word low = m_Words.empty() ? 0 : m_Words[0];
    // The negative range reaches one further: magnitude 0x80000000 fits only with the sign set. A
    // negative sign with magnitude 0 is rejected.
    return m_Sign == 0 ? low <= 0x7FFFFFFFu : (low >= 1 && low <= 0x80000000u);
}

// -1 is returned both for a value that does not fit and for the number -1, so callers that must
// tell them apart need FitsInLong.
std::int32_t CBigInteger::ToLong() const {
    if (!FitsInLong()) {
        return -1;
    }
    const Word low = m_Words.empty() ? 0 : m_Words[0];
    return m_Sign == 0 ? static_cast<std::int32_t>(low)
                       : static_cast<std::int32_t>(0u - low);  // two's complement
}

bool CBigInteger::ParityResidueTest() const {
    // Set bits at even positions minus those at odd positions, modulo 2^32.
    std::uint32_t difference = 0;
    for (Word w : m_Words) {
        difference += static_cast<std::uint32_t>(std::popcount(w & 0x55555555u));
        difference -= static_cast<std::uint32_t>(std::popcount(w & 0xAAAAAAAAu));
    }
    return difference % 3 == 0;
}

int CBigInteger::CompareMagnitude(const CBigInteger& b) const {
    const std::size_t used = UsedWords();
    const std::size_t otherUsed = b.UsedWords();
    // Used words exclude leading zeros, so more of them means a larger magnitude whatever the
    // storage sizes. CompareWords then only sees equal lengths.
    if (used != otherUsed) {
        return used > otherUsed ? 1 : -1;
    }
    return CompareWords(m_Words.data(), b.m_Words.data(), used);
}

int CBigInteger::Compare(const CBigInteger& b) const {
    if (m_Sign != b.m_Sign) {
        return m_Sign == 0 ? 1 : -1;
    }
    const int magnitude = CompareMagnitude(b);
    // Of two negative numbers the one with the larger magnitude is smaller: for -5 and -3 the
    // magnitudes compare as 1, so the result is -1.
    return m_Sign == 0 ? magnitude : -magnitude;
}

// This and the other comparison operators all go through Compare, so a change to its ordering
// reaches every one of them.
bool operator==(const CBigInteger& a, const CBigInteger& b) {
    return a.Compare(b) == 0;
}
bool operator!=(const CBigInteger& a, const CBigInteger& b) {
    return a.Compare(b) != 0;
}
bool operator<(const CBigInteger& a, const CBigInteger& b) {
    return a.Compare(b) < 0;
}
bool operator<=(const CBigInteger& a, const CBigInteger& b) {
    return a.Compare(b) <= 0;
}
bool operator>(const CBigInteger& a, const CBigInteger& b) {
    return a.Compare(b) > 0;
}
bool operator>=(const CBigInteger& a, const CBigInteger& b) {
    return a.Compare(b) >= 0;
}

}  // namespace util_lib
