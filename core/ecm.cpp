#include "ecm.h"

#include <array>
#include <bit>
#include <cassert>
#include <cstddef>
#include <numeric>
#include <utility>

#include "smallprimes.h"

// Curves are Montgomery curves B y^2 = x^3 + A x^2 + x in
// Suyama's family, whose group orders are all divisible by 12; points are
// kept as X:Z in Montgomery form, and A enters as A24 = (A + 2) / 4.
//
// Stage 1 multiplies the start point by every prime power up to EcmB1, in
// 64-bit chunks of their product, each by the Montgomery ladder. Stage 2
// looks for one more prime q in (EcmB1, EcmB2]: with q = m * EcmD +- j, the
// point [q]P is the identity modulo p exactly when [m * EcmD]P and [j]P
// have the same x modulo p, so the products of the cross differences
// X(mD) Z(j) - X(j) Z(mD) over all such pairs collect every q at once.

namespace {

struct TPointXZ {
    std::uint64_t X;
    std::uint64_t Z;
};

constexpr std::uint64_t EcmB1 = 125;
constexpr std::uint64_t EcmD = 210;
constexpr std::uint64_t EcmGiantSteps = 30;
constexpr std::uint64_t EcmB2 = EcmD * EcmGiantSteps;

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
    assert(A < N);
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

} // namespace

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
