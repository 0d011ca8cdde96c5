// The odd primes below 2^10, built at compile time, for trial division and
// for the first sieve of the primality test.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "montgomery.h"

// Primality by trial division, for the small numbers of the tables of the
// core, which are built at compile time.
constexpr bool IsSmallPrime(std::uint64_t N)
{
    if (N < 2)
        return false;
    for (std::uint64_t D = 2; D * D <= N; ++D)
        if (N % D == 0)
            return false;
    return true;
}

// An odd prime with its inverse modulo 2^64 and the bound (2^64 - 1) / p:
// N is divisible by p exactly when N * p^-1 mod 2^64 <= that bound.
struct TSmallPrime {
    std::uint64_t Prime;
    std::uint64_t Inverse;
    std::uint64_t Limit;
};

// Trial division covers the primes below this.
inline constexpr std::uint64_t TrialLimit = 1024;

// The number of odd primes below TrialLimit.
inline constexpr std::size_t SmallPrimeCount = 171;

// The odd primes below TrialLimit, in increasing order.
inline constexpr auto SmallPrimes = [] {
    std::array<TSmallPrime, SmallPrimeCount> Table{};
    std::size_t Filled = 0;
    for (std::uint64_t P = 3; P < TrialLimit; P += 2)
        if (IsSmallPrime(P))
            Table[Filled++] = TSmallPrime{P, InverseModTwo64(P), ~std::uint64_t{0} / P};
    return Table;
}();

static_assert(SmallPrimes.back().Prime == 1021, "SmallPrimeCount is the count of odd primes below TrialLimit");
