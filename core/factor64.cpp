// Exact factorisation of 64-bit numbers.
//
// Organisation, from the bottom up:
//   - TMontgomery: multiplication modulo an odd n < 2^64 in Montgomery form,
//     on unsigned __int128 products, with no division;
//   - IsPrime64: Miller-Rabin with seven bases that together are known to
//     decide primality for every n < 2^64;
//   - RhoBrent: Pollard's rho in Brent's variant, with the gcd taken once
//     per batch of products;
//   - EcmCurve: one curve of the elliptic curve method (Montgomery curves
//     of Suyama's family, a ladder for stage 1 and a baby-step giant-step
//     stage 2), which splits numbers with two large prime factors several
//     times faster than rho;
//   - FindFactor: splits an odd composite with a short rho, then curves,
//     then rho without bound;
//   - Factorize64: trial division by the primes below 2^10 (a multiply by
//     the prime's inverse modulo 2^64 and a compare, no division), then
//     Miller-Rabin and FindFactor on what is left;
//   - ClosestDivisorPair: the largest divisor not above sqrt(n), by a
//     meet-in-the-middle over two halves of the prime powers.

#include "factor64.h"

#include <algorithm>
#include <array>
#include <bit>
#include <numeric>
#include <utility>

#include "isqrt.h"

namespace {

__extension__ typedef unsigned __int128 TUInt128;

// N^-1 modulo 2^64 for odd N, by Newton's iteration: each round doubles the
// number of correct low bits, starting from 3 (N * N = 1 mod 8 for odd N).
constexpr std::uint64_t InverseModTwo64(std::uint64_t N)
{
    std::uint64_t X = N;
    // Invariant: N * X = 1 mod 2^(3 * 2^i) after round i; five rounds
    // reach 96 >= 64 bits.
    for (int I = 0; I < 5; ++I)
        X *= 2 - N * X;
    return X;
}

// Primality by trial division, for the small numbers of the tables below,
// which are built at compile time.
constexpr bool IsSmallPrime(std::uint64_t N)
{
    if (N < 2)
        return false;
    for (std::uint64_t D = 2; D * D <= N; ++D)
        if (N % D == 0)
            return false;
    return true;
}

// G when it is a proper divisor of N (1 < G < N), else 0: what a factor
// search reports for a gcd it has found.
std::uint64_t ProperDivisor(std::uint64_t G, std::uint64_t N)
{
    return G == 1 || G == N ? 0 : G;
}

// Arithmetic modulo an odd N in Montgomery form: x stands for x * 2^64 mod N.
class TMontgomery {
public:
    // Precondition: N is odd and N > 1.
    explicit TMontgomery(std::uint64_t N) : FN(N), FInverse(InverseModTwo64(N)), FOne(static_cast<std::uint64_t>((TUInt128{1} << 64) % N)) {}

    std::uint64_t Modulus() const { return FN; }
    std::uint64_t One() const { return FOne; }

    // x in [0, N) into Montgomery form.
    std::uint64_t To(std::uint64_t X) const { return static_cast<std::uint64_t>((TUInt128{X} << 64) % FN); }

    // A value in Montgomery form back to [0, N).
    std::uint64_t From(std::uint64_t X) const { return Reduce(TUInt128{X}); }

    // A * B * 2^-64 mod N, for A, B in [0, N): the Montgomery product.
    std::uint64_t Mul(std::uint64_t A, std::uint64_t B) const { return Reduce(TUInt128{A} * B); }

    // A + B mod N, for A, B in [0, N).
    std::uint64_t Add(std::uint64_t A, std::uint64_t B) const
    {
        const std::uint64_t S = A + B;
        // The sum wrapped past 2^64, or reached N: take N off once. Written
        // without a branch, since the outcome is unpredictable.
        const bool Over = (S < A) | (S >= FN);
        return Over ? S - FN : S;
    }

    // A - B mod N, for A, B in [0, N).
    std::uint64_t Sub(std::uint64_t A, std::uint64_t B) const
    {
        const std::uint64_t D = A - B;
        return A < B ? D + FN : D;
    }

private:
    // T * 2^-64 mod N, for T < N * 2^64. Computes (T - M * N) / 2^64 with
    // M = T * N^-1 mod 2^64, which makes the low halves cancel; the result
    // lies in (-N, N) and is brought into [0, N).
    std::uint64_t Reduce(TUInt128 T) const
    {
        const auto M = static_cast<std::uint64_t>(T) * FInverse;
        const auto High = static_cast<std::uint64_t>(T >> 64);
        const auto MNHigh = static_cast<std::uint64_t>((TUInt128{M} * FN) >> 64);
        return High >= MNHigh ? High - MNHigh : High - MNHigh + FN;
    }

