#include "divisorpair.h"

#include <algorithm>
#include <cassert>

#include "isqrt.h"

namespace {

// All divisors of the product of Powers[First, Last), in increasing order.
std::vector<std::uint64_t> Divisors(const std::vector<TPrimePower>& Powers, std::size_t First, std::size_t Last)
{
    std::vector<std::uint64_t> Result{1};
    for (std::size_t I = First; I < Last; ++I) {
        const std::size_t Old = Result.size();
        std::uint64_t Factor = 1;
        for (unsigned E = 1; E <= Powers[I].Exponent; ++E) {
            Factor *= Powers[I].Prime;
            for (std::size_t J = 0; J < Old; ++J)
                Result.push_back(Result[J] * Factor);
        }
    }
    std::sort(Result.begin(), Result.end());
    return Result;
}

} // namespace

TDivisorPair ClosestPairOf(std::uint64_t N, const std::vector<TPrimePower>& Powers)
{
    assert(N >= 1);
    const std::uint64_t Root = IntegerSqrt(N);

    // Split the prime powers where the two halves' divisor counts come
    // closest to each other.
    std::size_t Split = 0;
    double CountLow = 1;
    double CountAll = 1;
    for (const TPrimePower& P : Powers)
        CountAll *= P.Exponent + 1;
    while (Split < Powers.size() && CountLow * CountLow < CountAll) {
        CountLow *= Powers[Split].Exponent + 1;
        ++Split;
    }
    const std::vector<std::uint64_t> Low = Divisors(Powers, 0, Split);
    const std::vector<std::uint64_t> High = Divisors(Powers, Split, Powers.size());

    // Every divisor of N is one of Low times one of High, and every such
    // product divides N, so none of the products below overflows. For each
    // L in increasing order, J marks the largest H with L * H <= Root; it
    // can only move down as L grows. Invariant: Best is the largest divisor
    // not above Root among the products tried.
    std::uint64_t Best = 1;
    std::size_t J = High.size();
    for (const std::uint64_t L : Low) {
        if (L > Root)
            break;
        // High[0] = 1 and L <= Root, so J stops at 1 at the latest.
        while (L * High[J - 1] > Root)
            --J;
        assert(J > 0);
        Best = std::max(Best, L * High[J - 1]);
    }
    return TDivisorPair{Best, N / Best};
}
