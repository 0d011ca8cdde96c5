// Splitting an odd whole number into the two factors closest to its square
// root. This is the whole arithmetic of the program, with no user interface
// of its own.
#pragma once

#include <cstdint>
#include <string_view>

#include "errors.h"

enum class TDecompositionKind { Even, Factors };

// The outcome of Decompose. First and Second are meaningful only for
// TDecompositionKind::Factors: then First <= Second and First * Second is
// the number.
struct TDecomposition {
    TDecompositionKind Kind;
    std::int64_t First;
    std::int64_t Second;
};

// The steps the difference-of-squares walk may take in Decompose before the
// exact factorisation takes over. The walk answers at once where the two
// factors are close to sqrt(N); elsewhere its steps are lost. Measured with
// bench/run.sh: a walk cut at 2^12 steps costs about 0.5 µs on numbers of
// 10 to 18 digits, well below the exact path on numbers with large
// factors; 2^14 triples the median of random numbers of 10 to 12 digits
// and 2^16 costs tens of µs, while 2^10 or 2^11 save under a µs there.
inline constexpr std::uint64_t WalkBudget = std::uint64_t{1} << 12;

// Decomposes the number written in Text (see TextToInt64 for the accepted
// forms):
//   - an even number, zero included, gives TDecompositionKind::Even;
//   - an odd number N >= 0 gives its factor pair closest to sqrt(N): First
//     is the largest divisor of N not above sqrt(N), Second = N / First;
//   - a text that is not a number raises EConvertError;
//   - a negative odd number raises EInvalidOp.
// Keeps no state; safe to call from any thread.
TDecomposition Decompose(std::string_view Text);
