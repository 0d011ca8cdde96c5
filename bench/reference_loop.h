// The reference against which the walk's speed is read.
#pragma once

#include <cstdint>

// Runs Steps iterations of one dependent 32-bit addition on X, X += Stride,
// and returns the final X. The compiler is kept from folding the loop into
// one multiplication, so each iteration costs one addition on the
// dependency chain: the least that any step-by-step walk can cost.
std::uint32_t DependentAddLoop(std::uint64_t Steps, std::uint32_t X, std::uint32_t Stride);