    std::uint64_t FN;
    std::uint64_t FInverse;
    std::uint64_t FOne;
};

// X^E in Montgomery form.
std::uint64_t Power(const TMontgomery& M, std::uint64_t X, std::uint64_t E)
{
    std::uint64_t Result = M.One();
    // Invariant: Result * X^E is the power sought.
    while (E != 0) {
        if (E & 1)
            Result = M.Mul(Result, X);
        X = M.Mul(X, X);
        E >>= 1;
    }
    return Result;
}

// The odd primes below 2^10, with their inverses modulo 2^64 and the bound
// (2^64 - 1) / p: N is divisible by p exactly when N * p^-1 <= that bound.
struct TSmallPrime {
    std::uint64_t Prime;
    std::uint64_t Inverse;
    std::uint64_t Limit;
};

constexpr std::uint64_t TrialLimit = 1024;

constexpr auto SmallPrimes = [] {
    constexpr std::size_t Count = 171; // odd primes below 1024
    std::array<TSmallPrime, Count> Table{};
    std::size_t Filled = 0;
    // Invariant: Table[0, Filled) holds the odd primes below P in order.
    for (std::uint64_t P = 3; P < TrialLimit; P += 2)
        if (IsSmallPrime(P))
            Table[Filled++] = TSmallPrime{P, InverseModTwo64(P), ~std::uint64_t{0} / P};
    return Table;
}();

// Miller-Rabin for an odd N > 1 with N - 1 = D * 2^S: true when A is no
// witness to N's compositeness.
bool StrongProbablePrime(const TMontgomery& M, std::uint64_t A, std::uint64_t D, int S)
{
    const std::uint64_t N = M.Modulus();
    A %= N;
    if (A == 0)
        return true;
    const std::uint64_t One = M.One();
    const std::uint64_t MinusOne = N - One;
    std::uint64_t X = Power(M, M.To(A), D);
    if (X == One || X == MinusOne)
        return true;
    // Invariant: X = A^(D * 2^I), neither 1 nor -1 so far.
    for (int I = 1; I < S; ++I) {
        X = M.Mul(X, X);
        if (X == MinusOne)
            return true;
        if (X == One)
            return false;
    }
    return false;
}

// Pollard's rho in Brent's variant with the polynomial x^2 + C, on the odd
// N that M works modulo. Returns a divisor G of N with 1 < G < N, or 0 when
// the walk closed on N itself or its cycle length would pass MaxRound.
std::uint64_t RhoBrent(const TMontgomery& M, std::uint64_t C, std::uint64_t MaxRound)
{
    const std::uint64_t N = M.Modulus();
    constexpr std::uint64_t Batch = 128;
    const std::uint64_t CM = M.To(C % N);
    auto F = [&](std::uint64_t X) { return M.Add(M.Mul(X, X), CM); };
    std::uint64_t Y = M.To(2);
    std::uint64_t X = Y;
    std::uint64_t Saved = Y;
    std::uint64_t Q = M.One();
    std::uint64_t G = 1;
    // Brent: Y runs R steps ahead of X; R doubles each round. Invariant:
    // G = gcd(N, product of the differences seen so far) is 1.
    for (std::uint64_t R = 1; G == 1; R <<= 1) {
        if (R > MaxRound)
            return 0;
        X = Y;
        for (std::uint64_t I = 0; I < R; ++I)
            Y = F(Y);
        for (std::uint64_t K = 0; K < R && G == 1; K += Batch) {
            Saved = Y;
            const std::uint64_t Limit = std::min(Batch, R - K);
            for (std::uint64_t I = 0; I < Limit; ++I) {
                Y = F(Y);
                Q = M.Mul(Q, M.Sub(X, Y));
            }
            G = std::gcd(Q, N);
        }
    }
    if (G == N) {
        // The batch overshot: replay it one difference at a time.
        // Invariant: G = 1 for every replayed step before this one; the
        // batch made the product 0 modulo N, so some step ends it.
        do {
            Saved = F(Saved);
            G = std::gcd(M.Sub(X, Saved), N);
        } while (G == 1);
    }
    return ProperDivisor(G, N);
}

// The elliptic curve method, for odd N with two large prime factors, where
// it beats rho. Curves are Montgomery curves B y^2 = x^3 + A x^2 + x in
// Suyama's family, whose group orders are all divisible by 12; points are
// kept as X:Z in Montgomery form, and A enters as A24 = (A + 2) / 4.
//
// Stage 1 multiplies the start point by every prime power up to EcmB1, in
// 64-bit chunks of their product, each by the Montgomery ladder. Stage 2
// looks for one more prime q in (EcmB1, EcmB2]: with q = m * EcmD +- j, the
// point [q]P is the identity modulo p exactly when [m * EcmD]P and [j]P
// have the same x modulo p, so the products of the cross differences
// X(mD) Z(j) - X(j) Z(mD) over all such pairs collect every q at once.

struct TPointXZ {
    std::uint64_t X;
    std::uint64_t Z;
};

constexpr std::uint64_t EcmB1 = 125;
constexpr std::uint64_t EcmD = 210;
constexpr std::uint64_t EcmGiantSteps = 30;
constexpr std::uint64_t EcmB2 = EcmD * EcmGiantSteps;
constexpr std::uint64_t EcmCurves = 200;
// Below this N, rho is fast enough on its own.
constexpr std::uint64_t EcmThreshold = std::uint64_t{1} << 44;
// Rho's first try before the curves: cycles up to this length find most
// factors below about 2^16 sooner than any curve.
constexpr std::uint64_t ShortRhoRound = 128;

// The prime powers up to EcmB1, multiplied together into chunks that each
// fit in 64 bits.
constexpr auto EcmStage1Chunks = [] {
    std::array<std::uint64_t, 16> Chunks{};
    std::size_t Count = 0;
    std::uint64_t Chunk = 1;
    for (std::uint64_t P = 2; P <= EcmB1; ++P) {
        if (!IsSmallPrime(P))
            continue;
        std::uint64_t Power = P;
        while (Power * P <= EcmB1)
            Power *= P;
        if (Chunk > ~std::uint64_t{0} / Power) {
            Chunks[Count++] = Chunk;
            Chunk = 1;
        }
        Chunk *= Power;
    }
    Chunks[Count++] = Chunk;
    return std::pair{Chunks, Count};
}();

// The odd j below EcmD / 2 prime to EcmD: every prime above EcmD / 2 is
// m * EcmD + j or m * EcmD - j for one of them.
constexpr auto EcmBabies = [] {
    std::array<std::uint64_t, 24> Babies{};
    std::size_t Count = 0;
    for (std::uint64_t J = 1; J < EcmD / 2; J += 2)
        if (std::gcd(J, EcmD) == 1)
            Babies[Count++] = J;
    return Babies;
}();

// For each giant step m in [1, EcmGiantSteps] a bit per baby j: set when
// m * EcmD + j or m * EcmD - j is a prime in (EcmB1, EcmB2].
constexpr auto EcmPairs = [] {
    std::array<std::uint32_t, EcmGiantSteps + 1> Pairs{};
    for (std::uint64_t M = 1; M <= EcmGiantSteps; ++M)
        for (std::size_t I = 0; I < EcmBabies.size(); ++I) {
            const std::uint64_t Up = M * EcmD + EcmBabies[I];
            const std::uint64_t Down = M * EcmD - EcmBabies[I];
            if ((Up <= EcmB2 && Up > EcmB1 && IsSmallPrime(Up)) || (Down > EcmB1 && IsSmallPrime(Down)))
                Pairs[M] |= std::uint32_t{1} << I;
        }
    return Pairs;
}();

// 2P on the curve of A24.
TPointXZ Double(const TMontgomery& M, const TPointXZ& P, std::uint64_t A24)
{
    const std::uint64_t Sum = M.Add(P.X, P.Z);
    const std::uint64_t Difference = M.Sub(P.X, P.Z);
    const std::uint64_t Sum2 = M.Mul(Sum, Sum);
    const std::uint64_t Difference2 = M.Mul(Difference, Difference);
    const std::uint64_t FourXZ = M.Sub(Sum2, Difference2);
    return TPointXZ{M.Mul(Sum2, Difference2), M.Mul(FourXZ, M.Add(Difference2, M.Mul(A24, FourXZ)))};
}

// P + Q, given Base = P - Q.
TPointXZ Add(const TMontgomery& M, const TPointXZ& P, const TPointXZ& Q, const TPointXZ& Base)
{
    const std::uint64_t U = M.Mul(M.Sub(P.X, P.Z), M.Add(Q.X, Q.Z));
    const std::uint64_t V = M.Mul(M.Add(P.X, P.Z), M.Sub(Q.X, Q.Z));
    const std::uint64_t Plus = M.Add(U, V);
    const std::uint64_t Minus = M.Sub(U, V);
    return TPointXZ{M.Mul(Base.Z, M.Mul(Plus, Plus)), M.Mul(Base.X, M.Mul(Minus, Minus))};
}

// [K]P for K >= 1, by the Montgomery ladder.
TPointXZ Multiply(const TMontgomery& M, const TPointXZ& P, std::uint64_t K, std::uint64_t A24)
{
    TPointXZ Low = P;
    TPointXZ High = Double(M, P, A24);
    // Invariant: Low = [k]P and High = [k + 1]P, where k is the value of the
    // bits of K above Bit.
    for (int Bit = 62 - std::countl_zero(K); Bit >= 0; --Bit) {
        if ((K >> Bit) & 1) {
            Low = Add(M, High, Low, P);
            High = Double(M, High, A24);
        } else {
            High = Add(M, High, Low, P);
            Low = Double(M, Low, A24);
        }
    }
    return Low;
}

// The gcd of A and N, and when it is 1 the inverse of A modulo N, by the
// extended Euclidean algorithm. Precondition: A < N.
std::uint64_t InverseModulo(std::uint64_t A, std::uint64_t N, std::uint64_t& Inverse)
{
    __extension__ typedef __int128 TInt128;
    TInt128 T = 0;
    TInt128 NewT = 1;
    std::uint64_t R = N;
    std::uint64_t NewR = A;
    // Invariant: T * A = R and NewT * A = NewR modulo N, and gcd(R, NewR)
    // is gcd(N, A).
    while (NewR != 0) {
        const std::uint64_t Quotient = R / NewR;
        const TInt128 NextT = T - static_cast<TInt128>(Quotient) * NewT;
        T = NewT;
        NewT = NextT;
        const std::uint64_t NextR = R - Quotient * NewR;
        R = NewR;
        NewR = NextR;
    }
    if (T < 0)
        T += N;
    Inverse = static_cast<std::uint64_t>(T);
    return R;
}

// Runs the curve of Suyama's parameter Sigma on N. Returns a divisor G of
// N with 1 < G < N, or 0 when the curve found none (or found both primes
// at once).
std::uint64_t EcmCurve(const TMontgomery& M, std::uint64_t Sigma)
{
    const std::uint64_t N = M.Modulus();
    // u = sigma^2 - 5, v = 4 sigma; the start point is (u^3 : v^3) and
    // A24 = (v - u)^3 (3u + v) / (16 u^3 v).
    const std::uint64_t S = M.To(Sigma % N);
    const std::uint64_t U = M.Sub(M.Mul(S, S), M.To(5 % N));
    const std::uint64_t V = M.Add(M.Add(S, S), M.Add(S, S));
    const std::uint64_t U3 = M.Mul(M.Mul(U, U), U);
    const std::uint64_t V3 = M.Mul(M.Mul(V, V), V);
    const std::uint64_t VMinusU = M.Sub(V, U);
    const std::uint64_t Numerator =
        M.Mul(M.Mul(M.Mul(VMinusU, VMinusU), VMinusU), M.Add(M.Add(M.Add(U, U), U), V));
    const std::uint64_t Sixteen = M.To(16 % N);
    const std::uint64_t Denominator = M.Mul(M.Mul(Sixteen, U3), V);

    std::uint64_t Inverse = 0;
    const std::uint64_t G = InverseModulo(M.From(Denominator), N, Inverse);
    if (G != 1)
        return ProperDivisor(G, N);
    const std::uint64_t A24 = M.Mul(Numerator, M.To(Inverse));

    // Stage 1.
    TPointXZ P{U3, V3};
    for (std::size_t I = 0; I < EcmStage1Chunks.second; ++I)
        P = Multiply(M, P, EcmStage1Chunks.first[I], A24);
    if (const std::uint64_t G1 = std::gcd(P.Z, N); G1 != 1)
        return ProperDivisor(G1, N);

    // Stage 2. Babies [j]P for the odd j, by steps of 2P.
    std::array<TPointXZ, EcmBabies.size()> Babies{};
    const TPointXZ Twice = Double(M, P, A24);
    TPointXZ Previous = P;          // [j - 2]P
    TPointXZ Current = Add(M, Twice, P, P); // [3]P
    std::size_t Found = 0;
    Babies[Found++] = P;
    // Invariant: Previous = [J - 2]P, Current = [J]P.
    for (std::uint64_t J = 3; J < EcmD / 2; J += 2) {
        if (Found < Babies.size() && EcmBabies[Found] == J)
            Babies[Found++] = Current;
        const TPointXZ Next = Add(M, Current, Twice, Previous);
        Previous = Current;
        Current = Next;
    }

    // Giants [m D]P for m = 1, 2, ...; the product of the cross differences
    // collects every prime of stage 2.
    const TPointXZ Step = Multiply(M, P, EcmD, A24);
    TPointXZ GiantPrevious = Step;
    TPointXZ Giant = Step;
    std::uint64_t Product = M.One();
    // Invariant: Giant = [m D]P and GiantPrevious = [(m - 1) D]P (for m = 1
    // both are [D]P, which the first step does not use).
    for (std::uint64_t Mi = 1; Mi <= EcmGiantSteps; ++Mi) {
        for (std::size_t I = 0; I < Babies.size(); ++I)
            if ((EcmPairs[Mi] >> I) & 1)
                Product = M.Mul(Product, M.Sub(M.Mul(Giant.X, Babies[I].Z), M.Mul(Babies[I].X, Giant.Z)));
        const TPointXZ Next = Mi == 1 ? Double(M, Step, A24) : Add(M, Giant, Step, GiantPrevious);
        GiantPrevious = Giant;
        Giant = Next;
    }
    return ProperDivisor(std::gcd(Product, N), N);
}

// A non-trivial divisor of the odd composite N (not a prime power of a
// small prime: trial division has removed those). A short rho first, for
// the small factors; then, for large N, a run of elliptic curves; then rho
// with polynomials x^2 + c for c = 1, 2, ... until one splits N.
std::uint64_t FindFactor(std::uint64_t N)
{
    const TMontgomery M(N);
    if (const std::uint64_t G = RhoBrent(M, 1, ShortRhoRound))
        return G;
    if (N >= EcmThreshold) {
        for (std::uint64_t Sigma = 6; Sigma < 6 + EcmCurves; ++Sigma)
            if (const std::uint64_t G = EcmCurve(M, Sigma))
                return G;
    }
    // Invariant: every c tried so far failed to split N; some c succeeds,
    // since N is composite.
    for (std::uint64_t C = 1;; ++C)
        if (const std::uint64_t G = RhoBrent(M, C, ~std::uint64_t{0}))
            return G;
}

// Appends the prime factors of the odd N > 1, which has no prime factor
// below TrialLimit, to Primes, with repetition.
void SplitLarge(std::uint64_t N, std::vector<std::uint64_t>& Primes)
{
    if (IsPrime64(N)) {
        Primes.push_back(N);
        return;
    }
    // A square root check first: rho is slow to split p^2.
    const std::uint64_t Root = IntegerSqrt(N);
    if (Root * Root == N) {
        SplitLarge(Root, Primes);
        SplitLarge(Root, Primes);
        return;
    }
    const std::uint64_t G = FindFactor(N);
    SplitLarge(G, Primes);
    SplitLarge(N / G, Primes);
}

// All divisors of the product of Powers[First, Last), in increasing order.
std::vector<std::uint64_t> Divisors(const std::vector<TPrimePower>& Powers, std::size_t First, std::size_t Last)
{
    std::vector<std::uint64_t> Result{1};
    // Invariant: Result holds the divisors of the product of
    // Powers[First, I).
    for (std::size_t I = First; I < Last; ++I) {
        const std::size_t Old = Result.size();
        std::uint64_t Factor = 1;
        for (unsigned E = 1; E <= Powers[I].Exponent; ++E) {
            Factor *= Powers[I].Prime;
            for (std::size_t J = 0; J < Old; ++J)
                Result.push_back(Result[J] * Factor);
        }
    }
    std::sort(Result.begin(), Result.end());
    return Result;
}

} // namespace

