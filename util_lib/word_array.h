// Arithmetic on arrays of 32-bit words, least significant word first: the layer beneath the
// big integers. Callers pass the word counts and any workspace; nothing here allocates.
// Results may overlap an operand exactly (C may be A or B), never partly.
#pragma once

#include <cstddef>
#include <cstdint>

namespace util_lib {

using Word = std::uint32_t;
using DoubleWord = std::uint64_t;  // a two-word value: low word, high word

inline Word LowWord(DoubleWord value) {
    return static_cast<Word>(value);
}
inline Word HighWord(DoubleWord value) {
    return static_cast<Word>(value >> 32);
}
inline DoubleWord MakeDoubleWord(Word high, Word low) {
    return DoubleWord{high} << 32 | low;
}

// C := A + B over N words; returns the carry (0 or 1).
Word AddWords(Word* c, const Word* a, const Word* b, std::size_t n);
// C := A - B over N words; returns the borrow (0 or 1).
Word SubtractWords(Word* c, const Word* a, const Word* b, std::size_t n);
// A := A + by; returns 1 when the carry runs out of the top word.
Word IncrementWords(Word* a, std::size_t n, Word by = 1);
// A := A - by; returns 1 when the borrow runs out of the top word.
Word DecrementWords(Word* a, std::size_t n, Word by = 1);
// Two's complement in place.
void NegateWords(Word* a, std::size_t n);
// -1, 0 or 1, comparing from the top word down.
int CompareWords(const Word* a, const Word* b, std::size_t n);
void SetWords(Word* a, Word value, std::size_t n);
// With reverseBytes each word's four bytes are reversed.
void CopyWords(Word* d, const Word* s, std::size_t n, bool reverseBytes = false);
// Shifts by s < 32 bits in place; returns the bits pushed out (left: in the low bits of the
// result; right: in the high bits). s = 0 does nothing and returns 0.
Word ShiftLeftBits(Word* a, std::size_t n, unsigned s);
Word ShiftRightBits(Word* a, std::size_t n, unsigned s);
// Moves the words up (down) by min(w, N) places; the words left behind become 0.
void ShiftUpWords(Word* a, std::size_t n, std::size_t w);
void ShiftDownWords(Word* a, std::size_t n, std::size_t w);
// C := A × w; returns the carry word.
Word ScaleWords(Word* c, const Word* a, Word w, std::size_t n);
// The number of words up to the highest nonzero one (0 for an all-zero array).
std::size_t SignificantWords(const Word* a, std::size_t n);

}  // namespace util_lib
