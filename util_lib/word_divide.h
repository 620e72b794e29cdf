// Division, inverses modulo powers of two and Montgomery reduction on word arrays: the second
// half of the layer beneath the big integers (conventions as in word_multiply.h). Nothing here
// allocates; callers pass the workspaces. No routine needs a wide hardware division beyond
// two words by one.
#pragma once

#include "util_lib/word_array.h"

namespace util_lib {

struct WordDivision {
    Word quotient;
    Word remainder;
};

// The inverse of an odd word modulo 2^32.
Word InverseOfWord(Word a);
// Quotient and remainder of u by d; the high word of u must be below d, so the quotient fits.
WordDivision DivideDoubleByWord(DoubleWord u, Word d);
// Q := A / B (NA - NB + 2 words), R := A mod B (NB words). NA and NB even, NB <= NA, the top two
// words of B not both zero; T holds NA + 2NB + 4 words.
void DivideWords(Word* r, Word* q, Word* t, const Word* a, std::size_t na, const Word* b,
                 std::size_t nb);
// Q (2 words) := an estimate, never too large, of A (4 words) / B (2 words; 0 stands for 2^64).
void EstimateQuotient(Word* q, const Word* a, const Word* b);
// R (N + 2 words) := R - Q × B, then raises Q (2 words) until R < B; T holds N + 2 words.
void CorrectQuotient(Word* r, Word* t, Word* q, const Word* b, std::size_t n);
// R := A^-1 mod 2^(32N) for odd A; T holds 3N/2 words and at least 4.
void InverseModWordPower(Word* r, Word* t, const Word* a, std::size_t n);
// R := X × 2^(-32N) mod M, given X (2N words) < M × 2^(32N) and U = M^-1 mod 2^(32N); T holds
// 3N words.
void MontReduce(Word* r, Word* t, const Word* x, const Word* m, const Word* u, std::size_t n);
// For odd M: returns k and R (N words) with R = A^-1 × 2^k mod M; returns 0 and R = 0 when A
// has no inverse. A has NA <= N words; T holds 4N words.
unsigned ShiftedInverse(Word* r, Word* t, const Word* a, std::size_t na, const Word* m,
                        std::size_t n);
// R := A / 2^k mod M and R := A × 2^k mod M, for odd M and A < M.
void HalveModTimes(Word* r, const Word* a, unsigned k, const Word* m, std::size_t n);
void DoubleModTimes(Word* r, const Word* a, unsigned k, const Word* m, std::size_t n);

}  // namespace util_lib
