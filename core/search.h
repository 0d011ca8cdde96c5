// The difference-of-squares search on 32-bit quantities.
#pragma once

#include <cstdint>
#include <optional>

// One state of the walk for N, at the pair (x, y):
//   R = x*x - y*y - N,  U = 2x + 1,  V = 2y + 1,
// each modulo 2^32, and Steps = (x - a) + y, the number of steps taken from
// the start x = a = floor(sqrt(N)), y = 0.
struct TWalkState {
    std::uint32_t R;
    std::uint32_t U;
    std::uint32_t V;
    std::uint64_t Steps;

    friend bool operator==(const TWalkState&, const TWalkState&) = default;
};

// The two factors that a finished walk stands for.
struct TFactorPair {
    std::int64_t First;
    std::int64_t Second;
};

// The walk's largest factor is kept below this bound: while x + y stays
// below 2^30, U, V and R are exact as signed 32-bit values.
inline constexpr std::uint64_t SearchFactorBound = std::uint64_t{1} << 30;

// The start state for N >= 0: a = low 32 bits of floor(sqrt(N)),
// U = 2a + 1, V = 1, R = a*a - N, all modulo 2^32, Steps = 0.
TWalkState WalkStart(std::int64_t N);

// Takes single steps from S, exactly as the method describes, in
// wrap-around 32-bit arithmetic: while R != 0 and Steps < MaxSteps, if R
// (read as signed) is negative then R += U, U += 2, else R -= V, V += 2.
// Returns the state where it stopped.
TWalkState WalkPlain(TWalkState S, std::uint64_t MaxSteps);

// Returns the same state as WalkPlain(S, MaxSteps), with far fewer
// operations: runs of alternating x and y steps are taken many at a time.
// Precondition: along the walk, x + y stays below SearchFactorBound (as it
// does for any start state from WalkStart and MaxSteps from
// SearchStepLimit), so that every quantity is exact.
TWalkState WalkFast(TWalkState S, std::uint64_t MaxSteps);

// The number of steps after which a walk from WalkStart(N) would bring
// x + y to SearchFactorBound; 0 when floor(sqrt(N)) is at the bound already.
std::uint64_t SearchStepLimit(std::int64_t N);

// The factors of a finished state: First = (U - V) / 2 and
// Second = (U + V - 2) / 2, the differences formed modulo 2^32 and read as
// signed, the division truncating toward zero.
TFactorPair WalkFactors(const TWalkState& S);

// Runs the walk for an odd N >= 0 within the bound. Yields the factor pair
// closest to sqrt(N), and the steps it took, when its larger factor is below
// SearchFactorBound; yields nothing otherwise, having stopped at the bound.
struct TSearchResult {
    TFactorPair Pair;
    std::uint64_t Steps;
};
std::optional<TSearchResult> SearchFactors(std::int64_t N);

// The same walk for an odd N >= 0, cut after at most MaxSteps steps: yields
// what SearchFactors(N) yields when that walk ends within MaxSteps steps,
// and nothing otherwise.
std::optional<TSearchResult> SearchFactors(std::int64_t N, std::uint64_t MaxSteps);
