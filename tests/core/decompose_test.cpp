/*
 * Checks Decompose from text to result: the closest divisor pair for odd positive numbers, the
 * Even kind for even ones, and an exception for the rest. Three tables drive the parameterized
 * tests, one for each of these outcomes. Single tests then cover the common base of the errors, a
 * very long text, repeated calls and a band of numbers around 2^60. The texts go through the same
 * forms as in the conversion, so signs, leading spaces and hex prefixes are tested here too.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/convert.h"
#include "core/decompose.h"
#include "support/namedcase.h"

namespace {

struct TFactorsCase : TNamedCase {
    std::string Text;
    std::int64_t First;
    std::int64_t Second;
};

class DecomposeFactorsTest : public testing::TestWithParam<TFactorsCase> { };

TEST_P(DecomposeFactorsTest, GivesTheClosestPair)
{
    const TFactorsCase& Case = GetParam();
    const TDecomposition Result = Decompose(Case.Text);
    // Stops here on another kind, since the pair is meaningful only for Factors.
    ASSERT_EQ(Result.Kind, TDecompositionKind::Factors);
    EXPECT_EQ(Result.First, Case.First);
    EXPECT_EQ(Result.Second, Case.Second);
}

// The expected pair is the one nearest the square root, smaller factor first: 105 is 1 * 105, 3 *
// 35, 5 * 21 and 7 * 15, so the row holds 7 and 15. A prime leaves only 1 and itself, and the
// square of a prime gives that prime twice. -$FFFFFFFFFFFFFFFF is the negation of -1, hence the
// number 1 and the pair 1, 1.
const TFactorsCase FactorsCases[] = {
    {"StartText", "123456789", 10821, 11409},
    {"One", "1", 1, 1},
    {"Nine", "9", 3, 3},
    {"TwentyFive", "25", 5, 5},
    {"Three", "3", 1, 3},
    {"Fifteen", "15", 3, 5},
    {"OneHundredFive", "105", 7, 15},
    {"OneThousandOne", "1001", 13, 77},
    {"TenThousandOne", "10001", 73, 137},
    {"Prime65537", "65537", 1, 65537},
    {"NineNines", "999999999", 2997, 333667},
    {"TwoPow30Minus1", "1073741823", 32767, 32769},
    {"PrimeBelowTwoPow30", "1073741789", 1, 1073741789},
    {"TwoPow32Minus1", "4294967295", 65535, 65537},
    {"ProductOfTwoPrimesNearTwoPow30", "1152921423002469787", 1073741783, 1073741789},
    {"SquareOfTwoPow30Minus1", "1152921502459363329", 1073741823, 1073741823},
    {"LeadingSpaces", "   15", 3, 5},
    {"PlusSign", "+15", 3, 5},
    {"DollarHex", "$F", 3, 5},
    {"ZeroXHex", "0x15", 3, 7},
    {"ZeroCapitalXHex", "0X1F", 1, 31},
    {"MinusAllOnesHex", "-$FFFFFFFFFFFFFFFF", 1, 1},
    // Beyond the walk's reach: the exact path.
    {"LargestValue", "9223372036854775807", 2323823089, 3969050863},
    {"PrimeAboveTwoPow30", "1073741827", 1, 1073741827},
    {"LargestPrime", "9223372036854775783", 1, 9223372036854775783},
    {"SemiprimeNearTwoPow31", "4611686014132420609", 2147483647, 2147483647},
    {"PrimeTimesThree", "3221225481", 3, 1073741827},
    {"ProductOfPrimesAboveTwoPow30", "1152921515344265237", 1073741827, 1073741831},
    {"SquareAboveWalkRange", "1152921511049297929", 1073741827, 1073741827},
};

INSTANTIATE_TEST_SUITE_P(Numbers, DecomposeFactorsTest, testing::ValuesIn(FactorsCases), TCaseName{});

class DecomposeEvenTest : public testing::TestWithParam<const char*> { };

TEST_P(DecomposeEvenTest, GivesTheEvenKind)
{
    // Parity is decided before sign: -4 and the smallest 64-bit value are odd in neither sense and
    // must give Even, not the error that negative odd numbers raise.
    EXPECT_EQ(Decompose(GetParam()).Kind, TDecompositionKind::Even);
}

// No name generator is passed, so GoogleTest numbers these runs; texts such as "-4" or "$10" would
// not be valid test names.
INSTANTIATE_TEST_SUITE_P(Numbers, DecomposeEvenTest,
                         testing::Values("0", "2", "10", "-4", "-0", "$10", "-9223372036854775808",
                                         "9223372036854775806"));

struct TErrorCase : TNamedCase {
    std::string Text;
    bool Convert; // true: EConvertError, false: EInvalidOp
    std::string Message;
};

class DecomposeErrorTest : public testing::TestWithParam<TErrorCase> { };

// Text that does not convert must raise EConvertError, and a negative odd number EInvalidOp. An
// exception of another type leaves the body, and GoogleTest reports it as a failure.
TEST_P(DecomposeErrorTest, RaisesWithItsMessage)
{
    const TErrorCase& Case = GetParam();
    try {
        Decompose(Case.Text);
        ADD_FAILURE() << "no error raised";
    } catch (const EConvertError& Error) {
        EXPECT_TRUE(Case.Convert) << "EConvertError raised instead of EInvalidOp";
        EXPECT_EQ(Error.Message(), Case.Message);
        // EXPECT_STREQ stops at the first NUL, so for KeepsNulBytes it compares only the opening
        // quote and the 1. The std::string comparison above covers the bytes after it.
        EXPECT_STREQ(Error.what(), Case.Message.c_str());
        // The quote position and length count bytes, as substr does: the two characters of
        // QuotesUtf8Verbatim take four bytes in UTF-8. For the empty text the length must be 0.
        EXPECT_EQ(Error.Message().substr(Error.QuoteStart(), Error.QuoteLength()), Case.Text);
        EXPECT_EQ(Error.QuoteStart(), 1U);
    } catch (const EInvalidOp& Error) {
        EXPECT_FALSE(Case.Convert) << "EInvalidOp raised instead of EConvertError";
        EXPECT_EQ(Error.Message(), Case.Message);
        EXPECT_EQ(Error.QuoteLength(), 0U);
    }
}

// Must stay above ErrorCases, whose rows copy it during initialization; objects in one source file
// are initialized in the order of their definitions.
const std::string InvalidOp = "Opération en virgule flottante incorrecte";

// The explicit length 44 in KeepsNulBytes counts bytes, with è taking two: five for the quoted
// text and its quotes, 39 for the rest. Change it along with the wording. $FFFFFFFFFFFFFFFF
// converts to -1, so it belongs with the negative odd numbers and not with the texts that fail to
// convert.
const TErrorCase ErrorCases[] = {
    {"Empty", "", true, "'' n'est pas une valeur entière correcte"},
    {"Letters", "abc", true, "'abc' n'est pas une valeur entière correcte"},
    {"KeepsLeadingSpaces", "  x", true, "'  x' n'est pas une valeur entière correcte"},
    {"OnlySpaces", "   ", true, "'   ' n'est pas une valeur entière correcte"},
    {"LeadingTab", "\t15", true, "'\t15' n'est pas une valeur entière correcte"},
    {"TrailingSpace", "15 ", true, "'15 ' n'est pas une valeur entière correcte"},
    {"InnerSpace", "1 5", true, "'1 5' n'est pas une valeur entière correcte"},
    {"SpaceAfterMinus", "- 5", true, "'- 5' n'est pas une valeur entière correcte"},
    {"TwoSigns", "+-5", true, "'+-5' n'est pas une valeur entière correcte"},
    {"LoneDollar", "$", true, "'$' n'est pas une valeur entière correcte"},
    {"LoneZeroX", "0x", true, "'0x' n'est pas une valeur entière correcte"},
    {"XWithoutZero", "x15", true, "'x15' n'est pas une valeur entière correcte"},
    {"AboveLargest", "9223372036854775808", true, "'9223372036854775808' n'est pas une valeur entière correcte"},
    {"BelowSmallest", "-9223372036854775809", true, "'-9223372036854775809' n'est pas une valeur entière correcte"},
    {"QuotesUtf8Verbatim", "é٣", true, "'é٣' n'est pas une valeur entière correcte"},
    {"KeepsNulBytes",
     std::string("1\0"
                 "2",
                 3),
     true,
     std::string("'1\0"
                 "2' n'est pas une valeur entière correcte",
                 44)},
    {"MinusThree", "-3", false, InvalidOp},
    {"MinusOne", "-1", false, InvalidOp},
    {"NegativeHex", "-0x15", false, InvalidOp},
    {"AllOnesHex", "$FFFFFFFFFFFFFFFF", false, InvalidOp},
    {"LargestNegativeOdd", "-9223372036854775807", false, InvalidOp},
};

INSTANTIATE_TEST_SUITE_P(Texts, DecomposeErrorTest, testing::ValuesIn(ErrorCases), TCaseName{});

TEST(DecomposeErrors, ShareOneBaseWithStdException)
{
    EXPECT_THROW(Decompose("abc"), EQuadraneError);
    EXPECT_THROW(Decompose("-3"), EQuadraneError);
    EXPECT_THROW(Decompose("abc"), std::exception);
}

TEST(DecomposeErrors, MillionCharacterTextIsQuotedWhole)
{
    // The number is far out of range even without the final "!", so the point here is the message:
    // it must hold all 1,000,000 characters, neither shortened nor replaced.
    const std::string Text = std::string(999'999, '7') + "!";
    try {
        Decompose(Text);
        FAIL() << "no error raised";
    } catch (const EConvertError& Error) {
        EXPECT_EQ(Error.Message(), "'" + Text + "' n'est pas une valeur entière correcte");
    }
}

TEST(Decompose, KeepsNoStateBetweenCalls)
{
    // An error, then an even number, then a large number, then the first
    // call again: each answer is the one it gives alone.
    const TDecomposition First = Decompose("123456789");
    EXPECT_THROW(Decompose("-3"), EInvalidOp);
    EXPECT_THROW(Decompose("abc"), EConvertError);
    EXPECT_EQ(Decompose("10").Kind, TDecompositionKind::Even);
    EXPECT_EQ(Decompose("9223372036854775807").First, 2323823089);
    // Compared with the first result instead of literals, so this checks repeatability alone; the
    // StartText row pins the values.
    const TDecomposition Again = Decompose("123456789");
    EXPECT_EQ(Again.Kind, First.Kind);
    EXPECT_EQ(Again.First, First.First);
    EXPECT_EQ(Again.Second, First.Second);
}

// For odd numbers in a band just below 2^60, a of the walk is close to its
// bound: the walk answers some, the exact path the others. Each answer is
// checked against the definition.
TEST(Decompose, AnswersAroundTheWalkBoundMultiplyBack)
{
    // Starting at an odd number and stepping by 2 keeps N odd, from 2^60 - 301 to 2^60 + 299,
    // which makes 301 numbers.
    for (std::uint64_t N = (std::uint64_t{1} << 60) - 301; N < (std::uint64_t{1} << 60) + 300; N += 2) {
        const TDecomposition Result = Decompose(std::to_string(N));
        ASSERT_EQ(Result.Kind, TDecompositionKind::Factors) << N;
        const auto First = static_cast<std::uint64_t>(Result.First);
        const auto Second = static_cast<std::uint64_t>(Result.Second);
        ASSERT_EQ(First * Second, N) << N;
        // First <= Second puts First at or below the square root, where the search below starts.
        // That search tries at most 2000 candidates above First: for a prime N, with First = 1,
        // these are 2 to 2001.
        ASSERT_LE(First, Second) << N;
        // No divisor lies strictly between First and sqrt(N).
        for (std::uint64_t D = First + 1; D <= First + 2000 && D * D <= N; ++D)
            ASSERT_NE(N % D, 0u) << N << " has the closer divisor " << D;
    }
}

} // namespace
