// Conversion of a text to a signed 64-bit integer.
//
// The text is read once, left to right: spaces, an optional sign, an
// optional hexadecimal prefix, then digits while the value so far leaves
// room for one more. A digit refused by that bound stays unread, and since
// nothing may follow the last digit taken, the text is then rejected: so a
// decimal value never exceeds 9223372036854775809 and a hexadecimal one
// never exceeds 16 significant digits, and no arithmetic here overflows.

#include "convert.h"

namespace {

// The largest value that may still take one more decimal digit:
// 922337203685477580 * 10 + 9 still fits in 64 unsigned bits.
constexpr std::uint64_t DecimalRoom = 922337203685477580u;
// The largest value that may still take one more hexadecimal digit.
constexpr std::uint64_t HexRoom = 0x0FFFFFFFFFFFFFFFu;

// The value of an ASCII decimal digit, or -1 for any other byte.
int DecimalDigit(char C)
{
    return C >= '0' && C <= '9' ? C - '0' : -1;
}

// The value of an ASCII hexadecimal digit (either case), or -1.
int HexDigit(char C)
{
    if (C >= '0' && C <= '9')
        return C - '0';
    if (C >= 'a' && C <= 'f')
        return C - 'a' + 10;
    if (C >= 'A' && C <= 'F')
        return C - 'A' + 10;
    return -1;
}

} // namespace

std::optional<std::int64_t> TextToInt64(std::string_view Text)
{
    const std::size_t Length = Text.size();
    std::size_t I = 0;

    while (I < Length && Text[I] == ' ')
        ++I;

    bool Negative = false;
    if (I < Length && (Text[I] == '-' || Text[I] == '+')) {
        Negative = Text[I] == '-';
        ++I;
    }

    bool Hex = false;
    if (I < Length && Text[I] == '$') {
        Hex = true;
        I += 1;
    } else if (I + 1 < Length && Text[I] == '0' && (Text[I + 1] == 'x' || Text[I + 1] == 'X')) {
        Hex = true;
        I += 2;
    }

    const std::size_t DigitsStart = I;
    const std::uint64_t Radix = Hex ? 16 : 10;
    const std::uint64_t Room = Hex ? HexRoom : DecimalRoom;
    std::uint64_t Value = 0;
    // Invariant: Value is the value of the digits Text[DigitsStart, I). The
    // loop ends at the first non-digit, at the end of the text, or when
    // Value has no room for another digit.
    while (I < Length && Value <= Room) {
        const int Digit = Hex ? HexDigit(Text[I]) : DecimalDigit(Text[I]);
        if (Digit < 0)
            break;
        Value = Value * Radix + static_cast<std::uint64_t>(Digit);
        ++I;
    }

    if (I == DigitsStart || I != Length)
        return std::nullopt;

    // Values of 2^63 and more wrap into the negative range, as does the
    // negation; both are taken modulo 2^64.
    const std::uint64_t Bits = Negative ? 0 - Value : Value;
    const auto Result = static_cast<std::int64_t>(Bits);

    // A decimal overflow on the last digit shows as a sign that disagrees
    // with the one written. Hexadecimal values wrap by design.
    if (!Hex && Result != 0 && (Result < 0) != Negative)
        return std::nullopt;
    return Result;
}
