// Big-integer multiplication and modular exponentiation of the utility library at 1024 and 2048
// bits, beside GMP on the same operands in the same run, so the ratio can be read off:
//
//   build/bench/big_integer_benchmark [--benchmark_min_time=1]
#include <benchmark/benchmark.h>
#include <gmp.h>

#include <random>
#include <vector>

#include "util_lib/big_integer.h"
#include "util_lib/modular_arithmetic.h"

namespace {

using util_lib::CBigInteger;
using util_lib::Word;

// Random operands of exactly `bits` bits (top bit set); the last one odd, for a modulus.
struct Operands {
    explicit Operands(std::size_t bits) {
        std::mt19937 rng(static_cast<unsigned>(bits));
        for (int k = 0; k < 3; ++k) {
            std::vector<Word> words(bits / 32);
            for (auto& w : words) {
                w = static_cast<Word>(rng());
            }
            words.back() |= 0x80000000u;
            words.front() |= k == 2 ? 1u : 0u;
            values[k].AssignWords(words.data(), words.size(), false, 0);
            mpz_init(gmp[k]);
            mpz_import(gmp[k], words.size(), -1, sizeof(Word), 0, 0, words.data());
        }
    }
    ~Operands() {
        for (auto& g : gmp) {
            mpz_clear(g);
        }
    }
    CBigInteger values[3];  // a, b (the exponent), m (odd)
    mpz_t gmp[3];
};

void Multiply(benchmark::State& state) {
    const Operands o(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(o.values[0] * o.values[1]);
    }
}

void GmpMultiply(benchmark::State& state) {
    Operands o(static_cast<std::size_t>(state.range(0)));
    mpz_t product;
    mpz_init(product);
    for (auto _ : state) {
        mpz_mul(product, o.gmp[0], o.gmp[1]);
        benchmark::DoNotOptimize(product);
    }
    mpz_clear(product);
}

void MontPowMod(benchmark::State& state) {
    const Operands o(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(util_lib::MontPowMod(o.values[0], o.values[1], o.values[2]));
    }
}

void PowMod(benchmark::State& state) {
    const Operands o(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(util_lib::PowMod(o.values[0], o.values[1], o.values[2]));
    }
}

void GmpPowm(benchmark::State& state) {
    Operands o(static_cast<std::size_t>(state.range(0)));
    mpz_t power;
    mpz_init(power);
    for (auto _ : state) {
        mpz_powm(power, o.gmp[0], o.gmp[1], o.gmp[2]);
        benchmark::DoNotOptimize(power);
    }
    mpz_clear(power);
}

BENCHMARK(Multiply)->Arg(1024)->Arg(2048);
BENCHMARK(GmpMultiply)->Arg(1024)->Arg(2048);
BENCHMARK(MontPowMod)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond);
BENCHMARK(PowMod)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond);
BENCHMARK(GmpPowm)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
