/*
 * Carries, borrows and shifted-out bits pass from word to word in a local variable, and what
 * leaves the last word is returned, so callers can extend an operation over further words. Sums,
 * differences and products are formed in 64 bits, while the increment and decrement detect a wrap
 * by comparing a word with its former value. Work whose carry moves upward starts at the low word;
 * comparison and right shift start at the top.
 */
#include "util_lib/word_array.h"

#include <cstring>

namespace util_lib {

Word AddWords(Word* c, const Word* a, const Word* b, std::size_t n) {
    DoubleWord sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // Both operands are read before c[i] is written, which lets C be A or B. 0xFFFFFFFF + 1
        // stores 0 and carries 1.
        sum += DoubleWord{a[i]} + b[i];
        c[i] = LowWord(sum);
        sum >>= 32;
    }
    return LowWord(sum);
}

Word SubtractWords(Word* c, const Word* a, const Word* b, std::size_t n) {
    Word borrow = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // A result below zero wraps in 64 bits and fills the high word: 0 - 1 stores 0xFFFFFFFF
        // and borrows 1.
        const DoubleWord difference = DoubleWord{a[i]} - b[i] - borrow;
        c[i] = LowWord(difference);
        borrow = HighWord(difference) != 0 ? 1 : 0;
    }
    return borrow;
}

Word IncrementWords(Word* a, std::size_t n, Word by) {
    // The loop ends as soon as the carry dies out. With n = 0, `by` comes back unchanged.
    for (std::size_t i = 0; i < n && by != 0; ++i) {
        const Word before = a[i];
        a[i] += by;
        by = a[i] < before ? 1 : 0;
    }
    return by;
}

Word DecrementWords(Word* a, std::size_t n, Word by) {
    for (std::size_t i = 0; i < n && by != 0; ++i) {
        const Word before = a[i];
        a[i] -= by;
        by = a[i] > before ? 1 : 0;
    }
    return by;
}

void NegateWords(Word* a, std::size_t n) {
    // Uses -x = ~(x - 1): 1 becomes 0 and then all ones, while 0 wraps to all ones and returns to
    // 0.
    DecrementWords(a, n, 1);
    for (std::size_t i = 0; i < n; ++i) {
        a[i] = ~a[i];
    }
}

int CompareWords(const Word* a, const Word* b, std::size_t n) {
    while (n-- > 0) {
        if (a[n] != b[n]) {
            return a[n] > b[n] ? 1 : -1;
        }
    }
    return 0;
}

void SetWords(Word* a, Word value, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        a[i] = value;
    }
}

void CopyWords(Word* d, const Word* s, std::size_t n, bool reverseBytes) {
    if (d != s && n != 0) {
        std::memmove(d, s, n * sizeof(Word));
    }
    if (reverseBytes) {
        for (std::size_t i = 0; i < n; ++i) {
            const Word w = d[i];
            // 0x11223344 becomes 0x44332211.
            d[i] = w << 24 | (w & 0xFF00) << 8 | (w >> 8 & 0xFF00) | w >> 24;
        }
    }
}

Word ShiftLeftBits(Word* a, std::size_t n, unsigned s) {
    // Without this return the carry would need a shift by 32 bits, which is undefined for a 32-bit
    // word.
    if (s == 0) {
        return 0;
    }
    Word carry = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Word w = a[i];
        a[i] = w << s | carry;
        carry = w >> (32 - s);
    }
    return carry;
}

Word ShiftRightBits(Word* a, std::size_t n, unsigned s) {
    if (s == 0) {
        return 0;
    }
    Word carry = 0;
    // Runs from the top down, since the bits leaving a word enter the one below it.
    while (n-- > 0) {
        const Word w = a[n];
        a[n] = w >> s | carry;
        carry = w << (32 - s);
    }
    return carry;
}

void ShiftUpWords(Word* a, std::size_t n, std::size_t w) {
    // The limit keeps n - w from wrapping below zero; a larger move just clears the array.
    if (w > n) {
        w = n;
    }
    if (w == 0) {
        return;
    }
    std::memmove(a + w, a, (n - w) * sizeof(Word));
    SetWords(a, 0, w);
}

void ShiftDownWords(Word* a, std::size_t n, std::size_t w) {
    if (w > n) {
        w = n;
    }
    if (w == 0) {
        return;
    }
    std::memmove(a, a + w, (n - w) * sizeof(Word));
    SetWords(a + n - w, 0, w);
}

Word ScaleWords(Word* c, const Word* a, Word w, std::size_t n) {
    DoubleWord carry = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // The largest product plus the largest carry word is 2^64 - 2^32, so the sum cannot
        // overflow.
        carry += DoubleWord{a[i]} * w;
        c[i] = LowWord(carry);
        carry >>= 32;
    }
    return LowWord(carry);
}

std::size_t SignificantWords(const Word* a, std::size_t n) {
    while (n > 0 && a[n - 1] == 0) {
        --n;
    }
    return n;
}

}  // namespace util_lib
