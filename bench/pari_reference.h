// Timing PARI's factoru, the fastest peer on some classes, when the library
// was found at configure time.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

// The seconds of factoru on each of Numbers, each the fastest of Passes
// passes over the whole set; nothing when the benchmark was built without
// PARI, or when factoru's product of prime powers is not the number.
std::optional<std::vector<double>> TimePariFactoru(const std::vector<std::uint64_t>& Numbers, int Passes);
