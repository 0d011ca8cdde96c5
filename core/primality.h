// The primality test of the exact factorisation.
#pragma once

#include <cstdint>

// True when N is prime. Deterministic for every 64-bit N: trial division
// by the primes below 2^10 (which decides every N below 2^20), then
// Miller-Rabin with seven bases that together decide every N below 2^64.
bool IsPrime64(std::uint64_t N);
