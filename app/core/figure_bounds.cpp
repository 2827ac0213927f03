/*
 * Checks figures against fixed limits. The three public checks pass their bounds and unit signs to
 * one shared test, which returns for a figure in range and otherwise throws UserError with both
 * bounds written out.
 */
#include "app/core/figure_bounds.hpp"

#include <cmath>
#include <string>

#include "app/core/errors.hpp"

namespace tw {

namespace {

// A whole number with Indian digit grouping, as the page writes figures: 10000000 is
// "1,00,00,000", -1000 is "-1,000".
std::string groupedWhole(double value) {
  // The sign is left off so that only digits are grouped. Rounding means a bound with a fraction
  // would be shown as a whole number.
  std::string digits = std::to_string(static_cast<long long>(std::llround(std::fabs(value))));
  std::string out;
  int count = 0;
  for (auto it = digits.rbegin(); it != digits.rend(); ++it, ++count) {
    // `count` is the number of digits already placed from the right. For 10000000 commas go in at
    // 3, 5 and 7, giving 1,00,00,000.
    if (count == 3 || (count > 3 && count % 2 == 1)) out.insert(out.begin(), ',');
    out.insert(out.begin(), *it);
  }
  return (value < 0 ? "-" : "") + out;
}

void refuseOutside(std::string_view what, double value, double low, double high,
                   std::string_view prefix, std::string_view suffix) {
  // Both bounds are allowed; NaN and the infinities are refused.
  if (std::isfinite(value) && value >= low && value <= high) return;
  auto shown = [&](double bound) {
    // The money formatter writes the sign after the rupee sign: ₹-1,000.
    return std::string(prefix) + groupedWhole(bound) + std::string(suffix);
  };
  throw UserError(std::string(what) + " must be between " + shown(low) + " and " + shown(high));
}

}  // namespace

void refuseOutsideAmount(std::string_view what, double value, double low) {
  refuseOutside(what, value, low, kMaxAmount, "₹", "");
}

void refuseOutsideQuantity(std::string_view what, double value, double low) {
  refuseOutside(what, value, low, kMaxQuantity, "", "");
}

void refuseOutsidePercent(std::string_view what, double value) {
  refuseOutside(what, value, 0, kMaxPercent, "", "%");
}

Json figureBounds() {
  return {{"amount", kMaxAmount}, {"quantity", kMaxQuantity}, {"percent", kMaxPercent}};
}

}  // namespace tw
