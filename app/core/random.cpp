/*
 * Advances a 64-bit state by a fixed odd step and mixes its bits into each result, and keeps one
 * process-wide generator, seeded explicitly or on first use.
 */
#include "app/core/random.hpp"

#include <optional>

#include "app/core/platform.hpp"

namespace tw {

std::uint64_t SplitMix64::next() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

std::uint64_t SplitMix64::below(std::uint64_t bound) {
  // Values in the last incomplete block of `bound` would favour the small results.
  const std::uint64_t limit = UINT64_MAX - UINT64_MAX % bound;
  std::uint64_t value;
  // For a bound of 10 the limit is UINT64_MAX - 5, a multiple of 10, so every remainder is equally
  // likely.
  do value = next();
  while (value >= limit);
  return value % bound;
}

namespace {
std::optional<SplitMix64> source;
}

SplitMix64& ordinaryRandom() {
  if (!source) {
    std::uint64_t seed = 0;
    for (std::uint8_t byte : platform().randomBytes(8)) seed = (seed << 8) | byte;
    source.emplace(seed);
  }
  return *source;
}

void seedOrdinaryRandom(std::uint64_t seed) { source.emplace(seed); }

}  // namespace tw
