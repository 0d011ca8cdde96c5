/*
 * Factors each number with PARI inside one session opened and closed per call, and multiplies
 * every answer back outside the timed span. Built without PARI, the same function is a stub, so
 * callers need no conditional code.
 */
#include "pari_reference.h"

#if defined(QUADRANE_HAVE_PARI)

#include <pari/pari.h>

#include <algorithm>
#include <chrono>

#include <benchmark/benchmark.h>

namespace {

// The product of the prime powers of factoru's answer, as a matrix of two
// small vectors (primes, exponents).
std::uint64_t ProductOf(GEN Factors)
{
    const GEN Primes = gel(Factors, 1);
    const GEN Exponents = gel(Factors, 2);
    std::uint64_t Product = 1;
    // PARI vectors count from 1 and lg is the length plus one: 12 gives primes (2, 3), exponents
    // (2, 1), so 2 * 2 * 3.
    for (long I = 1; I < lg(Primes); ++I)
        for (long E = 0; E < Exponents[I]; ++E)
            Product *= static_cast<std::uint64_t>(Primes[I]);
    return Product;
}

} // namespace

std::optional<std::vector<double>> TimePariFactoru(const std::vector<std::uint64_t>& Numbers, int Passes)
{
    // A stack of 8 MB and primes up to 2^20, gp's own default.
    pari_init(8000000, std::uint64_t{1} << 20);
    std::vector<double> Best(Numbers.size(), 1e9);
    bool Right = true;
    for (int Pass = 0; Pass < Passes && Right; ++Pass) {
        for (std::size_t I = 0; I < Numbers.size(); ++I) {
            const pari_sp Top = avma;
            const auto T0 = std::chrono::steady_clock::now();
            const GEN Factors = factoru(static_cast<ulong>(Numbers[I]));
            benchmark::DoNotOptimize(Factors);
            const auto T1 = std::chrono::steady_clock::now();
            Right = Right && ProductOf(Factors) == Numbers[I];
            // Factors lives on the PARI stack, so the rewind must follow the product check;
            // without it results would pile up across passes.
            set_avma(Top);
            Best[I] = std::min(Best[I], std::chrono::duration<double>(T1 - T0).count());
        }
    }
    pari_close();
    if (!Right)
        return std::nullopt;
    return Best;
}

#else

std::optional<std::vector<double>> TimePariFactoru(const std::vector<std::uint64_t>&, int)
{
    return std::nullopt;
}

#endif
