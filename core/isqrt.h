// Integer square root of a 64-bit value.
#pragma once

#include <cstdint>

// Returns floor(sqrt(N)): the largest A with A * A <= N. Exact for every
// 64-bit N.
std::uint64_t IntegerSqrt(std::uint64_t N);
