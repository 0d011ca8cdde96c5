#include "isqrt.h"

#include <cmath>

std::uint64_t IntegerSqrt(std::uint64_t N)
{
    // The root of any 64-bit value is below 2^32.
    constexpr std::uint64_t MaxRoot = 0xFFFFFFFFu;

    // A double's square root of N is within a few units of the true root:
    // the conversion of N to double loses at most 11 low bits. Start there
    // and correct with exact integer tests.
    auto A = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(N)));
    if (A > MaxRoot)
        A = MaxRoot;

    // Invariant: A <= MaxRoot, so A * A does not overflow. Ends with
    // A * A <= N.
    while (A * A > N)
        --A;
    // Invariant: A * A <= N. Ends when (A + 1)^2 > N, or A is the largest
    // possible root; (A + 1)^2 <= MaxRoot^2 does not overflow.
    while (A < MaxRoot && (A + 1) * (A + 1) <= N)
        ++A;
    return A;
}
