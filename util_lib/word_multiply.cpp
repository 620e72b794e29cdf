#include "util_lib/word_multiply.h"

#include <utility>

namespace util_lib {

namespace {

// One row of a product: R[0..Count) += ai × B[0..Count); returns the carry word. Each step's
// ai × b + r + carry fits in two words. Unrolled at compile time.
template <std::size_t... J>
Word AddRow(Word* r, Word ai, const Word* b, std::index_sequence<J...>) {
    DoubleWord carry = 0;
    ((carry += DoubleWord{ai} * b[J] + r[J], r[J] = LowWord(carry), carry >>= 32), ...);
    return LowWord(carry);
}

template <std::size_t N, std::size_t... I>
void AddFullRows(Word* r, const Word* a, const Word* b, std::index_sequence<I...>) {
    ((r[I + N] = AddRow(r + I, a[I], b, std::make_index_sequence<N>{})), ...);
}

// The low N words: row i only reaches columns below N.
template <std::size_t N, std::size_t... I>
void AddLowRows(Word* r, const Word* a, const Word* b, std::index_sequence<I...>) {
    (AddRow(r + I, a[I], b, std::make_index_sequence<N - I>{}), ...);
}

template <std::size_t N>
void FullProduct(Word* r, const Word* a, const Word* b) {
    SetWords(r, 0, N);
    AddFullRows<N>(r, a, b, std::make_index_sequence<N>{});
}

template <std::size_t N>
void LowProduct(Word* r, const Word* a, const Word* b) {
    SetWords(r, 0, N);
    AddLowRows<N>(r, a, b, std::make_index_sequence<N>{});
}

// The middle product (A1 - A0)(B0 - B1) of a Karatsuba step, into T0T1 (N words, with the
// differences in d0 and d1 and the workspace ws); returns -1 when it is negative (T0T1 then
// holds it modulo 2^(32N)), else 0.
int MiddleProduct(Word* t, Word* d0, Word* d1, Word* ws, const Word* a, const Word* b,
                  std::size_t h) {
    const Word* a0 = a;
    const Word* a1 = a + h;
    const Word* b0 = b;
    const Word* b1 = b + h;
    const int ca = CompareWords(a0, a1, h);
    const int cb = CompareWords(b0, b1, h);
    switch (3 * ca + cb + 4) {
        case 0:  // A0 < A1, B0 < B1: negative
            SubtractWords(d0, a1, a0, h);
            SubtractWords(d1, b0, b1, h);
            KaratsubaMultiply(t, ws, d0, d1, h);
            SubtractWords(t + h, t + h, d0, h);
            return -1;
        case 2:  // A0 < A1, B0 > B1
            SubtractWords(d0, a1, a0, h);
            SubtractWords(d1, b0, b1, h);
            KaratsubaMultiply(t, ws, d0, d1, h);
            return 0;
        case 6:  // A0 > A1, B0 < B1
            SubtractWords(d0, a0, a1, h);
            SubtractWords(d1, b1, b0, h);
            KaratsubaMultiply(t, ws, d0, d1, h);
            return 0;
        case 8:  // A0 > A1, B0 > B1: negative
            SubtractWords(d0, a1, a0, h);
            SubtractWords(d1, b0, b1, h);
            KaratsubaMultiply(t, ws, d0, d1, h);
            SubtractWords(t + h, t + h, d1, h);
            return -1;
        default:  // a pair of halves is equal
            SetWords(t, 0, 2 * h);
            return 0;
    }
}

}  // namespace

void Mul2(Word* r, const Word* a, const Word* b) {
    FullProduct<2>(r, a, b);
}
void Mul4(Word* r, const Word* a, const Word* b) {
    FullProduct<4>(r, a, b);
}
void Mul8(Word* r, const Word* a, const Word* b) {
    FullProduct<8>(r, a, b);
}
void MulLow2(Word* r, const Word* a, const Word* b) {
    LowProduct<2>(r, a, b);
}
void MulLow4(Word* r, const Word* a, const Word* b) {
    LowProduct<4>(r, a, b);
}
void MulLow8(Word* r, const Word* a, const Word* b) {
    LowProduct<8>(r, a, b);
}
void Sqr2(Word* r, const Word* a) {
    // Columns: a0², twice a0·a1, a1².
    const DoubleWord low = DoubleWord{a[0]} * a[0];
    const DoubleWord cross = DoubleWord{a[0]} * a[1];
    const DoubleWord high = DoubleWord{a[1]} * a[1];
    DoubleWord column = DoubleWord{HighWord(low)} + LowWord(cross) + LowWord(cross);
    r[0] = LowWord(low);
    r[1] = LowWord(column);
    column = (column >> 32) + HighWord(cross) + HighWord(cross) + LowWord(high);
    r[2] = LowWord(column);
    r[3] = HighWord(high) + HighWord(column);
}
void Sqr4(Word* r, const Word* a) {
    Mul4(r, a, a);
}
void Sqr8(Word* r, const Word* a) {
    Mul8(r, a, a);
}

Word MulAdd2(Word* r, const Word* a, const Word* b) {
    Word product[4];
    Mul2(product, a, b);
    return AddWords(r, r, product, 4);
}

void KaratsubaMultiply(Word* r, Word* t, const Word* a, const Word* b, std::size_t n) {
    if (n == 8) {
        return Mul8(r, a, b);
    }
    if (n == 4) {
        return Mul4(r, a, b);
    }
    if (n == 2) {
        return Mul2(r, a, b);
    }
    const std::size_t h = n / 2;
    int carry = MiddleProduct(t, r, r + h, t + n, a, b, h);
    KaratsubaMultiply(r, t + n, a, b, h);
    KaratsubaMultiply(r + n, t + n, a + h, b + h, h);
    carry += static_cast<int>(AddWords(t, t, r, n));
    carry += static_cast<int>(AddWords(t, t, r + n, n));
    carry += static_cast<int>(AddWords(r + h, r + h, t, n));
    IncrementWords(r + n + h, h, static_cast<Word>(carry));
}

void KaratsubaSquare(Word* r, Word* t, const Word* a, std::size_t n) {
    if (n == 8) {
        return Sqr8(r, a);
    }
    if (n == 4) {
        return Sqr4(r, a);
    }
    if (n == 2) {
        return Sqr2(r, a);
    }
    const std::size_t h = n / 2;
    KaratsubaSquare(r, t + n, a, h);
    KaratsubaSquare(r + n, t + n, a + h, h);
    KaratsubaMultiply(t, t + n, a, a + h, h);
    Word carry = AddWords(r + h, r + h, t, n);
    carry += AddWords(r + h, r + h, t, n);
    IncrementWords(r + n + h, h, carry);
}

void KaratsubaMultiplyLow(Word* r, Word* t, const Word* a, const Word* b, std::size_t n) {
    if (n == 8) {
        return MulLow8(r, a, b);
    }
    if (n == 4) {
        return MulLow4(r, a, b);
    }
    if (n == 2) {
        return MulLow2(r, a, b);
    }
    const std::size_t h = n / 2;
    KaratsubaMultiply(r, t, a, b, h);
    KaratsubaMultiplyLow(t, t + h, a + h, b, h);
    AddWords(r + h, r + h, t, h);
    KaratsubaMultiplyLow(t, t + h, a, b + h, h);
    AddWords(r + h, r + h, t, h);
}

void KaratsubaMultiplyHigh(Word* r, Word* t, const Word* l, const Word* a, const Word* b,
                           std::size_t n) {
    if (n == 4) {
        Mul4(t, a, b);
        return CopyWords(r, t + 4, 4);
    }
    if (n == 2) {
        Mul2(t, a, b);
        return CopyWords(r, t + 2, 2);
    }
    // With P = A × B in quarters, L = P0 P1 and H = A1 × B1 in T2T3: R0 first becomes
    // L1 - L0 - T0, which is A0B0's high half plus H0 less t words of 2^(32 N2).
    const std::size_t h = n / 2;
    int carry = MiddleProduct(t, r, r + h, t + n, a, b, h);
    KaratsubaMultiply(t + n, r, a + h, b + h, h);
    const Word c2 = SubtractWords(r, l + h, l, h) + SubtractWords(r, r, t, h);
    const int below = CompareWords(r, t + n, h) == -1 ? 1 : 0;
    carry += below;
    carry += static_cast<int>(IncrementWords(r, h, c2 + static_cast<Word>(below)));
    carry += static_cast<int>(AddWords(r, r, t + h, h));
    carry += static_cast<int>(AddWords(r, r, t + n + h, h));
    CopyWords(r + h, t + n + h, h);
    IncrementWords(r + h, h, static_cast<Word>(carry));
}

void UnbalancedMultiply(Word* r, Word* t, const Word* a, std::size_t na, const Word* b,
                        std::size_t nb) {
    if (na == nb) {
        if (a == b) {
            return KaratsubaSquare(r, t, a, na);
        }
        return KaratsubaMultiply(r, t, a, b, na);
    }
    if (na > nb) {
        std::swap(a, b);
        std::swap(na, nb);
    }
    if (na == 2 && a[1] == 0) {
        if (a[0] == 0) {
            SetWords(r, 0, nb + 2);
        } else if (a[0] == 1) {
            CopyWords(r, b, nb);
            r[nb] = r[nb + 1] = 0;
        } else {
            r[nb] = ScaleWords(r, b, a[0], nb);
            r[nb + 1] = 0;
        }
        return;
    }
    // B in blocks of NA words: even blocks go to T (T[NA + i] stands for R[i]), odd blocks
    // straight to R, then the two halves are added.
    KaratsubaMultiply(r, t, a, b, na);
    CopyWords(t + 2 * na, r + na, na);
    for (std::size_t i = 2 * na; i < nb; i += 2 * na) {
        KaratsubaMultiply(t + na + i, t, a, b + i, na);
    }
    for (std::size_t i = na; i < nb; i += 2 * na) {
        KaratsubaMultiply(r + i, t, a, b + i, na);
    }
    if (AddWords(r + na, r + na, t + 2 * na, nb - na) != 0) {
        IncrementWords(r + nb, na, 1);
    }
}

}  // namespace util_lib
