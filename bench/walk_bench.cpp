// (a) The 32-bit walk, in nanoseconds per step, beside a loop of one
// dependent 32-bit addition per step over the same number of steps, timed in
// the same iteration. The ratio walk / reference is the figure to read: at
// most 1.5 for the plain walk, below 1.0 for the fast one, on 1073741789.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "core/decompose.h"
#include "core/search.h"
#include "number_sets.h"
#include "reference_loop.h"

namespace {

using TWalker = TWalkState (*)(TWalkState, std::uint64_t);
using TNumber = std::int64_t (*)();

// The prime of the targets: 1073709022 steps, nearly all of them
// alternating x and y steps.
std::int64_t PrimeNearTwoPow30()
{
    return 1073741789;
}

// A product of two primes with ratio 3:2, both below 2^30: about 1.9e8
// steps, ten y steps to every x step, so the walk seldom alternates. It has
// no target; it shows how the walk fares off the alternating regime.
std::int64_t MostlyYSteps()
{
    const std::uint64_t P = PrimeAtOrBelow(700000000);
    const std::uint64_t Q = PrimeAtOrBelow(1050000000);
    return static_cast<std::int64_t>(P * Q);
}

// Times Walk from WalkStart(N) to its end, and the dependent-addition loop
// over as many steps, once per iteration each; reports the walk's time as
// the iteration time and both per step, with their ratio and the target
// (0 for a walk that only shows a regime and has no target of its own).
void BM_Walk(benchmark::State& State, TWalker Walk, TNumber Number, double TargetRatio)
{
    const std::int64_t N = Number();
    const TWalkState Start = WalkStart(N);
    const std::uint64_t Limit = SearchStepLimit(N);
    double WalkSeconds = 0;
    double ReferenceSeconds = 0;
    std::uint64_t Steps = 0;
    for (auto _ : State) {
        const auto T0 = std::chrono::steady_clock::now();
        TWalkState End = Walk(Start, Limit);
        benchmark::DoNotOptimize(End);
        const auto T1 = std::chrono::steady_clock::now();
        std::uint32_t X = DependentAddLoop(End.Steps, End.U, End.V);
        benchmark::DoNotOptimize(X);
        const auto T2 = std::chrono::steady_clock::now();

        if (End.R != 0) {
            State.SkipWithError("the walk stopped without a solution");
            return;
        }
        Steps = End.Steps;
        const double Seconds = std::chrono::duration<double>(T1 - T0).count();
        WalkSeconds += Seconds;
        ReferenceSeconds += std::chrono::duration<double>(T2 - T1).count();
        State.SetIterationTime(Seconds);
    }
    const double TotalSteps = static_cast<double>(Steps) * static_cast<double>(State.iterations());
    State.counters["N"] = static_cast<double>(N);
    State.counters["steps"] = static_cast<double>(Steps);
    State.counters["walk_ns_per_step"] = 1e9 * WalkSeconds / TotalSteps;
    State.counters["ref_ns_per_step"] = 1e9 * ReferenceSeconds / TotalSteps;
    State.counters["walk_over_ref"] = WalkSeconds / ReferenceSeconds;
    State.counters["target_ratio"] = TargetRatio;
}

// The walk as Decompose runs it, cut at WalkBudget, on random odd numbers
// of 10 to 18 digits (nearly all walk to the budget): SearchFactors on each
// number in turn, against the dependent-addition loop over the same steps;
// and the fixed cost of a walk, SearchFactors cut at no step at all. Each
// figure is the fastest of the iterations. Target: the walk within 1.1 of
// the reference per step.
void BM_WalkBudget(benchmark::State& State)
{
    const std::vector<std::uint64_t> Numbers = RandomOddOfDigits(1000, 10, 18, NumberSetSeed + 77);
    std::uint64_t Steps = 0;
    for (const std::uint64_t N : Numbers) {
        const auto Signed = static_cast<std::int64_t>(N);
        Steps += WalkFast(WalkStart(Signed), std::min(WalkBudget, SearchStepLimit(Signed))).Steps;
    }
    double Walk = 1e9;
    double Fixed = 1e9;
    double Reference = 1e9;
    for (auto _ : State) {
        const auto T0 = std::chrono::steady_clock::now();
        for (const std::uint64_t N : Numbers)
            benchmark::DoNotOptimize(SearchFactors(static_cast<std::int64_t>(N), WalkBudget));
        const auto T1 = std::chrono::steady_clock::now();
        for (const std::uint64_t N : Numbers)
            benchmark::DoNotOptimize(SearchFactors(static_cast<std::int64_t>(N), 0));
        const auto T2 = std::chrono::steady_clock::now();
        std::uint32_t X = DependentAddLoop(Steps, static_cast<std::uint32_t>(Numbers[0]), 3);
        benchmark::DoNotOptimize(X);
        const auto T3 = std::chrono::steady_clock::now();
        const double Seconds = std::chrono::duration<double>(T1 - T0).count();
        Walk = std::min(Walk, Seconds);
        Fixed = std::min(Fixed, std::chrono::duration<double>(T2 - T1).count());
        Reference = std::min(Reference, std::chrono::duration<double>(T3 - T2).count());
        State.SetIterationTime(Seconds);
    }
    const double TotalSteps = static_cast<double>(Steps);
    State.counters["steps"] = TotalSteps / static_cast<double>(Numbers.size());
    State.counters["walk_ns_per_step"] = 1e9 * Walk / TotalSteps;
    State.counters["ref_ns_per_step"] = 1e9 * Reference / TotalSteps;
    State.counters["walk_over_ref"] = Walk / Reference;
    State.counters["walk_fixed_ns"] = 1e9 * Fixed / static_cast<double>(Numbers.size());
    State.counters["target_ratio"] = 1.1;
}

} // namespace

BENCHMARK(BM_WalkBudget)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Walk, plain_1073741789, &WalkPlain, &PrimeNearTwoPow30, 1.5)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Walk, fast_1073741789, &WalkFast, &PrimeNearTwoPow30, 1.0)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Walk, plain_mostly_y_steps, &WalkPlain, &MostlyYSteps, 0.0)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Walk, fast_mostly_y_steps, &WalkFast, &MostlyYSteps, 0.0)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
