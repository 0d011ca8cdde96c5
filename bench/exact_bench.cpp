// (b) The exact 64-bit path, per number, on three sets of odd 63-bit
// numbers, through ClosestDivisorPair and through Decompose on the decimal
// text; (c) beside each, GNU factor on the very same numbers, timed in the
// same run. Targets: on the semiprimes a mean of at most 50 µs, and at most
// 1/5 of factor's time per number; on the primes a median of at most 5 µs.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/decompose.h"
#include "core/factor64.h"
#include "gnu_factor.h"
#include "number_sets.h"

namespace {

// How many numbers each set holds, and how often factor is run on it.
constexpr std::size_t SetSize = 1000;
constexpr int FactorRuns = 3;

enum class TSetKind { Semiprimes, Primes, Random };

// One set, its texts, and factor's figure for it.
struct TNumberSet {
    std::vector<std::uint64_t> Numbers;
    std::vector<std::string> Texts;
    std::optional<TGnuFactorTiming> Factor;
};

// Builds the set of the given kind: the same numbers on every run.
TNumberSet MakeSet(TSetKind Kind)
{
    TNumberSet Set;
    switch (Kind) {
    case TSetKind::Semiprimes:
        Set.Numbers = SemiprimesNearTwoPow31(SetSize, NumberSetSeed);
        break;
    case TSetKind::Primes:
        Set.Numbers = Primes63(SetSize, NumberSetSeed + 1);
        break;
    case TSetKind::Random:
        Set.Numbers = RandomOdd63(SetSize, NumberSetSeed + 2);
        break;
    }
    Set.Texts = DecimalTexts(Set.Numbers);
    Set.Factor = TimeGnuFactor(Set.Numbers, FactorRuns);
    return Set;
}

// The set of the given kind, built and timed through factor on first use,
// so that both benchmarks of a kind read the same factor figure.
const TNumberSet& NumberSet(TSetKind Kind)
{
    switch (Kind) {
    case TSetKind::Semiprimes: {
        static const TNumberSet Semiprimes = MakeSet(TSetKind::Semiprimes);
        return Semiprimes;
    }
    case TSetKind::Primes: {
        static const TNumberSet Primes = MakeSet(TSetKind::Primes);
        return Primes;
    }
    case TSetKind::Random:
        break;
    }
    static const TNumberSet Random = MakeSet(TSetKind::Random);
    return Random;
}

// The middle value of Values (the mean of the two middle ones for an even
// count); Values is reordered. Values is not empty.
double Median(std::vector<double>& Values)
{
    const std::size_t Mid = Values.size() / 2;
    std::nth_element(Values.begin(), Values.begin() + static_cast<std::ptrdiff_t>(Mid), Values.end());
    const double Upper = Values[Mid];
    if (Values.size() % 2 != 0)
        return Upper;
    const double Lower = *std::max_element(Values.begin(), Values.begin() + static_cast<std::ptrdiff_t>(Mid));
    return (Lower + Upper) / 2;
}

// Times one call per number of the set, through ClosestDivisorPair when
// ViaText is false and through Decompose on the decimal text otherwise;
// reports the mean and the median per number beside factor's time per
// number and the targets.
void BM_Exact(benchmark::State& State, TSetKind Kind, bool ViaText)
{
    const TNumberSet& Set = NumberSet(Kind);
    std::vector<double> PerNumber;
    double Total = 0;
    for (auto _ : State) {
        double IterationSeconds = 0;
        for (std::size_t I = 0; I < Set.Numbers.size(); ++I) {
            std::uint64_t Product = 0;
            const auto T0 = std::chrono::steady_clock::now();
            if (ViaText) {
                const TDecomposition D = Decompose(Set.Texts[I]);
                benchmark::DoNotOptimize(D);
                Product = static_cast<std::uint64_t>(D.First) * static_cast<std::uint64_t>(D.Second);
            } else {
                const TDivisorPair P = ClosestDivisorPair(Set.Numbers[I]);
                benchmark::DoNotOptimize(P);
                Product = P.First * P.Second;
            }
            const auto T1 = std::chrono::steady_clock::now();
            if (Product != Set.Numbers[I]) {
                State.SkipWithError(("wrong pair for " + Set.Texts[I]).c_str());
                return;
            }
            const double Seconds = std::chrono::duration<double>(T1 - T0).count();
            PerNumber.push_back(Seconds);
            IterationSeconds += Seconds;
        }
        Total += IterationSeconds;
        State.SetIterationTime(IterationSeconds);
    }
    const double Mean = Total / static_cast<double>(PerNumber.size());
    State.counters["mean_us"] = 1e6 * Mean;
    State.counters["median_us"] = 1e6 * Median(PerNumber);
    if (Set.Factor) {
        State.counters["factor_us"] = 1e6 * Set.Factor->PerNumberSeconds;
        State.counters["mean_over_factor"] = Mean / Set.Factor->PerNumberSeconds;
        State.counters["factor_startup_ms"] = 1e3 * Set.Factor->StartupSeconds;
    } else {
        State.SetLabel("GNU factor could not be run");
    }
    if (Kind == TSetKind::Semiprimes) {
        State.counters["target_over_factor"] = 0.2;
        State.counters["target_mean_us"] = 50.0;
    }
    if (Kind == TSetKind::Primes)
        State.counters["target_median_us"] = 5.0;
    State.SetItemsProcessed(static_cast<std::int64_t>(PerNumber.size()));
}

} // namespace

BENCHMARK_CAPTURE(BM_Exact, pair_semiprimes, TSetKind::Semiprimes, false)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Exact, text_semiprimes, TSetKind::Semiprimes, true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Exact, pair_primes, TSetKind::Primes, false)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Exact, text_primes, TSetKind::Primes, true)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Exact, pair_random, TSetKind::Random, false)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Exact, text_random, TSetKind::Random, true)->UseManualTime()->Unit(benchmark::kMillisecond);
