#include "reference_loop.h"

#include "core/inline.h"

// Kept out of line so that its loop can be read in the disassembly, and so
// that the caller's constants cannot be folded into it.
QUADRANE_NOINLINE std::uint32_t DependentAddLoop(std::uint64_t Steps, std::uint32_t X, std::uint32_t Stride)
{
    // Invariant: after I iterations X = X0 + I * Stride (mod 2^32). The
    // empty asm claims to change X, so the compiler must perform every
    // addition, one after another. Ends after exactly Steps additions.
    for (std::uint64_t I = 0; I < Steps; ++I) {
        X += Stride;
        asm volatile("" : "+r"(X));
    }
    return X;
}
