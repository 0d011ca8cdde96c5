// The divisor pair closest to the square root, from a prime factorisation.
#pragma once

#include <cstdint>
#include <vector>

struct TPrimePower {
    std::uint64_t Prime;
    unsigned Exponent;

    friend bool operator==(const TPrimePower&, const TPrimePower&) = default;
};

// A divisor pair of N: First * Second = N, First <= Second.
struct TDivisorPair {
    std::uint64_t First;
    std::uint64_t Second;
};

// The divisor pair of N >= 1 closest to sqrt(N), given Powers, the prime
// factorisation of N in increasing order (empty for N = 1): First is the
// largest divisor of N not above sqrt(N), Second = N / First. Runs in about
// the square root of the divisor count, times its logarithm, by a meet in
// the middle over two halves of the prime powers.
TDivisorPair ClosestPairOf(std::uint64_t N, const std::vector<TPrimePower>& Powers);
