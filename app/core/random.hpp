#pragma once
// The ordinary (non-cryptographic) random source: a splitmix64 generator, integer arithmetic
// only, so a seed gives the same sequence natively and in the page. Secrets and salts never use
// it; they take platform().randomBytes.
#include <cstdint>

namespace tw {

class SplitMix64 {
 public:
  explicit SplitMix64(std::uint64_t seed = 0) : state_(seed) {}
  std::uint64_t next();
  // Uniform over 0 to bound - 1 (bound > 0), without modulo bias.
  std::uint64_t below(std::uint64_t bound);

 private:
  std::uint64_t state_;
};

// The core's one ordinary source. Until it is seeded it starts from platform randomness.
SplitMix64& ordinaryRandom();
void seedOrdinaryRandom(std::uint64_t seed);

}  // namespace tw
