#include <gtest/gtest.h>
#include <time.h>

#include <random>
#include <vector>

#include "gmp_oracle.h"
#include "random_words.h"
#include "util_lib/word_divide.h"

namespace {

using namespace util_lib;
using util_lib_test::Mpz;
using util_lib_test::Words;

Mpz ToMpz(const Words& words) {
    Mpz value;
    mpz_import(value.get(), words.size(), -1, sizeof(Word), 0, 0, words.data());
    return value;
}

Words FromMpz(const Mpz& value, std::size_t n) {
    Words words(n + 4, 0);
    std::size_t count = 0;
    mpz_export(words.data(), &count, -1, sizeof(Word), 0, 0, value.get());
    words.resize(n);
    return words;
}

class DivisionKernels : public ::testing::Test {
protected:
    Words RandomOdd(std::size_t n) { return m_Random.Odd(n); }

    // Divides with DivideWords and checks quotient and remainder against GMP.
    void CheckDivision(const Words& a, const Words& b) {
        const std::size_t na = a.size();
        const std::size_t nb = b.size();
        Words r(nb);
        Words q(na - nb + 2);
        Words t(na + 2 * nb + 4);
        DivideWords(r.data(), q.data(), t.data(), a.data(), na, b.data(), nb);
        Mpz eq;
        Mpz er;
        mpz_fdiv_qr(eq.get(), er.get(), ToMpz(a).get(), ToMpz(b).get());
        EXPECT_EQ(mpz_cmp(ToMpz(q).get(), eq.get()), 0) << na << "/" << nb;
        EXPECT_EQ(mpz_cmp(ToMpz(r).get(), er.get()), 0) << na << "/" << nb;
    }

