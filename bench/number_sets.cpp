#include "number_sets.h"

#include <random>

#include "core/factor64.h"

namespace {

constexpr std::uint64_t TwoPow62 = std::uint64_t{1} << 62;
constexpr std::uint64_t LowFactor = std::uint64_t{1} << 31;
// floor(sqrt(2^63 - 1)): the product of two factors up to here stays below
// 2^63.
constexpr std::uint64_t HighFactor = 3037000499ULL;

// A uniform odd number in [2^62, 2^63) from one draw of the generator. The
// generator is std::mt19937_64, whose sequence the standard fixes, and the
// bits are taken directly, so the sets are the same with every library.
std::uint64_t DrawOdd63(std::mt19937_64& Generator)
{
    return (Generator() >> 2) | TwoPow62 | 1;
}

// The smallest prime at or above N, for odd N whose next prime fits in 64
// bits.
std::uint64_t PrimeAtOrAbove(std::uint64_t N)
{
    // Invariant: no prime lies in [start, N). Prime gaps below 2^64 are far
    // below the room left, so the loop ends on a prime.
    while (!IsPrime64(N))
        N += 2;
    return N;
}

// A prime drawn from [LowFactor, HighFactor].
std::uint64_t DrawFactorPrime(std::mt19937_64& Generator)
{
    // Invariant: every rejected candidate lay above HighFactor; a candidate
    // below it is returned. The chance of a rejection is small, so the loop
    // ends after a draw or two.
    for (;;) {
        const std::uint64_t Start = LowFactor + Generator() % (HighFactor - LowFactor + 1);
        const std::uint64_t Prime = PrimeAtOrAbove(Start | 1);
        if (Prime <= HighFactor)
            return Prime;
    }
}

} // namespace

std::vector<std::uint64_t> SemiprimesNearTwoPow31(std::size_t Count, std::uint64_t Seed)
{
    std::mt19937_64 Generator(Seed);
    std::vector<std::uint64_t> Numbers;
    Numbers.reserve(Count);
    // Invariant: Numbers holds the first size() semiprimes of the sequence.
    while (Numbers.size() < Count) {
        const std::uint64_t P = DrawFactorPrime(Generator);
        const std::uint64_t Q = DrawFactorPrime(Generator);
        Numbers.push_back(P * Q);
    }
    return Numbers;
}

std::vector<std::uint64_t> Primes63(std::size_t Count, std::uint64_t Seed)
{
    std::mt19937_64 Generator(Seed);
    std::vector<std::uint64_t> Numbers;
    Numbers.reserve(Count);
    // Invariant: Numbers holds the first size() primes of the sequence. A
    // start near 2^63 whose next prime would reach 2^63 is drawn again.
    while (Numbers.size() < Count) {
        const std::uint64_t Prime = PrimeAtOrAbove(DrawOdd63(Generator));
        if (Prime < (std::uint64_t{1} << 63))
            Numbers.push_back(Prime);
    }
    return Numbers;
}

std::vector<std::uint64_t> RandomOdd63(std::size_t Count, std::uint64_t Seed)
{
    std::mt19937_64 Generator(Seed);
    std::vector<std::uint64_t> Numbers(Count);
    for (std::uint64_t& N : Numbers)
        N = DrawOdd63(Generator);
    return Numbers;
}

std::vector<std::uint64_t> SemiprimesOfBits(std::size_t Count, int Bits, std::uint64_t Seed)
{
    std::mt19937_64 Generator(Seed);
    const std::uint64_t Low = std::uint64_t{1} << (Bits - 1);
    const std::uint64_t High = std::uint64_t{1} << Bits;
    // A prime in [Low, High): the first at or above a uniform start, drawn
    // again when it reaches High.
    auto Draw = [&] {
        // Invariant: every rejected prime lay at or above High; gaps are
        // short, so the loop ends after a draw or two.
        for (;;) {
            const std::uint64_t Prime = PrimeAtOrAbove((Low + Generator() % (High - Low)) | 1);
            if (Prime < High)
                return Prime;
        }
    };
    std::vector<std::uint64_t> Numbers;
    Numbers.reserve(Count);
    // Invariant: Numbers holds the first size() products of the sequence.
    while (Numbers.size() < Count) {
        const std::uint64_t P = Draw();
        Numbers.push_back(P * Draw());
    }
    return Numbers;
}

std::vector<std::uint64_t> RandomOddOfDigits(std::size_t Count, int LowDigits, int HighDigits, std::uint64_t Seed)
{
    std::mt19937_64 Generator(Seed);
    std::vector<std::uint64_t> Numbers(Count);
    for (std::size_t I = 0; I < Count; ++I) {
        const int Digits = LowDigits + static_cast<int>(I % static_cast<std::size_t>(HighDigits - LowDigits + 1));
        std::uint64_t Low = 1;
        for (int D = 1; D < Digits; ++D)
            Low *= 10;
        Numbers[I] = (Low + Generator() % (9 * Low)) | 1;
    }
    return Numbers;
}

std::uint64_t PrimeAtOrBelow(std::uint64_t N)
{
    // Invariant: no prime lies in (N, start]. 2 is prime, so the loop ends
    // for every N >= 2.
    while (!IsPrime64(N))
        --N;
    return N;
}

std::vector<std::string> DecimalTexts(const std::vector<std::uint64_t>& Numbers)
{
    std::vector<std::string> Texts;
    Texts.reserve(Numbers.size());
    for (const std::uint64_t N : Numbers)
        Texts.push_back(std::to_string(N));
    return Texts;
}
