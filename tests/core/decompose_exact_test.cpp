// Decompose gives the pair of the full difference-of-squares walk, though it
// cuts the walk at WalkBudget steps and hands the rest to the exact path.
// Each comparison is against ClosestDivisorPair, and against the full walk
// wherever that is in range and affordable. The long sets are sampled with
// the stride of TestStride().

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/decompose.h"
#include "core/factor64.h"
#include "core/isqrt.h"
#include "core/search.h"
#include "support/namedcase.h"
#include "support/teststride.h"

namespace {

// Walks longer than this are left out of the comparison with the full walk
// on random numbers: they would cost up to a millisecond each.
constexpr std::uint64_t AffordableSteps = std::uint64_t{1} << 16;

// Checks Decompose on the odd N > 0 against ClosestDivisorPair(N), and
// against the full walk when CompareWalk is set and the walk is in range
// and ends within MaxWalkSteps. Returns the steps the full walk took, or
// nothing when it was not run.
std::optional<std::uint64_t> ExpectClosestPair(std::uint64_t N, bool CompareWalk = true,
                                               std::uint64_t MaxWalkSteps = AffordableSteps)
{
    const TDecomposition Result = Decompose(std::to_string(N));
    const TDivisorPair Pair = ClosestDivisorPair(N);
    EXPECT_EQ(Result.Kind, TDecompositionKind::Factors) << N;
    EXPECT_EQ(static_cast<std::uint64_t>(Result.First), Pair.First) << N;
    EXPECT_EQ(static_cast<std::uint64_t>(Result.Second), Pair.Second) << N;
    // The full walk ends after Second - floor(sqrt(N)) steps.
    if (!CompareWalk || Pair.Second >= SearchFactorBound || Pair.Second - IntegerSqrt(N) > MaxWalkSteps)
        return std::nullopt;
    const std::optional<TSearchResult> Walk = SearchFactors(static_cast<std::int64_t>(N));
    EXPECT_TRUE(Walk.has_value()) << N;
    if (!Walk)
        return std::nullopt;
    EXPECT_EQ(Result.First, Walk->Pair.First) << N;
    EXPECT_EQ(Result.Second, Walk->Pair.Second) << N;
    return Walk->Steps;
}

// Every odd N below 2^22, in shards that CTest runs side by side; each N
// whose full walk is affordable is walked in full too.
constexpr std::uint64_t ExhaustiveEnd = std::uint64_t{1} << 22;
constexpr int Shards = 8;

class DecomposeExhaustiveTest : public testing::TestWithParam<int> { };

TEST_P(DecomposeExhaustiveTest, GivesTheClosestDivisorPairForEveryOddN)
{
    const std::uint64_t Begin = ExhaustiveEnd / Shards * static_cast<std::uint64_t>(GetParam());
    const std::uint64_t End = Begin + ExhaustiveEnd / Shards;
    const std::uint64_t Step = 2 * TestStride();
    for (std::uint64_t N = Begin + 1; N < End; N += Step) {
        ExpectClosestPair(N);
        if (testing::Test::HasFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(BelowTwoPow22, DecomposeExhaustiveTest, testing::Range(0, Shards));

// Random odd numbers of each bit length from 2 to 63, about a million in
// all; the random ones whose walk is short enough are walked in full too.
constexpr int NumbersPerBitLength = 16200;

class DecomposeRandomTest : public testing::TestWithParam<int> { };

TEST_P(DecomposeRandomTest, GivesTheClosestDivisorPair)
{
    const int Bits = GetParam();
    std::mt19937_64 Random(20261222 + static_cast<std::uint64_t>(Bits));
    const std::uint64_t Low = std::uint64_t{1} << (Bits - 1);
    std::uniform_int_distribution<std::uint64_t> Draw(Low, Low + (Low - 1));
    const std::uint64_t Stride = TestStride();
    for (int I = 0; I < NumbersPerBitLength; ++I) {
        const std::uint64_t N = Draw(Random) | 1;
        // With a stride, the draws are made all the same, so that the
        // sample is a subset of the full set.
        if (static_cast<std::uint64_t>(I) % Stride != 0)
            continue;
        ExpectClosestPair(N);
        if (testing::Test::HasFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(BitLengths, DecomposeRandomTest, testing::Range(2, 64),
                         [](const testing::TestParamInfo<int>& Info) { return "Bits" + std::to_string(Info.param); });

// Products p * (p + 2d) whose full walk ends near the budget: d + d^2 / 2p
// steps, for d near WalkBudget. The walks that end within the budget give
// Decompose's answer themselves, the longer ones are handed over; both
// sides of the cut must give the full walk's pair, and the set must reach
// both sides and the budget itself.
TEST(DecomposeAtTheBudget, BothSidesOfTheCutGiveTheFullWalksPair)
{
    bool Within = false;
    bool AtBudget = false;
    bool Beyond = false;
    for (const std::uint64_t P :
         {std::uint64_t{1048575}, std::uint64_t{1048577}, std::uint64_t{33554467}, std::uint64_t{536870909}}) {
        for (std::uint64_t D = WalkBudget - 300; D < WalkBudget + 60; ++D) {
            const std::uint64_t N = P * (P + 2 * D);
            const std::optional<std::uint64_t> Steps = ExpectClosestPair(N, true, ~std::uint64_t{0});
            ASSERT_TRUE(Steps.has_value()) << N;
            Within |= *Steps < WalkBudget;
            AtBudget |= *Steps == WalkBudget;
            Beyond |= *Steps > WalkBudget;
            // The cut walk finds the pair exactly when the full walk is at
            // most the budget long.
            EXPECT_EQ(SearchFactors(static_cast<std::int64_t>(N), WalkBudget).has_value(), *Steps <= WalkBudget) << N;
        }
    }
    EXPECT_TRUE(Within);
    EXPECT_TRUE(AtBudget);
    EXPECT_TRUE(Beyond);
}

// The numbers that are hardest for one method or another, each with the
// pair known from its construction out of primes.
struct TKnownPair {
    std::uint64_t N;
    std::uint64_t First;
    std::uint64_t Second;
};

struct TWorstClassCase : TNamedCase {
    std::vector<TKnownPair> (*Numbers)();
    // The full walk is compared too: it is in range for the whole class.
    bool WalkInRange;
};

// The smallest prime at or above N.
std::uint64_t NextPrime(std::uint64_t N)
{
    // Invariant: no prime lies in [start, N); the gaps are short.
    while (!IsPrime64(N))
        ++N;
    return N;
}

// 1073741789, the largest prime below 2^30, times the first prime above
// 2^E for E = 20 ... 29: among the walk's longest runs, 3e8 to 1e9 steps.
std::vector<TKnownPair> WalkProducts()
{
    std::vector<TKnownPair> Pairs;
    for (int E = 20; E <= 29; ++E) {
        const std::uint64_t P = NextPrime(std::uint64_t{1} << E);
        Pairs.push_back({P * 1073741789, P, 1073741789});
    }
    return Pairs;
}

// The first prime above 2^E for E = 40 ... 62.
std::vector<TKnownPair> Primes()
{
    std::vector<TKnownPair> Pairs;
    for (int E = 40; E <= 62; ++E) {
        const std::uint64_t P = NextPrime(std::uint64_t{1} << E);
        Pairs.push_back({P, 1, P});
    }
    return Pairs;
}

// 3 times a prime between 2^50 and 2^60: the smaller factor is 3, the
// larger beyond the walk's reach.
std::vector<TKnownPair> ThreeTimesPrime()
{
    std::vector<TKnownPair> Pairs;
    std::mt19937_64 Random(3);
    for (int I = 0; I < 20; ++I) {
        const std::uint64_t P =
            NextPrime((std::uint64_t{1} << 50) + Random() % ((std::uint64_t{1} << 60) - (std::uint64_t{1} << 50)));
        Pairs.push_back({3 * P, 3, P});
    }
    return Pairs;
}

// Two primes above 2^30, at most floor(sqrt(2^63 - 1)).
std::vector<TKnownPair> TwoPrimesAboveTwoPow30()
{
    std::vector<TKnownPair> Pairs;
    std::mt19937_64 Random(30);
    for (int I = 0; I < 40; ++I) {
        std::uint64_t P = NextPrime((std::uint64_t{1} << 30) + Random() % 1960000000);
        std::uint64_t Q = NextPrime((std::uint64_t{1} << 30) + Random() % 1960000000);
        if (P > Q)
            std::swap(P, Q);
        Pairs.push_back({P * Q, P, Q});
    }
    return Pairs;
}

// Squares of primes of every size, up to the largest square below 2^63.
std::vector<TKnownPair> PrimeSquares()
{
    std::vector<TKnownPair> Pairs;
    for (int E = 2; E <= 31; ++E) {
        const std::uint64_t P = NextPrime(std::uint64_t{1} << E);
        Pairs.push_back({P * P, P, P});
    }
    Pairs.push_back({3037000493ULL * 3037000493ULL, 3037000493ULL, 3037000493ULL});
    return Pairs;
}

class DecomposeWorstClassTest : public testing::TestWithParam<TWorstClassCase> { };

TEST_P(DecomposeWorstClassTest, GivesTheKnownPair)
{
    const bool WholeSet = TestStride() == 1;
    const std::vector<TKnownPair> Pairs = GetParam().Numbers();
    for (std::size_t I = 0; I < Pairs.size(); ++I) {
        const TKnownPair& Known = Pairs[I];
        const TDecomposition Result = Decompose(std::to_string(Known.N));
        ASSERT_EQ(Result.Kind, TDecompositionKind::Factors) << Known.N;
        EXPECT_EQ(static_cast<std::uint64_t>(Result.First), Known.First) << Known.N;
        EXPECT_EQ(static_cast<std::uint64_t>(Result.Second), Known.Second) << Known.N;
        // The full walks of this class take up to half a second each, and
        // ten times that under the sanitizers: in the whole set only.
        if (GetParam().WalkInRange && WholeSet) {
            const std::optional<TSearchResult> Walk = SearchFactors(static_cast<std::int64_t>(Known.N));
            ASSERT_TRUE(Walk.has_value()) << Known.N;
            EXPECT_EQ(Result.First, Walk->Pair.First) << Known.N;
            EXPECT_EQ(Result.Second, Walk->Pair.Second) << Known.N;
        }
    }
}

const TWorstClassCase WorstClassCases[] = {
    {"LargestPrimeBelowTwoPow30TimesPrimes", WalkProducts, true},
    {"PrimesFromTwoPow40ToTwoPow62", Primes, false},
    {"ThreeTimesPrimesFromTwoPow50ToTwoPow60", ThreeTimesPrime, false},
    {"ProductsOfTwoPrimesAboveTwoPow30", TwoPrimesAboveTwoPow30, false},
    {"SquaresOfPrimes", PrimeSquares, false},
};

INSTANTIATE_TEST_SUITE_P(Classes, DecomposeWorstClassTest, testing::ValuesIn(WorstClassCases), TCaseName{});

} // namespace
