#pragma once
// The platform for native tests and benchmarks: a settable clock, a seeded random source,
// OpenSSL hashing, rupee text as the page writes it, and a log that tests can read.
#include <random>
#include <string>
#include <vector>

#include "app/core/platform.hpp"

namespace tw {

class NativePlatform : public Platform {
 public:
  struct LogLine {
    LogLevel level;
    std::string tag;
    std::string text;
  };

  explicit NativePlatform(double startMs = 0, unsigned seed = 1) : clockMs(startMs), rng_(seed) {}

  double now() override { return clockMs; }
  Bytes randomBytes(std::size_t count) override;
  std::string formatCurrency(double amount, int decimals) override;
  Bytes pbkdf2Sha256(std::string_view password, const Bytes& salt, int iterations,
                     std::size_t length) override;
  Bytes hmacSha1(const Bytes& key, const Bytes& message) override;
  void log(LogLevel level, std::string_view tag, std::string_view text) override;

  // Whether any logged line (tag and text joined by a blank) contains `fragment`.
  bool logged(std::string_view fragment) const;

  double clockMs;
  std::vector<LogLine> lines;
  bool echo = false;  // also print lines to stderr

 private:
  std::mt19937 rng_;
};

// "₹" and the amount with Indian digit grouping: 123456.7 with 0 decimals is "₹1,23,457".
std::string formatRupeesText(double amount, int decimals);

}  // namespace tw
