// Multiplication and squaring of word arrays: unrolled column routines for 2, 4 and 8 words and
// a recursive Karatsuba scheme above them. N is 2, 4, 8 or a power of two above 8. A result
// never overlaps an operand or the workspace. For an array X of N words and N2 = N/2, X0 is
// its low N2 words and X1 its high N2 words.
#pragma once

#include "util_lib/word_array.h"

namespace util_lib {

// Full products (2N words), low halves (N words) and squares of fixed sizes.
void Mul2(Word* r, const Word* a, const Word* b);
void Mul4(Word* r, const Word* a, const Word* b);
void Mul8(Word* r, const Word* a, const Word* b);
void MulLow2(Word* r, const Word* a, const Word* b);
void MulLow4(Word* r, const Word* a, const Word* b);
void MulLow8(Word* r, const Word* a, const Word* b);
void Sqr2(Word* r, const Word* a);
void Sqr4(Word* r, const Word* a);
void Sqr8(Word* r, const Word* a);
// R (4 words) := R + A × B for 2-word A and B; returns the carry out.
Word MulAdd2(Word* r, const Word* a, const Word* b);

// R (2N words) := A × B; T is a workspace of 2N words.
void KaratsubaMultiply(Word* r, Word* t, const Word* a, const Word* b, std::size_t n);
// R (2N words) := A²; T holds 2N words.
void KaratsubaSquare(Word* r, Word* t, const Word* a, std::size_t n);
// R (N words) := the low N words of A × B; T holds N words.
void KaratsubaMultiplyLow(Word* r, Word* t, const Word* a, const Word* b, std::size_t n);
// R (N words) := the high N words of A × B, given L, the low N words of that product; T holds
// 2N words.
void KaratsubaMultiplyHigh(Word* r, Word* t, const Word* l, const Word* a, const Word* b,
                           std::size_t n);
// R (NA + NB words) := A × B for sizes that may differ (each 2, 4, 8 or a power of two above,
// so the larger is a multiple of the smaller); T holds NA + NB words.
void UnbalancedMultiply(Word* r, Word* t, const Word* a, std::size_t na, const Word* b,
                        std::size_t nb);

}  // namespace util_lib
