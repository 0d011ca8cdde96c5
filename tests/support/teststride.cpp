/*
 * Parses the environment value strictly, so that a mistyped stride stops the tests instead of
 * changing their sample.
 */
#include "teststride.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

std::uint64_t TestStride()
{
    const char* Text = std::getenv("QUADRANE_TEST_STRIDE");
    if (Text == nullptr || *Text == '\0')
        return 1;
    const std::string Value(Text);
    std::size_t Used = 0;
    unsigned long long Stride = 0;
    try {
        Stride = std::stoull(Value, &Used, 10);
    } catch (const std::logic_error&) {
        // No number, or one too large: Value is not empty here, so zero fails the size check
        // below.
        Used = 0;
    }
    // "12x" parses as 12 but uses 2 of its 3 characters, so it is rejected too.
    if (Used != Value.size() || Value.front() == '-' || Stride == 0)
        throw std::invalid_argument("QUADRANE_TEST_STRIDE='" + Value + "' is not a whole number from 1 up");
    return Stride;
}
