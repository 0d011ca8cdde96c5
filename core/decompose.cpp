// Decompose ties the pieces together: the conversion of the text, the
// parity rule, the difference-of-squares walk within its exact range, and
// the exact factorisation for the numbers beyond it.

#include "decompose.h"

#include "convert.h"
#include "factor64.h"
#include "search.h"

TDecomposition Decompose(std::string_view Text)
{
    const std::optional<std::int64_t> Value = TextToInt64(Text);
    if (!Value)
        throw EConvertError(Text);
    const std::int64_t N = *Value;

    // The remainder bears N's sign: -1 for a negative odd N. Zero, the
    // negative even numbers and the smallest 64-bit value are even.
    if (N % 2 == 0)
        return TDecomposition{TDecompositionKind::Even, 0, 0};
    // The square root of a negative number is an invalid operation.
    if (N < 0)
        throw EInvalidOp();

    // The walk runs first, for at most WalkBudget steps; when it has not
    // ended by then, or N is beyond its range, the exact path gives the
    // pair. The answer is the same either way:
    //   - WalkFast reaches the states of WalkPlain, and the walk stops at
    //     its first R = 0, so the cut walk is a prefix of the full one: if
    //     it ends on R = 0, it ends in the full walk's end state;
    //   - otherwise the full walk would end on the smallest x >= floor(sqrt(N))
    //     with x^2 - N a square y^2. Each factorisation N = p * q, p <= q,
    //     is such an x = (p + q) / 2, which grows as p moves down from
    //     sqrt(N); the smallest x is that of the largest divisor p not above
    //     sqrt(N), the pair that ClosestDivisorPair returns.
    // Both factors fit in 64 signed bits, since N is below 2^63.
    if (const std::optional<TSearchResult> Found = SearchFactors(N, WalkBudget))
        return TDecomposition{TDecompositionKind::Factors, Found->Pair.First, Found->Pair.Second};

    const TDivisorPair Pair = ClosestDivisorPair(static_cast<std::uint64_t>(N));
    return TDecomposition{TDecompositionKind::Factors, static_cast<std::int64_t>(Pair.First),
                          static_cast<std::int64_t>(Pair.Second)};
}
