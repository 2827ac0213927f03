#pragma once
// The bounds of every figure a screen may send the core: a value outside them is refused with a
// message naming it, before anything is written. They lie far beyond any real shop's figures and
// well inside what a double holds exactly to the paisa.
#include <string_view>

namespace tw {

inline constexpr double kMaxAmount = 1e9;    // rupees: a price, cash tendered, an expense
inline constexpr double kMaxQuantity = 1e7;  // units: stock, a line's or a label's quantity

// `what` (e.g. "Selling price") must be a finite amount from 0 to kMaxAmount.
void refuseOutsideAmount(std::string_view what, double value);
// `what` must be a count from `low` to kMaxQuantity.
void refuseOutsideQuantity(std::string_view what, double value, double low = 0);
// `what` must be a percentage from 0 to 100.
void refuseOutsidePercent(std::string_view what, double value);

}  // namespace tw
