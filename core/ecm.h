// The elliptic curve method, which splits numbers with two large prime
// factors several times faster than rho.
#pragma once

#include <cstdint>

#include "montgomery.h"

// Runs one curve on the odd composite N that M works modulo: the
// Montgomery curve of Suyama's parameter Sigma >= 6, its stage 1 over the
// prime powers up to B1 and its stage 2 over one more prime up to B2.
// Returns a divisor G of N with 1 < G < N, or 0 when the curve found none
// (or found every prime at once). A curve finds a prime factor p when the
// order of its group modulo p has no prime power above B1 but for one
// prime up to B2; a different Sigma gives a different order.
std::uint64_t EcmCurve(const TMontgomery& M, std::uint64_t Sigma);
