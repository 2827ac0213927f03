#pragma once
// A running total kept as the engine's SUM() keeps one, for reads that fold rows in C++ instead
// of grouping them in SQL: whole numbers add exactly while every value is whole; from the first
// real value (or an overflow) on, the total is floating point with its rounding error carried
// along (Kahan–Babuška–Neumaier). NULLs are skipped, and a total of none is NULL. Where the
// engine fails on a whole-number overflow, this goes on in floating point.
#include <sqlite3.h>

#include <cmath>
#include <cstdint>

#include "app/core/json.hpp"
#include "app/database/database.hpp"

namespace tw {

// A column of a row as a number, read once: NULL, whole or real (text counts as its number).
struct SqlNumber {
  enum Kind { kNull, kWhole, kReal } kind = kNull;
  std::int64_t whole = 0;
  double real = 0;

  static SqlNumber of(const Row& row, int column) {
    switch (row.type(column)) {
      case SQLITE_NULL:
        return {};
      case SQLITE_INTEGER:
        return {kWhole, row.integer(column), 0};
      default:
        return {kReal, 0, row.real(column)};
    }
  }
};

class SqlSum {
 public:
  void add(const SqlNumber& number) {
    if (number.kind == SqlNumber::kWhole)
      add(number.whole);
    else if (number.kind == SqlNumber::kReal)
      add(number.real);
  }

  void add(std::int64_t value) {
    ++count_;
    if (!approximate_) {
      std::int64_t total = 0;
      if (!__builtin_add_overflow(whole_, value, &total)) {
        whole_ = total;
        return;
      }
      startApproximate();
    }
    addWhole(value);
  }

  void add(double value) {
    ++count_;
    if (!approximate_) startApproximate();
    step(value);
  }

  // Another total as one value, as SUM() over totals takes it.
  void add(const SqlSum& other) {
    if (other.empty()) return;
    if (other.approximate_)
      add(other.number());
    else
      add(other.whole_);
  }

  bool empty() const { return count_ == 0; }
  double number() const { return approximate_ ? sum_ + error_ : static_cast<double>(whole_); }
  // As the SQL would give it: an integer, a real, or NULL.
  Json value() const {
    if (empty()) return nullptr;
    return approximate_ ? Json(number()) : Json(whole_);
  }

 private:
  void startApproximate() {
    approximate_ = true;
    sum_ = error_ = 0;
    addWhole(whole_);
  }

  // A whole number too large for a double's 53 bits is added in two parts.
  void addWhole(std::int64_t value) {
    constexpr std::int64_t kExact = 4503599627370496LL;  // 2^52
    if (value <= -kExact || value >= kExact) {
      std::int64_t small = value % 16384;
      step(static_cast<double>(value - small));
      step(static_cast<double>(small));
    } else {
      step(static_cast<double>(value));
    }
  }

  void step(double value) {
    double total = sum_ + value;
    error_ += std::fabs(sum_) > std::fabs(value) ? (sum_ - total) + value : (value - total) + sum_;
    sum_ = total;
  }

  std::int64_t count_ = 0;
  bool approximate_ = false;
  std::int64_t whole_ = 0;
  double sum_ = 0, error_ = 0;
};

}  // namespace tw
