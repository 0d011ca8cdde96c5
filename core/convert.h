// Conversion of a text to a signed 64-bit integer.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// Converts Text to a signed 64-bit integer, or yields nothing when the text
// is not one. Accepted: leading spaces (code 32 only), then at most one sign
// ("-" negates, "+" is ignored), then either decimal digits, or a
// hexadecimal number introduced by "$", "0x" or "0X"; nothing may follow
// the last digit. Decimal values outside the signed 64-bit range are
// rejected; hexadecimal values take 16 significant digits at most and wrap
// into the negative range from 8000000000000000 up. Only ASCII digits count.
// Runs in time linear in the length of Text and never reads past its end.
std::optional<std::int64_t> TextToInt64(std::string_view Text);
