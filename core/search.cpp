// The difference-of-squares search.
//
// For an odd N, every factorisation N = p * q with p <= q is a solution of
// x^2 - y^2 = N with x = (p + q) / 2 and y = (q - p) / 2. The walk starts at
// x = a = floor(sqrt(N)), y = 0, and keeps R = x^2 - y^2 - N, U = 2x + 1 and
// V = 2y + 1. While R < 0 it moves x up (R += U, U += 2); while R > 0 it
// moves y up (R -= V, V += 2). It stops at R = 0, on the smallest x >= a
// that solves the equation: the factor pair closest to sqrt(N). Each step is
// one sign test and two additions; no multiplication or division.
//
// WalkPlain is that walk, step by step, in wrap-around 32-bit arithmetic.
//
// WalkFast reaches the very same state faster. After an x step R is
// positive, so x steps never come two in a row, and far from the start the
// walk mostly alternates: an x step from R < 0, then one y step. Over such a
// pair U and V both grow by 2, so D = U - V stays put and R grows by exactly
// D. A stretch of j pairs therefore ends at R + j * D, and as long as that
// stays negative the plain walk would have done nothing but alternate.
// WalkFast takes such stretches whole: it doubles D into a short ladder
// (D, 2D, 4D, ...) with additions, then descends it, taking each rung that
// keeps R negative. That is still additions and subtractions only, and a
// stretch of thousands of steps costs a few dozen of them. Where stretches
// are short (near the start, and for N with a large a), probing for them
// costs more than it saves, and WalkFast takes blocks of plain steps.
//
// SearchFactors runs the fast walk only while x + y stays below 2^30, where
// every quantity is exact in 32 signed bits; past that, the walk gives up
// and the caller factors N by other means.

#include "search.h"

#include <algorithm>
#include <array>
#include <cassert>

#include "isqrt.h"

TWalkState WalkStart(std::int64_t N)
{
    const auto A = static_cast<std::uint32_t>(IntegerSqrt(static_cast<std::uint64_t>(N)));
    // The product and the low half of N may each wrap; the wraps cancel.
    const auto NLow = static_cast<std::uint32_t>(static_cast<std::uint64_t>(N));
    return TWalkState{static_cast<std::uint32_t>(A * A - NLow), 2 * A + 1, 1, 0};
}

TWalkState WalkPlain(TWalkState S, std::uint64_t MaxSteps)
{
    std::uint32_t R = S.R;
    std::uint32_t U = S.U;
    std::uint32_t V = S.V;
    std::uint64_t Left = MaxSteps > S.Steps ? MaxSteps - S.Steps : 0;
    // One step, written as selects: clang then makes it branch-free (with
    // an if it made a branchy loop three times slower where the sign of R
    // is irregular); gcc keeps its predicted branches, faster still.
    auto Step = [&] {
        const bool Up = static_cast<std::int32_t>(R) < 0;
        R = Up ? R + U : R - V;
        U = Up ? U + 2 : U;
        V = Up ? V : V + 2;
    };
    // Four steps a round, testing the limit once a round and R after every
    // step. Invariant: (R, U, V) is the state after MaxSteps - Left steps.
    // Ends on R == 0, the solution, or with fewer than four steps left.
    while (Left >= 4 && R != 0) {
        Step();
        if (R == 0) {
            Left -= 1;
            break;
        }
        Step();
        if (R == 0) {
            Left -= 2;
            break;
        }
        Step();
        if (R == 0) {
            Left -= 3;
            break;
        }
        Step();
        Left -= 4;
    }
    // The last few steps one at a time, with the same invariant; ends on
    // R == 0 or on the limit.
    while (Left != 0 && R != 0) {
        Step();
        --Left;
    }
    return TWalkState{R, U, V, MaxSteps > S.Steps ? MaxSteps - Left : S.Steps};
}

// Plain steps taken at a time where stretches are short.
constexpr std::uint64_t PlainBlock = 4096;
// From this ratio U / V up, runs of y steps are long enough to take by
// their ladder.
constexpr std::int64_t YRunRatio = 32;

