/*
 * Checks TextToInt64 against a table of texts, each paired with the value it must give or with
 * nullopt when it must be refused. GoogleTest runs the one parameterized body once per row, and
 * TCaseName labels the runs. A separate test feeds in texts of a million characters, where the
 * outcome hangs on the last byte.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

#include "core/convert.h"
#include "support/namedcase.h"

namespace {

// The first initializer of a row fills the TNamedCase base, so Text and Expected must keep this
// order.
struct TConvertCase : TNamedCase {
    // A std::string carries its own length, so rows can hold NUL bytes: TrailingNul passes three
    // bytes, the last one NUL.
    std::string Text;
    std::optional<std::int64_t> Expected; // nullopt: rejected
};

// The smallest value has no direct literal, because 9223372036854775808 without its minus already
// exceeds the signed 64-bit range.
constexpr std::int64_t Min64 = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t Max64 = std::numeric_limits<std::int64_t>::max();

class TextToInt64Test : public testing::TestWithParam<TConvertCase> { };

TEST_P(TextToInt64Test, ConvertsOrRejects)
{
    const TConvertCase& Case = GetParam();
    EXPECT_EQ(TextToInt64(Case.Text), Case.Expected) << "text: '" << Case.Text << "'";
}

// Decimal texts are range-checked together with their sign, while sixteen hex digits are taken as
// a 64-bit pattern: $FFFFFFFFFFFFFFFF is -1, and a minus before it gives 1. Negating
// $8000000000000000 wraps to the same value. Some literals are split because an escape would
// otherwise swallow the digits after it, as \05 would.
const TConvertCase Cases[] = {
    // Decimal forms and the sign.
    {"PlainDecimal", "123456789", 123456789},
    {"Zero", "0", 0},
    {"MinusZero", "-0", 0},
    {"PlusSign", "+15", 15},
    {"MinusSign", "-15", -15},
    {"LeadingZeros", "0000000000000000000000000015", 15},
    {"LeadingSpaces", "   15", 15},
    {"SpacesBeforeSign", "  -15", -15},
    // The 64-bit bounds.
    {"LargestValue", "9223372036854775807", Max64},
    {"SmallestValue", "-9223372036854775808", Min64},
    {"OneAboveLargest", "9223372036854775808", std::nullopt},
    {"OneBelowSmallest", "-9223372036854775809", std::nullopt},
    {"LastDigitOverflowsBy2", "9223372036854775809", std::nullopt},
    {"TwentyDigits", "10000000000000000000", std::nullopt},
    {"ManyNines", "99999999999999999999999", std::nullopt},
    // Hexadecimal forms.
    {"DollarHex", "$F", 15},
    {"ZeroXHex", "0x15", 21},
    {"ZeroCapitalXHex", "0X1F", 31},
    {"MixedCaseDigits", "$aBcDeF", 0xABCDEF},
    {"NegativeHex", "-0x15", -21},
    {"PlusHex", "+$F", 15},
    {"HexLeadingZeros", "$00000000000000000000000F", 15},
    {"HexSixteenDigitsWraps", "$FFFFFFFFFFFFFFFF", -1},
    {"HexMinusWrapsBack", "-$FFFFFFFFFFFFFFFF", 1},
    {"HexTopBit", "$8000000000000000", Min64},
    {"HexMinusTopBit", "-$8000000000000000", Min64},
    {"HexLargestPositive", "$7FFFFFFFFFFFFFFF", Max64},
    {"HexSeventeenDigits", "$10000000000000000", std::nullopt},
    {"LoneDollar", "$", std::nullopt},
    {"LoneZeroX", "0x", std::nullopt},
    {"XWithoutZero", "x15", std::nullopt},
    {"HexDigitInDecimal", "1F", std::nullopt},
    {"DollarAfterSpace", " $F", 15},
    {"HexPrefixTwice", "0x0x1", std::nullopt},
    // Rejected shapes.
    {"Empty", "", std::nullopt},
    {"OnlySpaces", "   ", std::nullopt},
    {"Letters", "abc", std::nullopt},
    {"LeadingTab", "\t15", std::nullopt},
    {"TrailingSpace", "15 ", std::nullopt},
    {"InnerSpace", "1 5", std::nullopt},
    {"SpaceAfterSign", "- 5", std::nullopt},
    {"TwoSigns", "+-5", std::nullopt},
    {"TwoMinus", "--5", std::nullopt},
    {"LoneSign", "-", std::nullopt},
    {"DecimalPoint", "15.0", std::nullopt},
    {"Exponent", "1e3", std::nullopt},
    {"TrailingNul", std::string("15\0", 3), std::nullopt},
    {"InnerNul",
     std::string("1\0"
                 "5",
                 3),
     std::nullopt},
    {"NonBreakingSpace",
     "\xC2\xA0"
     "15",
     std::nullopt},
    {"FullWidthDigits", "\xEF\xBC\x91\xEF\xBC\x95", std::nullopt},
    {"ArabicIndicDigits", "\xD9\xA1\xD9\xA5", std::nullopt},
    {"HighByteAfterDigits", "15\xFF", std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Forms, TextToInt64Test, testing::ValuesIn(Cases), TCaseName{});

TEST(TextToInt64, MillionCharacterTextsAreReadToTheEnd)
{
    // A long run of zeros is a valid number; one stray byte at the very end
    // makes it invalid. Both must be decided by reading the whole text.
    std::string Zeros(1'000'000, '0');
    // The value stays 7 after 999,999 zeros, so a limit on digit count instead of magnitude would
    // fail here.
    Zeros.back() = '7';
    EXPECT_EQ(TextToInt64(Zeros), 7);
    Zeros.back() = 'z';
    EXPECT_EQ(TextToInt64(Zeros), std::nullopt);
    EXPECT_EQ(TextToInt64(std::string(1'000'000, ' ') + "9"), 9);
}

} // namespace