bool IsPrime64(std::uint64_t N)
{
    if (N < 2)
        return false;
    if (N % 2 == 0)
        return N == 2;
    for (const TSmallPrime& P : SmallPrimes) {
        if (P.Prime * P.Prime > N)
            return true;
        if (N * P.Inverse <= P.Limit)
            return N == P.Prime;
    }
    const std::uint64_t D = (N - 1) >> std::countr_zero(N - 1);
    const int S = std::countr_zero(N - 1);
    const TMontgomery M(N);
    // These seven bases decide primality for every n < 2^64.
    for (const std::uint64_t A : {2ull, 325ull, 9375ull, 28178ull, 450775ull, 9780504ull, 1795265022ull})
        if (!StrongProbablePrime(M, A, D, S))
            return false;
    return true;
}

std::vector<TPrimePower> Factorize64(std::uint64_t N)
{
    std::vector<TPrimePower> Result;
    if (N <= 1)
        return Result;
    if (const int Twos = std::countr_zero(N); Twos > 0) {
        Result.push_back(TPrimePower{2, static_cast<unsigned>(Twos)});
        N >>= Twos;
    }
    // Invariant: N has no prime factor below P.Prime; the loop ends early
    // once P.Prime^2 > N, when N is 1 or a prime.
    for (const TSmallPrime& P : SmallPrimes) {
        if (P.Prime * P.Prime > N)
            break;
        unsigned Exponent = 0;
        // Invariant: the factor P.Prime^Exponent has been divided out.
        while (N * P.Inverse <= P.Limit) {
            N *= P.Inverse; // exact division by P.Prime
            ++Exponent;
        }
        if (Exponent > 0)
            Result.push_back(TPrimePower{P.Prime, Exponent});
    }
    if (N == 1)
        return Result;
    if (N < TrialLimit * TrialLimit) {
        Result.push_back(TPrimePower{N, 1});
        return Result;
    }
    std::vector<std::uint64_t> Primes;
    SplitLarge(N, Primes);
    std::sort(Primes.begin(), Primes.end());
    // Invariant: the primes before I are merged into Result.
    for (std::size_t I = 0; I < Primes.size(); ++I) {
        if (!Result.empty() && Result.back().Prime == Primes[I])
            ++Result.back().Exponent;
        else
            Result.push_back(TPrimePower{Primes[I], 1});
    }
    return Result;
}

