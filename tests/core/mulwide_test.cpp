// The 128-bit product, both the native version and the one from 32-bit
// halves, against a schoolbook product of 16-bit digits, on the operands
// where carries run furthest and on random ones.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>

#include "core/mulwide.h"
#include "support/namedcase.h"

namespace {

// A * B by long multiplication of 16-bit digits, each partial product and
// its carries below 2^34: the reference, sharing nothing with either
// version under test.
TWideProduct MulWideReference(std::uint64_t A, std::uint64_t B)
{
    std::array<std::uint64_t, 8> Digits{};
    for (int I = 0; I < 4; ++I)
        for (int J = 0; J < 4; ++J)
            Digits[static_cast<std::size_t>(I + J)] += ((A >> (16 * I)) & 0xffff) * ((B >> (16 * J)) & 0xffff);
    // Each column holds at most four products below 2^32; carry them along.
    std::uint64_t Carry = 0;
    for (std::uint64_t& Digit : Digits) {
        Digit += Carry;
        Carry = Digit >> 16;
        Digit &= 0xffff;
    }
    TWideProduct Result{0, 0};
    for (int I = 3; I >= 0; --I) {
        Result.Low = (Result.Low << 16) | Digits[static_cast<std::size_t>(I)];
        Result.High = (Result.High << 16) | Digits[static_cast<std::size_t>(I + 4)];
    }
    return Result;
}

struct TProductCase : TNamedCase {
    std::uint64_t A;
    std::uint64_t B;
};

class MulWideTest : public testing::TestWithParam<TProductCase> { };

TEST_P(MulWideTest, BothVersionsGiveTheFullProduct)
{
    const TWideProduct Expected = MulWideReference(GetParam().A, GetParam().B);
    for (const TWideProduct Product : {MulWide(GetParam().A, GetParam().B), MulWidePortable(GetParam().A, GetParam().B),
                                       MulWidePortable(GetParam().B, GetParam().A)}) {
        EXPECT_EQ(Product.High, Expected.High);
        EXPECT_EQ(Product.Low, Expected.Low);
    }
}

constexpr std::uint64_t Max = ~std::uint64_t{0};

const TProductCase ProductCases[] = {
    {"Zero", 0, Max},
    {"One", 1, Max},
    // (2^64 - 1)^2 = 2^128 - 2^65 + 1: every column carries.
    {"LargestSquared", Max, Max},
    {"LowHalvesFull", 0xffffffff, 0xffffffff},
    {"HighHalvesOnly", 0xffffffff00000000, 0xffffffff00000000},
    // The middle column's sum is at its largest: both cross products and
    // the low product's carry.
    {"MiddleColumnFull", 0xffffffffffffffff, 0x00000000ffffffff},
    {"CarryIntoHighWord", 0x00000001ffffffff, 0xffffffff00000001},
    {"TwoPow32Squared", std::uint64_t{1} << 32, std::uint64_t{1} << 32},
    {"TwoPow63Squared", std::uint64_t{1} << 63, std::uint64_t{1} << 63},
    {"JustBelowTwoPow32", 0xffffffff, std::uint64_t{1} << 32},
};

INSTANTIATE_TEST_SUITE_P(Edges, MulWideTest, testing::ValuesIn(ProductCases), TCaseName{});

TEST(MulWideRandomTest, BothVersionsMatchTheReference)
{
    std::mt19937_64 Random(20261225);
    for (int I = 0; I < 100000; ++I) {
        // Operands of every size: random words shifted right by up to 63.
        const std::uint64_t A = Random() >> (Random() % 64);
        const std::uint64_t B = Random() >> (Random() % 64);
        const TWideProduct Expected = MulWideReference(A, B);
        const TWideProduct Native = MulWide(A, B);
        const TWideProduct Portable = MulWidePortable(A, B);
        ASSERT_TRUE(Native.High == Expected.High && Native.Low == Expected.Low) << A << " * " << B;
        ASSERT_TRUE(Portable.High == Expected.High && Portable.Low == Expected.Low) << A << " * " << B;
    }
}

// Both versions are usable in constant expressions, where the stage-1
// scalar of the curves is built.
static_assert(MulWide(~std::uint64_t{0}, ~std::uint64_t{0}).High == ~std::uint64_t{0} - 1);
static_assert(MulWidePortable(~std::uint64_t{0}, ~std::uint64_t{0}).Low == 1);

} // namespace
