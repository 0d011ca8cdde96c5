// Exact factorisation of 64-bit numbers.
#pragma once

#include <cstdint>
#include <vector>

struct TPrimePower {
    std::uint64_t Prime;
    unsigned Exponent;

    friend bool operator==(const TPrimePower&, const TPrimePower&) = default;
};

// True when N is prime. Deterministic for every 64-bit N.
bool IsPrime64(std::uint64_t N);

// The prime factorisation of N >= 1, primes in increasing order, each with
// its exponent; empty for N = 1.
std::vector<TPrimePower> Factorize64(std::uint64_t N);

// The divisor pair of N >= 1 closest to sqrt(N): First is the largest
// divisor of N not above sqrt(N), Second = N / First.
struct TDivisorPair {
    std::uint64_t First;
    std::uint64_t Second;
};
TDivisorPair ClosestDivisorPair(std::uint64_t N);
