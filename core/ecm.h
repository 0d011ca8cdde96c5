// The elliptic curve method, which splits numbers with two large prime
// factors several times faster than rho.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "montgomery.h"

// Below this N the curves run stage 1 with a smaller B1 (105 in place of
// 250): their primes, below 2^26, are found sooner by more, cheaper curves.
inline constexpr std::uint64_t EcmSmallB1Limit = std::uint64_t{1} << 52;

// Runs one curve on the odd composite N that M works modulo: the
// Montgomery curve of Suyama's parameter Sigma >= 6, its stage 1 over the
// prime powers up to B1 (see EcmSmallB1Limit) and its stage 2 over one
// more prime up to B2 = 12600.
// Returns a divisor G of N with 1 < G < N, or 0 when the curve found none
// (or found every prime at once). A curve finds a prime factor p when the
// order of its group modulo p has no prime power above B1 but for one
// prime up to B2; a different Sigma gives a different order.
std::uint64_t EcmCurve(const TMontgomery& M, std::uint64_t Sigma);

// A Montgomery curve with A24 = A24Numerator / A24Denominator and a start
// point of x = XNumerator / XDenominator, all over the rationals.
struct TRationalCurve {
    std::int64_t A24Numerator;
    std::int64_t A24Denominator;
    std::int64_t XNumerator;
    std::int64_t XDenominator;
};

// Curves whose rational torsion group is Z/12: modulo a prime p of N where
// the curve stays a curve, the group order is divisible by 12, as for
// Suyama's curves, but each of these finds a prime of about 31 bits a little
// more often (0.28 of the time in place of 0.26, measured with EcmCurve's
// bounds on 3000 products of two such primes). Each is the Edwards curve
// x^2 + y^2 = 1 + d x^2 y^2 through the point of order 3
// ((u^2 - 1) / (u^2 + 1), -(u - 1)^2 / (u^2 + 1)), taken to Montgomery form
// (A24 = 1 / (1 - d), x = (1 + y) / (1 - y)), with a start point (x, y) of
// infinite order: one whose multiples up to 12 are not the identity, found
// by a search over the small rationals u and y. The comments give u and y.
inline constexpr std::array<TRationalCurve, 19> EcmTorsionCurves{{
    {-1024, 351, 1, 4},                    // u = -1/3, y = -3/5
    {25, 24192, 3, 4},                     // u = 2/3, y = -1/7
    {18225, 13312, -1, 2},                 // u = 4, y = -3
    {-15625, 65664, -1, 9},                // u = -2/3, y = -5/4
    {-46656, 3875, -31, 245},              // u = -5, y = -138/107
    {-117649, 1022976, -2, 27},            // u = -3/4, y = -29/25
    {35721, 304000, 25, 36},               // u = 5/2, y = -11/61
    {-352947, 208000, -1, 20},             // u = -2/5, y = -21/19
    {-196608, 6517, -169, 399},            // u = -1/7, y = -284/115
    {-44289025, 21454848, -18, 97},        // u = -3/8, y = -115/79
    {121, 13392000, 2, 31},                // u = 6/5, y = -29/33
    {-1771561, 39312000, 21, 32},          // u = -5/6, y = -11/53
    {-130323843, 8348032, 11, 189},        // u = -2/11, y = -89/100
    {362010675, 2678144, 21, 50},          // u = 14, y = -29/71
    {4515625, 418594176, 9, 11},           // u = 6/11, y = -1/10
    {191850201, 828688000, 9, 25},         // u = 5/14, y = -8/17
    {243, 5883882368, 13, 42},             // u = 13/14, y = -29/55
    {-4634413248, 4874477377, 16, 69},     // u = -23/11, y = -53/85
    {181343964025, 59254733952, -58, 171}, // u = 6/29, y = -229/113
}};

// Runs curve Index of EcmTorsionCurves on the odd composite N that M works
// modulo, with the stages and bounds of EcmCurve. Returns a divisor G of N
// with 1 < G < N, or 0 when the curve found none.
std::uint64_t EcmTorsionCurve(const TMontgomery& M, std::size_t Index);
