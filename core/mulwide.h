// The full 128-bit product of two 64-bit words, on every compiler: the
// compiler's own 128-bit type where it has one, MSVC's intrinsics on x64
// and ARM64, and products of 32-bit halves everywhere else.
#pragma once

#include <cstdint>
#include <type_traits>

#if defined(_MSC_VER) && !defined(__clang__) && (defined(_M_X64) || defined(_M_ARM64))
#include <intrin.h>
#define QUADRANE_MSVC_MULWIDE 1
#endif

// The product of two 64-bit words, as its high and low words.
struct TWideProduct {
    std::uint64_t High;
    std::uint64_t Low;
};

// A * B from four products of 32-bit halves, with no wider type: the
// version for targets without one, and the reference for the native one.
constexpr TWideProduct MulWidePortable(std::uint64_t A, std::uint64_t B)
{
    constexpr std::uint64_t Mask = 0xffffffffu;
    const std::uint64_t ALow = A & Mask;
    const std::uint64_t AHigh = A >> 32;
    const std::uint64_t BLow = B & Mask;
    const std::uint64_t BHigh = B >> 32;
    const std::uint64_t LowLow = ALow * BLow;
    const std::uint64_t LowHigh = ALow * BHigh;
    const std::uint64_t HighLow = AHigh * BLow;
    const std::uint64_t HighHigh = AHigh * BHigh;
    // The middle column: three terms below 2^32, so the sum cannot wrap;
    // its high half carries into the high word.
    const std::uint64_t Middle = (LowLow >> 32) + (LowHigh & Mask) + (HighLow & Mask);
    return TWideProduct{HighHigh + (LowHigh >> 32) + (HighLow >> 32) + (Middle >> 32),
                        (Middle << 32) | (LowLow & Mask)};
}

// A * B, the full product, by the fastest means the target has; usable in
// constant expressions.
constexpr TWideProduct MulWide(std::uint64_t A, std::uint64_t B)
{
#if defined(__SIZEOF_INT128__)
    const __uint128_t Product = __uint128_t{A} * B;
    return TWideProduct{static_cast<std::uint64_t>(Product >> 64), static_cast<std::uint64_t>(Product)};
#elif defined(QUADRANE_MSVC_MULWIDE)
    if (std::is_constant_evaluated())
        return MulWidePortable(A, B);
#if defined(_M_X64)
    std::uint64_t High = 0;
    const std::uint64_t Low = _umul128(A, B, &High);
    return TWideProduct{High, Low};
#else
    return TWideProduct{__umulh(A, B), A * B};
#endif
#else
    return MulWidePortable(A, B);
#endif
}
