#include "montgomery.h"

// 2^64 mod N is (2^64 - N) mod N, which fits in 64 bits; 2^128 mod N is
// its square modulo N.
TMontgomery::TMontgomery(std::uint64_t N)
    : FN(N)
    , FInverse(InverseModTwo64(N))
    , FOne((0 - N) % N)
    , FR2(static_cast<std::uint64_t>(TUInt128{FOne} * FOne % N))
{
    assert(N % 2 == 1 && N > 1);
}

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
