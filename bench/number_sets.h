// Deterministic sets of odd 63-bit numbers on which the exact path is timed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The seed every set is drawn from, so that each run times the same numbers.
inline constexpr std::uint64_t NumberSetSeed = 0x51554144524e45ULL;

// Count products p * q of two primes p, q drawn uniformly from
// [2^31, 3037000499]: odd semiprimes in [2^62, 2^63), the hardest numbers
// for a factoriser of this size.
std::vector<std::uint64_t> SemiprimesNearTwoPow31(std::size_t Count, std::uint64_t Seed);

// Count primes in [2^62, 2^63): each the first prime at or above a uniform
// random odd start.
std::vector<std::uint64_t> Primes63(std::size_t Count, std::uint64_t Seed);

// Count uniform random odd numbers in [2^62, 2^63).
std::vector<std::uint64_t> RandomOdd63(std::size_t Count, std::uint64_t Seed);

// Count products p * q of two primes p, q drawn uniformly from
// [2^(Bits - 1), 2^Bits), 2 <= Bits <= 31.
std::vector<std::uint64_t> SemiprimesOfBits(std::size_t Count, int Bits, std::uint64_t Seed);

// Count uniform random odd numbers of LowDigits to HighDigits decimal
// digits, the digit counts taken in turn; HighDigits <= 18.
std::vector<std::uint64_t> RandomOddOfDigits(std::size_t Count, int LowDigits, int HighDigits, std::uint64_t Seed);

// The largest prime at or below N; N >= 2.
std::uint64_t PrimeAtOrBelow(std::uint64_t N);

// The decimal text of each number, as Decompose reads it.
std::vector<std::string> DecimalTexts(const std::vector<std::uint64_t>& Numbers);
