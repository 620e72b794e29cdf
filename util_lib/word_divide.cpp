/*
 * Long division moves the divisor up until its top bit is set, then finds two quotient words per
 * turn: EstimateQuotient guesses low and CorrectQuotient subtracts and raises the guess.
 * InverseModWordPower doubles the length of an inverse until it has the N words that MontReduce
 * takes as U. ShiftedInverse leaves a power of two in its result, which HalveModTimes can remove
 * using the returned k. All state lives in the caller's arrays, with each workspace cut into
 * consecutive sections.
 */
#include "util_lib/word_divide.h"

#include <bit>
#include <utility>

#include "util_lib/word_multiply.h"

namespace util_lib {

namespace {

// Rounds up to an even count, as the word-pair steps need: 3 used words give 4, and 0 gives 0.
std::size_t EvenWordCount(const Word* a, std::size_t n) {
    const std::size_t used = SignificantWords(a, n);
    return used + used % 2;
}

// One three-by-two step: q := A (3 words) / B (2 words, B1 + 1 as the estimating divisor), the
// remainder left in A.
Word DivideThreeByTwo(Word* a, const Word* b) {
    // When B1 + 1 wraps to 0 it stands for 2^32, and dividing by that just takes the top word.
    // Dividing by more than B's true top keeps q from being too large, so the loop below only has
    // to raise it.
    Word q =
        b[1] + 1 == 0 ? a[2] : DivideDoubleByWord(MakeDoubleWord(a[2], a[1]), b[1] + 1).quotient;
    const DoubleWord low = DoubleWord{b[0]} * q;
    const DoubleWord high = DoubleWord{b[1]} * q + HighWord(low);
    const Word product[3] = {LowWord(low), LowWord(high), HighWord(high)};
    SubtractWords(a, a, product, 3);
    const Word divisor[3] = {b[0], b[1], 0};
    while (a[2] != 0 || a[1] > b[1] || (a[1] == b[1] && a[0] >= b[0])) {
        SubtractWords(a, a, divisor, 3);
        ++q;
    }
    return q;
}

}  // namespace

Word InverseOfWord(Word a) {
    // An odd number squared is 1 modulo 8, so a word is its own inverse in the lowest three bits.
    // Each round doubles the correct bits: 3, 6, 12, 24, then past 32. For a = 3, x goes from 3 to
    // -21, and 3 × -21 = -63 is 1 modulo 64.
    Word x = a % 8;
    for (int bits = 3; bits < 32; bits *= 2) {
        x = x * (2 - x * a);
    }
    return x;
}

WordDivision DivideDoubleByWord(DoubleWord u, Word d) {
    return {static_cast<Word>(u / d), static_cast<Word>(u % d)};
}

void EstimateQuotient(Word* q, const Word* a, const Word* b) {
    if (b[0] == 0 && b[1] == 0) {
        q[0] = a[2];
        q[1] = a[3];
        return;
    }
    Word t[4] = {a[0], a[1], a[2], a[3]};
    // The upper step leaves its remainder in t[1] and t[2] with t[3] zero, and the lower step
    // carries on from there.
    q[1] = DivideThreeByTwo(t + 1, b);
    q[0] = DivideThreeByTwo(t, b);
}

void CorrectQuotient(Word* r, Word* t, Word* q, const Word* b, std::size_t n) {
    if (q[1] != 0) {
        // Q × B two words at a time: products at words 0, 4, 8, ... then added at 2, 6, ...
        for (std::size_t i = 0; i < n; i += 4) {
            Mul2(t + i, q, b + i);
        }
        // The products cover four words each. For n = 4 the only one ends at word 3, so words 4
        // and 5 must be cleared before the additions; for n = 6 the second reaches word 7 and
        // nothing is left over.
        if (n % 4 == 0) {
            t[n] = t[n + 1] = 0;
        }
        for (std::size_t i = 2; i < n; i += 4) {
            if (MulAdd2(t + i, q, b + i) != 0) {
                IncrementWords(t + i + 4, n + 2 - (i + 4), 1);
            }
        }
    } else {
        t[n] = ScaleWords(t, b, q[0], n);
        t[n + 1] = 0;
    }
    SubtractWords(r, r, t, n + 2);
    // The estimate is never too large, so R has not gone negative; each further B that still fits
    // adds one to Q.
    while (r[n] != 0 || CompareWords(r, b, n) >= 0) {
        r[n] -= SubtractWords(r, r, b, n);
        IncrementWords(q, 2, 1);
    }
}

void DivideWords(Word* r, Word* q, Word* t, const Word* a, std::size_t na, const Word* b,
                 std::size_t nb) {
    // T is split into the moved dividend (na + 2 words), the moved divisor (nb) and the product
    // for CorrectQuotient (nb + 2).
    Word* ta = t;
    Word* tb = t + na + 2;
    Word* tp = tb + nb;

    // Normalise: the divisor's top word nonzero (moved up a word when it was zero), then its
    // top bit set; the dividend moved the same way.
    const std::size_t s = b[nb - 1] == 0 ? 1 : 0;
    // Clears the words that the copy leaves unwritten when it starts one place up.
    tb[0] = tb[nb - 1] = 0;
    CopyWords(tb + s, b, nb - s);
    const unsigned shift = static_cast<unsigned>(std::countl_zero(tb[nb - 1]));
    ShiftLeftBits(tb, nb, shift);
    ta[0] = ta[na] = ta[na + 1] = 0;
    CopyWords(ta + s, a, na);
    ShiftLeftBits(ta, na + 2, shift);

    // The top quotient pair: small enough to find by subtraction, or left to the main loop.
    if (ta[na + 1] == 0 && ta[na] <= 1) {
        q[na - nb] = q[na - nb + 1] = 0;
        // The divisor's top bit is set and ta[na] is at most 1, so this loop runs at most three
        // times.
        while (ta[na] != 0 || CompareWords(ta + na - nb, tb, nb) >= 0) {
            ta[na] -= SubtractWords(ta + na - nb, ta + na - nb, tb, nb);
            ++q[na - nb];
        }
    } else {
        // Raising na gives the main loop one more turn, which fills the top quotient pair.
        na += 2;
    }

    // The estimating divisor: the top two divisor words plus one (0 stands for 2^64).
    const DoubleWord top = MakeDoubleWord(tb[nb - 1], tb[nb - 2]) + 1;
    const Word bt[2] = {LowWord(top), HighWord(top)};
    // With na = 6 and nb = 2, i takes 4 and 2, filling q[2..3] and then q[0..1].
    for (std::size_t i = na - 2; i >= nb; i -= 2) {
        EstimateQuotient(q + i - nb, ta + i - 2, bt);
        CorrectQuotient(ta + i - nb, tp, q + i - nb, tb, nb);
    }

    // The remainder was scaled along with the divisor; skipping s words and shifting back undoes
    // that.
    CopyWords(r, ta + s, nb);
    ShiftRightBits(r, nb, shift);
}

void InverseModWordPower(Word* r, Word* t, const Word* a, std::size_t n) {
    if (n == 2) {
        // One Newton step from the inverse of the low word: x (2 - a x).
        t[0] = InverseOfWord(a[0]);
        t[1] = 0;
        MulLow2(t + 2, t, a);
        NegateWords(t + 2, 2);
        IncrementWords(t + 2, 2, 2);
        MulLow2(r, t, t + 2);
        return;
    }
    // Halving must arrive at exactly 2, so n has to be a power of two. The half-length inverse
    // becomes the low half of the result.
    const std::size_t h = n / 2;
    InverseModWordPower(r, t, a, h);
    SetWords(t, 0, h);
    // The low half of r × a is known to be 1, so only its high half is computed. Adding r times
    // a's upper half gives the error, and its negative times r is the upper half of the inverse.
    t[0] = 1;
    KaratsubaMultiplyHigh(r + h, t + h, t, r, a, h);
    KaratsubaMultiplyLow(t, t + h, r, a + h, h);
    AddWords(t, r + h, t, h);
    NegateWords(t, h);
    KaratsubaMultiplyLow(r + h, t + h, r, t, h);
}

void MontReduce(Word* r, Word* t, const Word* x, const Word* m, const Word* u, std::size_t n) {
    // r × m has the same low half as X, so the low halves cancel and subtracting the high halves
    // is enough.
    KaratsubaMultiplyLow(r, t, x, u, n);
    KaratsubaMultiplyHigh(t, t + n, x, r, m, n);
    // The difference lies between -M and M; a borrow means it is negative and M must be added
    // once.
    const Word borrow = SubtractWords(t, x + n, t, n);
    AddWords(t + n, t, m, n);
    CopyWords(r, borrow ? t + n : t, n);
}

unsigned ShiftedInverse(Word* r, Word* t, const Word* a, std::size_t na, const Word* m,
                        std::size_t n) {
    // Invariant: f·c + g·b = M, so b and c never exceed M.
    Word* b = t;
    Word* c = t + n;
    Word* f = t + 2 * n;
    Word* g = t + 3 * n;
    SetWords(t, 0, 4 * n);
    b[0] = 1;
    CopyWords(f, a, na);
    CopyWords(g, m, n);
    // bc and fg count the words in use of b, c and of f, g, both in steps of two. Traced for A =
    // 3, M = 7: f = 3 and g = 7 swap, f becomes 4, which is 2^2, so k = 2 and one swap gives R = 7
    // - 1 = 6, which is 5 × 4 modulo 7.
    std::size_t bc = 2;
    std::size_t fg = EvenWordCount(m, n);
    unsigned k = 0;
    unsigned s = 0;
    for (;;) {
        while (f[0] == 0) {
            // f reaches zero only when A is zero or shares a factor with M.
            if (SignificantWords(f, fg) == 0) {
                SetWords(r, 0, n);
                return 0;
            }
            ShiftDownWords(f, fg, 1);
            if (c[bc - 1] != 0) {
                bc += 2;
            }
            ShiftUpWords(c, bc, 1);
            k += 32;
        }
        const unsigned i = static_cast<unsigned>(std::countr_zero(f[0]));
        k += i;
        // f is a power of two here, so the shift would leave 1 and the search is over.
        if (f[0] >> i == 1 && f[1] == 0 && EvenWordCount(f, fg) == 2) {
            // Each swap turns the sign of b, so after an odd number the result is M - b.
            if (s % 2 == 0) {
                CopyWords(r, b, n);
            } else {
                SubtractWords(r, m, b, n);
            }
            return k;
        }
        ShiftRightBits(f, fg, i);
        const Word out = ShiftLeftBits(c, bc, i);
        if (out != 0) {
            c[bc] = out;
            bc += 2;
        }
        if (fg > 2 && f[fg - 1] == 0 && f[fg - 2] == 0 && g[fg - 1] == 0 && g[fg - 2] == 0) {
            fg -= 2;
        }
        // Keeping f the larger avoids a borrow. Both are odd, so the difference is even and the
        // next turn can shift it.
        if (CompareWords(f, g, fg) < 0) {
            std::swap(f, g);
            std::swap(b, c);
            ++s;
        }
        SubtractWords(f, f, g, fg);
        if (AddWords(b, b, c, bc) != 0) {
            b[bc] = 1;
            bc += 2;
        }
    }
}

void HalveModTimes(Word* r, const Word* a, unsigned k, const Word* m, std::size_t n) {
    CopyWords(r, a, n);
    while (k-- > 0) {
        if (r[0] % 2 != 0) {
            // Adding the odd M makes an odd R even without changing it modulo M, and the carry
            // returns as the top bit. For M = 7, 6 halves to 3, and 3 becomes (3 + 7) / 2 = 5.
            const Word carry = AddWords(r, r, m, n);
            ShiftRightBits(r, n, 1);
            r[n - 1] |= carry << 31;
        } else {
            ShiftRightBits(r, n, 1);
        }
    }
}

void DoubleModTimes(Word* r, const Word* a, unsigned k, const Word* m, std::size_t n) {
    CopyWords(r, a, n);
    while (k-- > 0) {
        const Word out = ShiftLeftBits(r, n, 1);
        // The doubled value is below 2M, so one subtraction is enough; a bit pushed out is
        // cancelled by its borrow.
        if (out != 0 || CompareWords(r, m, n) >= 0) {
            SubtractWords(r, r, m, n);
        }
    }
}

}  // namespace util_lib