TDivisorPair ClosestDivisorPair(std::uint64_t N)
{
    if (N <= 1)
        return TDivisorPair{1, N};
    const std::vector<TPrimePower> Powers = Factorize64(N);
    const std::uint64_t Root = IntegerSqrt(N);

    // Split the prime powers where the two halves' divisor counts come
    // closest to each other.
    std::size_t Split = 0;
    double CountLow = 1;
    double CountAll = 1;
    for (const TPrimePower& P : Powers)
        CountAll *= P.Exponent + 1;
    // Invariant: CountLow is the divisor count of Powers[0, Split).
    while (Split < Powers.size() && CountLow * CountLow < CountAll) {
        CountLow *= Powers[Split].Exponent + 1;
        ++Split;
    }
    const std::vector<std::uint64_t> Low = Divisors(Powers, 0, Split);
    const std::vector<std::uint64_t> High = Divisors(Powers, Split, Powers.size());

    // Every divisor of N is one of Low times one of High, and every such
    // product divides N, so none of the products below overflows. For each
    // L in increasing order, J marks the largest H with L * H <= Root; it
    // can only move down as L grows. Invariant: Best is the largest divisor
    // not above Root among the products tried.
    std::uint64_t Best = 1;
    std::size_t J = High.size();
    for (const std::uint64_t L : Low) {
        if (L > Root)
            break;
        while (J > 0 && L * High[J - 1] > Root)
            --J;
        if (J == 0)
            break;
        Best = std::max(Best, L * High[J - 1]);
    }
    return TDivisorPair{Best, N / Best};
}
