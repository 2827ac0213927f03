#pragma once
// Shared fixture of the core's tests: a fixed clock, a seeded random source, a readable log,
// and no database left open between tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "app/core/native_platform.hpp"
#include "app/database/lifecycle.hpp"

namespace tw::testing {

// 2026-03-05 01:30:00 in India, 2026-03-04 20:00:00 UTC.
inline constexpr double kFixedNowMs = 1772654400000.0;

class CoreTest : public ::testing::Test {
 protected:
  void SetUp() override { setPlatform(&platform); }
  void TearDown() override {
    closeDatabase();
    setPlatform(nullptr);
  }
  NativePlatform platform{kFixedNowMs};
};

// Switches the process's zone for one scope (POSIX forms need no zone files).
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) previous_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ScopedTimeZone() {
    if (previous_.empty()) unsetenv("TZ");
    else setenv("TZ", previous_.c_str(), 1);
    tzset();
  }

 private:
  std::string previous_;
};

}  // namespace tw::testing
