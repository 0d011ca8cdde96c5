#include "montgomery.h"

// 2^64 mod N is (2^64 - N) mod N, which fits in 64 bits. 2^128 mod N is
// 2^64 in Montgomery form, reached with no 128-bit division: 2 in
// Montgomery form (One + One) squared six times is 2^64 in that form.
TMontgomery::TMontgomery(std::uint64_t N)
    : FN(N)
    , FInverse(InverseModTwo64(N))
    , FOne((0 - N) % N)
    , FR2(Add(FOne, FOne))
{
    assert(N % 2 == 1 && N > 1);
    // Invariant: FR2 is 2^(2^I) in Montgomery form.
    for (int I = 0; I < 6; ++I)
        FR2 = Mul(FR2, FR2);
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
