// The sample that the long comparisons of the core tests run over.
#pragma once

#include <cstdint>

// The stride of the long exhaustive and randomised comparisons, from the
// environment variable QUADRANE_TEST_STRIDE: 1 (the whole set) when it is
// unset or empty. A test with a stride S takes every S-th member of its set,
// or one random case in S, from the same ranges and seeds. The sanitizer
// preset sets it; a value that is not a whole number from 1 up raises
// std::invalid_argument naming it.
std::uint64_t TestStride();
