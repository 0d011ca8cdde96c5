// Timing GNU coreutils' factor on a set of numbers, the peer that the exact
// path is read against.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

struct TGnuFactorTiming {
    // Seconds per number, with the start-up of the process taken out.
    double PerNumberSeconds;
    // Seconds that factor takes on an empty input: its start-up alone.
    double StartupSeconds;
};

// Writes Numbers, one a line, to a temporary file, runs `factor < file >
// /dev/null` Runs times and `factor < /dev/null` as often, and returns the
// fastest full run minus the fastest empty run, per number. Yields nothing
// when factor cannot be started or fails.
std::optional<TGnuFactorTiming> TimeGnuFactor(const std::vector<std::uint64_t>& Numbers, int Runs);
