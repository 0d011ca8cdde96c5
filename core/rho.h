// Pollard's rho, for the factors of up to about 2^20 that trial division
// leaves, and as the last resort of the factor search.
#pragma once

#include <cstdint>

#include "montgomery.h"

// Pollard's rho in Brent's variant with the polynomial x^2 + C, on the odd
// composite N that M works modulo, with the gcd taken once per batch of
// products. Returns a divisor G of N with 1 < G < N, or 0 when the walk
// closed on N itself or its cycle length would pass MaxRound. Finds a
// prime factor p after about sqrt(p) rounds.
std::uint64_t RhoBrent(const TMontgomery& M, std::uint64_t C, std::uint64_t MaxRound);

// A short Brent walk on the odd composite N that M works modulo, with the
// polynomial x^2 + C and cycle lengths up to MaxRound: every difference goes
// into one product and a single gcd is taken at the end, which is what makes
// it cheap. Returns a divisor G of N with 1 < G < N, or 0 when the gcd is 1
// or N (both primes found at once: RhoBrent sorts that out). Finds most prime
// factors p below about (MaxRound / 2)^2.
std::uint64_t RhoBrentShort(const TMontgomery& M, std::uint64_t C, std::uint64_t MaxRound);
