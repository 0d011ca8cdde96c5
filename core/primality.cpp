#include "primality.h"

#include <array>
#include <bit>
#include <cassert>
#include <cstddef>

#include "montgomery.h"
#include "smallprimes.h"

namespace {

// Miller-Rabin for the odd N > 1 that M works modulo, with N - 1 = D * 2^S,
// on every base of Bases at once: true when none of them is a witness to
// N's compositeness. The bases' exponentiations share the exponent, so they
// run in lockstep, and the processor overlaps their independent products.
template <std::size_t Count>
bool StrongProbablePrimes(const TMontgomery& M, const std::array<std::uint64_t, Count>& Bases, std::uint64_t D, int S)
{
    const std::uint64_t N = M.Modulus();
    const std::uint64_t One = M.One();
    const std::uint64_t MinusOne = N - One;
    std::array<std::uint64_t, Count> Square{};
    std::array<std::uint64_t, Count> X{};
    // Passed: the base is no witness; a base that is 0 modulo N says
    // nothing.
    std::array<bool, Count> Passed{};
    for (std::size_t K = 0; K < Count; ++K) {
        Square[K] = M.To(Bases[K]);
        X[K] = One;
        Passed[K] = Bases[K] % N == 0;
    }
    // Invariant: X[K] * Square[K]^E = Bases[K]^D in Montgomery form.
    for (std::uint64_t E = D; E != 0; E >>= 1) {
        if (E & 1)
            for (std::size_t K = 0; K < Count; ++K)
                X[K] = M.Mul(X[K], Square[K]);
        if (E > 1)
            for (std::size_t K = 0; K < Count; ++K)
                Square[K] = M.Mul(Square[K], Square[K]);
    }
    bool AllPassed = true;
    for (std::size_t K = 0; K < Count; ++K) {
        Passed[K] = Passed[K] || X[K] == One || X[K] == MinusOne;
        AllPassed = AllPassed && Passed[K];
    }
    // Invariant: X[K] = Bases[K]^(D * 2^I) for each base not yet passed,
    // neither 1 nor -1 so far, and AllPassed tells whether every base has.
    for (int I = 1; I < S && !AllPassed; ++I) {
        AllPassed = true;
        for (std::size_t K = 0; K < Count; ++K) {
            if (Passed[K])
                continue;
            X[K] = M.Mul(X[K], X[K]);
            if (X[K] == One)
                return false;
            Passed[K] = X[K] == MinusOne;
            AllPassed = AllPassed && Passed[K];
        }
    }
    return AllPassed;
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
    return IsPrimeWithoutSmallFactors(N);
}

bool IsPrimeWithoutSmallFactors(std::uint64_t N)
{
    assert(N % 2 == 1 && N > 1);
    if (N < TrialLimit * TrialLimit)
        return true;
    const std::uint64_t D = (N - 1) >> std::countr_zero(N - 1);
    const int S = std::countr_zero(N - 1);
    const TMontgomery M(N);
    // Bases 2, 7 and 61 decide primality for every n < 4759123141, past
    // 2^32; these seven bases for every n < 2^64. Base 2 alone first, since
    // it rejects nearly every composite; the others side by side.
    if (!StrongProbablePrimes(M, std::array<std::uint64_t, 1>{2}, D, S))
        return false;
    if (N >> 32 == 0)
        return StrongProbablePrimes(M, std::array<std::uint64_t, 2>{7, 61}, D, S);
    return StrongProbablePrimes(M, std::array<std::uint64_t, 6>{325, 9375, 28178, 450775, 9780504, 1795265022}, D, S);
}
