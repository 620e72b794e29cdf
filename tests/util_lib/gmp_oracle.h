// GMP as the oracle for the big integers: conversions both ways, a comparison that prints both
// values on a mismatch, and random operands of the sizes that matter (column products below
// 16 words, Karatsuba from 16 up, unbalanced pairs, equal halves, all-ones words, negatives).
#pragma once

#include <gmp.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "util_lib/big_integer.h"

namespace util_lib_test {

class Mpz {
public:
    Mpz() { mpz_init(m_Value); }
    explicit Mpz(long value) { mpz_init_set_si(m_Value, value); }
    Mpz(const Mpz& other) { mpz_init_set(m_Value, other.m_Value); }
    Mpz& operator=(const Mpz& other) {
        mpz_set(m_Value, other.m_Value);
        return *this;
    }
    ~Mpz() { mpz_clear(m_Value); }
    mpz_ptr get() { return m_Value; }
    mpz_srcptr get() const { return m_Value; }

private:
    mpz_t m_Value;
};

inline Mpz ToMpz(const util_lib::CBigInteger& value) {
    Mpz result;
    mpz_import(result.get(), value.UsedWords(), -1, sizeof(util_lib::Word), 0, 0, value.Words());
    if (value.IsNegative()) {
        mpz_neg(result.get(), result.get());
    }
    return result;
}

inline util_lib::CBigInteger FromMpz(mpz_srcptr value) {
    std::vector<util_lib::Word> words(mpz_sizeinbase(value, 2) / 32 + 1, 0);
    std::size_t count = 0;
    mpz_export(words.data(), &count, -1, sizeof(util_lib::Word), 0, 0, value);
    util_lib::CBigInteger result;
    result.AssignWords(words.data(), count, false, mpz_sgn(value) < 0 ? 1 : 0);
    return result;
}

inline std::string Hex(mpz_srcptr value) {
    std::vector<char> text(mpz_sizeinbase(value, 16) + 2);
    mpz_get_str(text.data(), 16, value);
    return text.data();
}

// Same value, a positive zero, and a rounded allocation that holds the value.
inline ::testing::AssertionResult Same(const util_lib::CBigInteger& ours, const Mpz& expected) {
    const Mpz mine = ToMpz(ours);
    if (mpz_cmp(mine.get(), expected.get()) != 0) {
        return ::testing::AssertionFailure()
               << "got " << Hex(mine.get()) << ", expected " << Hex(expected.get());
    }
    if (ours.IsZero() && ours.IsNegative()) {
        return ::testing::AssertionFailure() << "negative zero";
    }
    if (ours.AllocatedWords() != util_lib::RoundedWordCount(ours.AllocatedWords())) {
        return ::testing::AssertionFailure()
               << "allocation of " << ours.AllocatedWords() << " words is not a rounded count";
    }
    return ::testing::AssertionSuccess();
}

// Random operands from a fixed seed.
class OperandSource {
public:
    explicit OperandSource(std::uint32_t seed) : m_Rng(seed) {}

    std::uint32_t Below(std::uint32_t limit) {
        return std::uniform_int_distribution<std::uint32_t>(0, limit - 1)(m_Rng);
    }
    util_lib::Word NextWord() { return static_cast<util_lib::Word>(m_Rng()); }

    // A bit length, mostly small, often around the switch between the column products (up to
    // 8 words) and Karatsuba (16 words and more), sometimes up to 4096 bits.
    std::size_t Bits(std::size_t largest = 4096) {
        static const std::size_t kEdges[] = {32,  64,  128, 224,  256,  257,  288,  480, 512,
                                             513, 544, 992, 1024, 1025, 2048, 2049, 4096};
        std::size_t bits = 0;
        switch (Below(4)) {
            case 0:
                bits = Below(97);
                break;
            case 1:
                bits = kEdges[Below(sizeof kEdges / sizeof kEdges[0])] - Below(3);
                break;
            case 2:
                bits = Below(600);
                break;
            default:
                bits = Below(static_cast<std::uint32_t>(largest) + 1);
                break;
        }
        return bits > largest ? largest : bits;
    }

    // A non-negative value of at most `bits` bits, with one of several shapes.
    Mpz Magnitude(std::size_t bits) {
        const std::size_t words = (bits + 31) / 32;
        std::vector<util_lib::Word> w(words + 1, 0);
        const std::uint32_t shape = Below(8);
        for (std::size_t i = 0; i < words; ++i) {
            w[i] = shape == 0 ? ~util_lib::Word{0} : NextWord();
        }
        if (shape == 1 && words >= 2) {
            for (std::size_t i = 0; i < words / 2; ++i) {
                w[words / 2 + i] = w[i];  // equal halves
            }
        }
        if (bits % 32 != 0 && words > 0) {
            w[words - 1] &= (util_lib::Word{1} << (bits % 32)) - 1;
        }
        if (shape == 2 && words > 0) {
            std::fill(w.begin(), w.begin() + static_cast<long>(words), 0u);
            w[(bits - 1) / 32] = util_lib::Word{1} << ((bits - 1) % 32);  // a power of two
        }
        Mpz value;
        mpz_import(value.get(), words, -1, sizeof(util_lib::Word), 0, 0, w.data());
        return value;
    }

    Mpz Signed(std::size_t bits) {
        Mpz value = Magnitude(bits);
        if (Below(2) == 0) {
            mpz_neg(value.get(), value.get());
        }
        return value;
    }

private:
    std::mt19937 m_Rng;
};

}  // namespace util_lib_test
