// The full stop that the report of an error puts behind its message.
#pragma once

#include <string>
#include <string_view>

// Returns Message, given as UTF-8 bytes, with a "." appended when the code
// of its last byte, read as an unsigned 8-bit code, is greater than that of
// "." (46). A message ending in ".", in a character of lower code (a space,
// "!", ")", ",", "-") or an empty message is returned unchanged. A message
// ending in a letter, a digit or any non-ASCII character (whose last UTF-8
// byte is 0x80 or above) gets the full stop.
std::string WithFullStop(std::string_view Message);