namespace {

// The walk's state read as exact signed values, which it is inside the
// bound, and back again modulo 2^32.
struct TExactState {
    std::int64_t R;
    std::int64_t U;
    std::int64_t V;
    std::uint64_t Steps;
};

TExactState Exact(const TWalkState& S)
{
    return TExactState{static_cast<std::int32_t>(S.R), static_cast<std::int32_t>(S.U), static_cast<std::int32_t>(S.V),
                       S.Steps};
}

TWalkState Wrapped(const TExactState& S)
{
    return TWalkState{static_cast<std::uint32_t>(static_cast<std::uint64_t>(S.R)),
                      static_cast<std::uint32_t>(static_cast<std::uint64_t>(S.U)),
                      static_cast<std::uint32_t>(static_cast<std::uint64_t>(S.V)), S.Steps};
}

// Twice 4^k, the term by which a run of 2^(k + 1) y steps takes more off R
// than two runs of 2^k at the same V: m y steps from V take
// m V + m (m - 1) off R, so Cost(2m) = 2 Cost(m) + 2 m^2. Rungs up to
// 2^30 steps, the most the bound allows.
constexpr std::size_t YRungs = 31;
constexpr auto TwiceSquares = [] {
    std::array<std::int64_t, YRungs> Table{};
    Table[0] = 2;
    for (std::size_t K = 1; K < YRungs; ++K)
        Table[K] = Table[K - 1] + Table[K - 1] + Table[K - 1] + Table[K - 1];
    return Table;
}();

// From R > 0, takes the longest run of y steps after which R is still
// positive and Steps within MaxSteps, by a ladder of runs of 2^k steps:
// R only falls along a run of y steps, so every state passed is positive,
// a y step, and no solution. Builds the rungs from V while the next would
// still fit, then descends, taking each rung that fits; after a rung is
// taken, V has grown, and the smaller rungs are built again from it.
void TakeYRun(TExactState& S, std::uint64_t MaxSteps)
{
    auto& [R, U, V, Steps] = S;
    assert(R > 0 && Steps <= MaxSteps);
    // Cost[k]: what 2^k y steps from the current V take off R.
    std::array<std::int64_t, YRungs> Cost;
    // Size[k] = 2^k.
    std::array<std::int64_t, YRungs> Size;
    Cost[0] = V;
    Size[0] = 1;
    std::size_t Top = 0;
    if (R - Cost[0] <= 0 || Steps == MaxSteps)
        return;
    // Invariant: rungs 0 ... Top are built and rung Top fits.
    while (Top + 1 < YRungs) {
        const std::int64_t Next = Cost[Top] + Cost[Top] + TwiceSquares[Top];
        const std::int64_t NextSize = Size[Top] + Size[Top];
        if (R - Next <= 0 || Steps + static_cast<std::uint64_t>(NextSize) > MaxSteps)
            break;
        Cost[Top + 1] = Next;
        Size[Top + 1] = NextSize;
        ++Top;
    }
    // Both conditions only get harder as steps are taken, so each rung that
    // still fits, taken from the top down, adds up to the longest run.
    for (std::size_t K = Top + 1; K-- > 0;) {
        if (R - Cost[K] <= 0 || Steps + static_cast<std::uint64_t>(Size[K]) > MaxSteps)
            continue;
        R -= Cost[K];
        V += Size[K] + Size[K];
        Steps += static_cast<std::uint64_t>(Size[K]);
        // The rungs below K again, from the new V.
        Cost[0] = V;
        for (std::size_t J = 0; J + 1 < K; ++J)
            Cost[J + 1] = Cost[J] + Cost[J] + TwiceSquares[J];
    }
}

} // namespace

