#include "app/core/figure_bounds.hpp"

#include <cmath>
#include <string>

#include "app/core/errors.hpp"
#include "app/core/numbers.hpp"

namespace tw {

namespace {

void refuseOutside(std::string_view what, double value, double low, double high) {
  if (!(std::isfinite(value) && value >= low && value <= high))
    throw UserError(std::string(what) + " must be from " + jsNumberText(low) + " to " +
                    jsNumberText(high));
}

}  // namespace

void refuseOutsideAmount(std::string_view what, double value) {
  refuseOutside(what, value, 0, kMaxAmount);
}

void refuseOutsideQuantity(std::string_view what, double value, double low) {
  refuseOutside(what, value, low, kMaxQuantity);
}

void refuseOutsidePercent(std::string_view what, double value) {
  refuseOutside(what, value, 0, 100);
}

}  // namespace tw
