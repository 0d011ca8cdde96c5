#include "primality.h"

#include <bit>

#include "montgomery.h"
#include "smallprimes.h"

namespace {

// Miller-Rabin for the odd N > 1 that M works modulo, with N - 1 = D * 2^S:
// true when A is no witness to N's compositeness.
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
    // Bases 2, 7 and 61 decide primality for every n < 4759123141, past
    // 2^32; these seven bases for every n < 2^64.
    if (N >> 32 == 0) {
        for (const std::uint64_t A : {2ull, 7ull, 61ull})
            if (!StrongProbablePrime(M, A, D, S))
                return false;
        return true;
    }
    for (const std::uint64_t A : {2ull, 325ull, 9375ull, 28178ull, 450775ull, 9780504ull, 1795265022ull})
        if (!StrongProbablePrime(M, A, D, S))
            return false;
    return true;
}
