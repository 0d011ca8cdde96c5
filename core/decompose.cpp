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

    if (const std::optional<TSearchResult> Found = SearchFactors(N))
        return TDecomposition{TDecompositionKind::Factors, Found->Pair.First, Found->Pair.Second};

    // The closest pair has its larger factor at 2^30 or above, out of the
    // walk's reach: factor N exactly instead. Both factors fit, since N
    // is below 2^63.
    const TDivisorPair Pair = ClosestDivisorPair(static_cast<std::uint64_t>(N));
    return TDecomposition{TDecompositionKind::Factors, static_cast<std::int64_t>(Pair.First),
                          static_cast<std::int64_t>(Pair.Second)};
}
