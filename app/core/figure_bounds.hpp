#pragma once
// The bounds of every figure a screen may send the core: a value outside them is refused with a
// message naming it and its bounds as the screens write figures, before anything is written.
// They lie far beyond any real shop's figures and well inside what a double holds exactly to the
// paisa. The page reads them (`figureBounds`) so that a field's arrows stop where the core does.
#include <string_view>

#include "app/core/json.hpp"

namespace tw {

inline constexpr double kMaxAmount = 1e9;    // rupees: a price, cash tendered, an expense
inline constexpr double kMaxQuantity = 1e7;  // units: stock, a line's or a label's quantity
inline constexpr double kMaxPercent = 100;   // a GST rate, a commission

// `what` (e.g. "Selling price") must be a finite amount from `low` to kMaxAmount: refused as
// "Selling price must be between ₹0 and ₹1,00,00,00,000".
void refuseOutsideAmount(std::string_view what, double value, double low = 0);
// `what` must be a count from `low` to kMaxQuantity ("between 1 and 1,00,00,000").
void refuseOutsideQuantity(std::string_view what, double value, double low = 0);
// `what` must be a percentage from 0 to 100 ("between 0% and 100%").
void refuseOutsidePercent(std::string_view what, double value);

// {"amount", "quantity", "percent"}: the upper bounds above, for the page's fields.
Json figureBounds();

}  // namespace tw
