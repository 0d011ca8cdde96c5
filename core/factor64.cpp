// Exact factorisation of 64-bit numbers.
//
// Organisation, from the bottom up:
//   - TMontgomery: multiplication modulo an odd n < 2^64 in Montgomery form,
//     on unsigned __int128 products, with no division;
//   - IsPrime64: Miller-Rabin with seven bases that together are known to
//     decide primality for every n < 2^64;
//   - FindFactor: Pollard's rho in Brent's variant, with the gcd taken once
//     per batch of products, to split an odd composite;
//   - Factorize64: trial division by the primes below 2^10 (a multiply by
//     the prime's inverse modulo 2^64 and a compare, no division), then
//     Miller-Rabin and rho on what is left;
//   - ClosestDivisorPair: the largest divisor not above sqrt(n), by a
//     meet-in-the-middle over two halves of the prime powers.

#include "factor64.h"

#include <algorithm>
#include <array>
#include <bit>
#include <numeric>

#include "isqrt.h"

namespace {

__extension__ typedef unsigned __int128 TUInt128;

// Arithmetic modulo an odd N in Montgomery form: x stands for x * 2^64 mod N.
class TMontgomery {
public:
    // Precondition: N is odd and N > 1.
    explicit TMontgomery(std::uint64_t N) : FN(N), FInverse(Inverse(N)), FOne(static_cast<std::uint64_t>((TUInt128{1} << 64) % N)) {}

    std::uint64_t Modulus() const { return FN; }
    std::uint64_t One() const { return FOne; }

    // x in [0, N) into Montgomery form.
    std::uint64_t To(std::uint64_t X) const { return static_cast<std::uint64_t>((TUInt128{X} << 64) % FN); }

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

    // N^-1 modulo 2^64 by Newton's iteration: each round doubles the number
    // of correct low bits, starting from 3 (N * N = 1 mod 8 for odd N).
    static std::uint64_t Inverse(std::uint64_t N)
    {
        std::uint64_t X = N;
        // Invariant: N * X = 1 mod 2^(3 * 2^i) after round i; five rounds
        // reach 96 >= 64 bits.
        for (int I = 0; I < 5; ++I)
            X *= 2 - N * X;
        return X;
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
    for (std::uint64_t P = 3; P < TrialLimit; P += 2) {
        bool Prime = true;
        for (std::uint64_t Q = 3; Q * Q <= P; Q += 2)
            if (P % Q == 0)
                Prime = false;
        if (!Prime)
            continue;
        std::uint64_t X = P;
        for (int I = 0; I < 5; ++I)
            X *= 2 - P * X;
        Table[Filled++] = TSmallPrime{P, X, ~std::uint64_t{0} / P};
    }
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

// A non-trivial divisor of the odd composite N (not a prime power of a
// small prime: trial division has removed those), by Pollard's rho with
// Brent's cycle finding. Tries polynomials x^2 + c for c = 1, 2, ... until
// one splits N; each rho walk is bounded by the cycle it must close.
std::uint64_t FindFactor(std::uint64_t N)
{
    const TMontgomery M(N);
    constexpr std::uint64_t Batch = 128;
    // Invariant: every c tried so far failed to split N; some c always
    // succeeds, since N is composite.
    for (std::uint64_t C = 1;; ++C) {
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
            // Invariant: G = 1 for every replayed step before this one.
            do {
                Saved = F(Saved);
                G = std::gcd(M.Sub(X, Saved), N);
            } while (G == 1);
        }
        if (G != N)
            return G;
    }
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
