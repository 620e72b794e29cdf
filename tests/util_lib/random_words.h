// Random word arrays from a fixed seed, for the word-array kernels' tests.
#pragma once

#include <random>
#include <vector>

#include "util_lib/word_array.h"

namespace util_lib_test {

using Words = std::vector<util_lib::Word>;

class RandomWords {
public:
    explicit RandomWords(unsigned seed) : m_Rng(seed) {}

    util_lib::Word Next() { return static_cast<util_lib::Word>(m_Rng()); }
    Words operator()(std::size_t n) {
        Words w(n);
        for (auto& x : w) {
            x = Next();
        }
        return w;
    }
    Words Odd(std::size_t n) {
        Words w = (*this)(n);
        w[0] |= 1;
        return w;
    }

private:
    std::mt19937 m_Rng;
};

}  // namespace util_lib_test