TWalkState WalkFast(TWalkState Start, std::uint64_t MaxSteps)
{
    // Inside the bound every quantity is exact, so plain signed 64-bit
    // arithmetic gives the same values as the 32-bit walk and leaves room
    // for the ladder's rungs.
    TExactState S = Exact(Start);
    auto& [R, U, V, Steps] = S;
    // Each step moves x or y up by one: x + y stays below the bound when it
    // does at the last step allowed.
    assert(U > 0 && V > 0);
    assert(static_cast<std::uint64_t>((U - 1) / 2 + (V - 1) / 2) + (MaxSteps > Steps ? MaxSteps - Steps : 0) <
           SearchFactorBound);

    // Rung k of the ladder: 2^k alternating pairs, which add Rise[k] to R
    // and Span[k] to each of U, V and Steps. Only the rungs built are read.
    std::array<std::int64_t, 64> Rise;
    std::array<std::uint64_t, 64> Span;

    // Invariant: (R, U, V) is the state the plain walk reaches after Steps
    // steps. Ends on R == 0 or on Steps == MaxSteps, as the plain walk does.
    while (R != 0 && Steps < MaxSteps) {
        // Where U is many times V, each x step is followed by a run of about
        // U / V y steps: take each run by its ladder, and the x steps one by
        // one. U / V only falls as the walk goes on, so once the runs are
        // short they stay short.
        if (U > YRunRatio * V) {
            if (R > 0) {
                TakeYRun(S, MaxSteps);
                if (Steps == MaxSteps)
                    break;
                R -= V;
                V += 2;
            } else {
                R += U;
                U += 2;
            }
            ++Steps;
            continue;
        }
        const std::int64_t D = U - V;
        // Where stretches are short (V below 16 D: a stretch from R > -V
        // holds fewer than 16 pairs), probing for them costs more than it
        // saves: take a block of plain steps instead.
        if (D <= 0 || V < (D << 4)) {
            const std::uint64_t BlockEnd = MaxSteps - Steps > PlainBlock ? Steps + PlainBlock : MaxSteps;
            S = Exact(WalkPlain(Wrapped(S), BlockEnd));
            continue;
        }
        if (R > 0) {
            R -= V;
            V += 2;
            ++Steps;
            continue;
        }
        // R < 0 and D > 0. A pair from here is an x step then a y step when
        // R + U > 0 (the x step cannot land on 0 or below). While the state
        // before each pair is negative the walk alternates; R + D < 0 means
        // at least one whole pair can be taken and leave R negative.
        if (R + U > 0 && R + D < 0 && Steps + 2 <= MaxSteps) {
            // Build rungs while the next one would still keep R negative
            // and within the step limit. Invariant: Rise[Top] = 2^Top * D,
            // Span[Top] = 2^(Top + 1).
            std::size_t Top = 0;
            Rise[0] = D;
            Span[0] = 2;
            while (Top + 1 < Rise.size() && R + Rise[Top] + Rise[Top] < 0 &&
                   Steps + Span[Top] + Span[Top] <= MaxSteps) {
                Rise[Top + 1] = Rise[Top] + Rise[Top];
                Span[Top + 1] = Span[Top] + Span[Top];
                ++Top;
            }
            // Descend. Both conditions only get harder as more pairs are
            // taken, so taking each rung that still fits yields the largest
            // number of pairs after which R is negative and Steps within
            // MaxSteps. Each x step inside lands on R + U + j * (D + 2) > 0,
            // and each y step but the last on a negative R: no state in the
            // stretch is a solution, so none is skipped.
            for (std::size_t K = Top + 1; K-- > 0;) {
                if (R + Rise[K] < 0 && Steps + Span[K] <= MaxSteps) {
                    R += Rise[K];
                    U += static_cast<std::int64_t>(Span[K]);
                    V += static_cast<std::int64_t>(Span[K]);
                    Steps += Span[K];
                }
            }
            if (Steps == MaxSteps)
                break;
        }
        R += U;
        U += 2;
        ++Steps;
    }
    return Wrapped(S);
}

std::uint64_t SearchStepLimit(std::int64_t N)
{
    // Steps = (x - a) + y, so x + y < 2^30 holds while Steps < 2^30 - a.
    const std::uint64_t A = IntegerSqrt(static_cast<std::uint64_t>(N));
    return A >= SearchFactorBound ? 0 : SearchFactorBound - 1 - A;
}

TFactorPair WalkFactors(const TWalkState& S)
{
    const auto Difference = static_cast<std::int32_t>(S.U - S.V);
    const auto Sum = static_cast<std::int32_t>(S.U + S.V - 2);
    return TFactorPair{Difference / 2, Sum / 2};
}

std::optional<TSearchResult> SearchFactors(std::int64_t N)
{
    return SearchFactors(N, SearchStepLimit(N));
}

std::optional<TSearchResult> SearchFactors(std::int64_t N, std::uint64_t MaxSteps)
{
    assert(N >= 0 && N % 2 != 0);
    if (IntegerSqrt(static_cast<std::uint64_t>(N)) >= SearchFactorBound)
        return std::nullopt;
    // Within SearchStepLimit(N) steps x + y stays below the bound, where
    // WalkFast is exact.
    const std::uint64_t Limit = std::min(MaxSteps, SearchStepLimit(N));
    assert(Limit < SearchFactorBound);
    const TWalkState End = WalkFast(WalkStart(N), Limit);
    if (End.R != 0)
        return std::nullopt;
    return TSearchResult{WalkFactors(End), End.Steps};
}
