#pragma once

// Inlining demands that every compiler of ours understands. GCC and clang
// (clang-cl too) take GCC's attributes; MSVC has keywords of its own.
//
// QUADRANE_ALWAYS_INLINE stands for "inline, and always inlined", in place
// of `inline` on a function's declaration; QUADRANE_NOINLINE keeps a
// function out of line, so that a benchmark times its body as one call.
#if defined(_MSC_VER) && !defined(__clang__)
#define QUADRANE_ALWAYS_INLINE __forceinline
#define QUADRANE_NOINLINE __declspec(noinline)
#else
#define QUADRANE_ALWAYS_INLINE [[gnu::always_inline]] inline
#define QUADRANE_NOINLINE [[gnu::noinline]]
#endif