    util_lib_test::RandomWords m_Random{302};
};

TEST_F(DivisionKernels, InverseOfAWord) {
    EXPECT_EQ(InverseOfWord(1), 1u);
    EXPECT_EQ(InverseOfWord(0xFFFFFFFF), 0xFFFFFFFFu);
    for (int i = 0; i < 1000; ++i) {
        const Word a = m_Random.Next() | 1;
        EXPECT_EQ(a * InverseOfWord(a), 1u) << a;
    }
}

TEST_F(DivisionKernels, DoubleByWord) {
    for (int i = 0; i < 2000; ++i) {
        // Divisors below and above 2^16; the high word always below the divisor.
        const Word d = std::max<Word>(1, m_Random.Next() >> (i % 2 == 0 ? 16 : 0));
        const DoubleWord u = MakeDoubleWord(m_Random.Next() % d, m_Random.Next());
        const WordDivision division = DivideDoubleByWord(u, d);
        EXPECT_EQ(DoubleWord{division.quotient} * d + division.remainder, u);
        EXPECT_LT(division.remainder, d);
    }
}

TEST_F(DivisionKernels, DivisorShapes) {
    // The divisor's top word zero (moved up a word), its top two words all ones (the
    // estimating divisor wraps to 2^64), and a dividend whose top pair needs the preliminary
    // subtraction; each against GMP.
    for (int round = 0; round < 200; ++round) {
        for (std::size_t nb : {2, 4, 6, 8}) {
            for (std::size_t na : {nb, nb + 2, nb + 6, nb + 16}) {
                Words a = m_Random(na);
                Words b = m_Random(nb);
                switch (round % 4) {
                    case 0:
                        b[nb - 1] = 0;
                        break;
                    case 1:
                        b[nb - 1] = b[nb - 2] = 0xFFFFFFFF;
                        break;
                    case 2:
                        std::copy(b.begin(), b.end(), a.end() - static_cast<long>(nb));
                        a[na - 1] = b[nb - 1];  // A's top words just above or below B's
                        break;
                    default:
                        b[nb - 1] >>= m_Random.Next() % 32;
                        break;
                }
                if (b[nb - 1] == 0 && b[nb - 2] == 0) {
                    b[nb - 2] = 1;
                }
                CheckDivision(a, b);
            }
        }
    }
}

TEST_F(DivisionKernels, InverseModuloAPowerOfTwo) {
    for (std::size_t n : {2, 4, 8, 16, 32, 64}) {
        for (int round = 0; round < 20; ++round) {
            const Words a = RandomOdd(n);
            Words r(n);
            Words t(3 * n / 2 + 4);
            InverseModWordPower(r.data(), t.data(), a.data(), n);
            Mpz product;
            mpz_mul(product.get(), ToMpz(a).get(), ToMpz(r).get());
            mpz_fdiv_r_2exp(product.get(), product.get(), 32 * n);
            EXPECT_EQ(mpz_cmp_ui(product.get(), 1), 0) << n;
        }
    }
}

TEST_F(DivisionKernels, MontgomeryReductionStaysBelowTheModulus) {
    for (std::size_t n : {2, 4, 8, 16, 32}) {
        const Words m = RandomOdd(n);
        Words u(n);
        Words t(3 * n + 4);
        InverseModWordPower(u.data(), t.data(), m.data(), n);
        Mpz mm = ToMpz(m);
        Mpz top;  // M × 2^(32N) - 1, the largest X allowed
        mpz_mul_2exp(top.get(), mm.get(), 32 * n);
        mpz_sub_ui(top.get(), top.get(), 1);
        for (const Mpz& x : {top, Mpz(0), ToMpz(m_Random(2 * n))}) {
            Mpz bounded;
            mpz_mod(bounded.get(), x.get(), top.get());
            const Words words = FromMpz(bounded, 2 * n);
            Words r(n);
            MontReduce(r.data(), t.data(), words.data(), m.data(), u.data(), n);
            Mpz expected;
            Mpz inverse;
            mpz_ui_pow_ui(inverse.get(), 2, 32 * n);
            mpz_invert(inverse.get(), inverse.get(), mm.get());
            mpz_mul(expected.get(), bounded.get(), inverse.get());
            mpz_mod(expected.get(), expected.get(), mm.get());
            EXPECT_EQ(mpz_cmp(ToMpz(r).get(), expected.get()), 0) << n;
            EXPECT_LT(mpz_cmp(ToMpz(r).get(), mm.get()), 0) << n;
        }
    }
}

TEST_F(DivisionKernels, ShiftedInverse) {
    Words r(2);
    Words t(8);
    const Words three = {3, 0};
    const Words zero = {0, 0};
    EXPECT_EQ(ShiftedInverse(r.data(), t.data(), zero.data(), 2, three.data(), 2), 0u);
    EXPECT_EQ(r, zero);
    const Words nine = {9, 0};
    const Words six = {6, 0};
    EXPECT_EQ(ShiftedInverse(r.data(), t.data(), six.data(), 2, nine.data(), 2), 0u);
    EXPECT_EQ(r, zero);
    // 2 against 3: R × 2^-k is the inverse of 2, which is 2.
    const Words two = {2, 0};
    const unsigned k = ShiftedInverse(r.data(), t.data(), two.data(), 2, three.data(), 2);
    Words halved(2);
    HalveModTimes(halved.data(), r.data(), k, three.data(), 2);
    EXPECT_EQ(halved, two);
    for (std::size_t n : {2, 4, 8, 16, 32}) {
        for (int round = 0; round < 40; ++round) {
            const Words m = RandomOdd(n);
            Words a = m_Random(n);
            a[n - 1] %= m[n - 1] | 1;  // below M
            Words result(n);
            Words work(4 * n);
            const unsigned shift =
                ShiftedInverse(result.data(), work.data(), a.data(), n, m.data(), n);
            Mpz expected;
            const bool invertible = mpz_invert(expected.get(), ToMpz(a).get(), ToMpz(m).get()) != 0;
            if (!invertible) {
                EXPECT_EQ(shift, 0u);
                continue;
            }
            Mpz power;
            mpz_ui_pow_ui(power.get(), 2, shift);
            mpz_mul(expected.get(), expected.get(), power.get());
            mpz_mod(expected.get(), expected.get(), ToMpz(m).get());
            EXPECT_EQ(mpz_cmp(ToMpz(result).get(), expected.get()), 0) << n;
            // And back: halving k times and doubling k times are inverse to each other.
            Words halvedBack(n);
            Words doubled(n);
            HalveModTimes(halvedBack.data(), result.data(), shift, m.data(), n);
            DoubleModTimes(doubled.data(), halvedBack.data(), shift, m.data(), n);
            EXPECT_EQ(doubled, result) << n;
        }
    }
}

// Each three-by-two step of the estimate divides exactly: it raises its quotient until the
// remainder is below the divisor, so a remainder equal to the divisor takes one step more. With
// A = B x m x 2^32 + 5 the first step's remainder runs down through B exactly; stopping there
// would leave the second step a dividend of a whole 2^32 B and a quotient 2^32 short.
constexpr Word kNormalisedB[2] = {1, 0x80000000};  // a normalised divisor
constexpr Word kEstimatingB[2] = {2, 0x80000000};  // its top two words plus one
constexpr Word kMultiple = 0xFFFFFFFF;

Words MultipleOfEstimatingDivisor() {
    const unsigned __int128 b =
        (static_cast<unsigned __int128>(kEstimatingB[1]) << 32) | kEstimatingB[0];
    const unsigned __int128 a = ((b * kMultiple) << 32) + 5;
    return {static_cast<Word>(a), static_cast<Word>(a >> 32), static_cast<Word>(a >> 64),
            static_cast<Word>(a >> 96)};
}

TEST_F(DivisionKernels, EstimateStepTakesARemainderEqualToTheDivisor) {
    const Words a = MultipleOfEstimatingDivisor();
    Word q[2] = {7, 7};
    EstimateQuotient(q, a.data(), kEstimatingB);
    EXPECT_EQ(q[1], kMultiple);
    EXPECT_EQ(q[0], 0u);

    // Any four-word A whose top two words lie below B: the two exact steps give A / B.
    for (int i = 0; i < 2000; ++i) {
        const Word b[2] = {m_Random.Next(), m_Random.Next() | 1};
        const unsigned __int128 divisor = (static_cast<unsigned __int128>(b[1]) << 32) | b[0];
        Words x = m_Random(4);
        const unsigned __int128 top = (static_cast<unsigned __int128>(x[3]) << 32) | x[2];
        if (top >= divisor) {
            x[3] = static_cast<Word>((top % divisor) >> 32);
            x[2] = static_cast<Word>(top % divisor);
        }
        unsigned __int128 dividend = 0;
        for (int w = 3; w >= 0; --w) {
            dividend = (dividend << 32) | x[w];
        }
        const unsigned __int128 expected = dividend / divisor;
        EstimateQuotient(q, x.data(), b);
        EXPECT_EQ(q[0], static_cast<Word>(expected)) << i;
        EXPECT_EQ(q[1], static_cast<Word>(expected >> 32)) << i;
    }
}

// The thread's own processor time, so that a loaded machine or a sanitizer cannot stretch it.
double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The same dividend through the whole division: an estimate 2^32 short would leave the
// correction to climb one by one (many seconds); the exact steps need microseconds.
TEST_F(DivisionKernels, ADivisionNeedsNoLongCorrection) {
    const Words a = MultipleOfEstimatingDivisor();
    const Words b(std::begin(kNormalisedB), std::end(kNormalisedB));
    const double before = ThreadCpuSeconds();
    CheckDivision(a, b);
    EXPECT_LT(ThreadCpuSeconds() - before, 2.0);
}

}  // namespace
