#pragma once
// Number text exactly as the page's JavaScript writes it, for every file the core produces.
#include <string>

namespace tw {

// Number.prototype.toString(): shortest round-trip digits, "18", "2345.5", "0", "1e+21", "NaN".
std::string jsNumberText(double value);

// Math.round(): halves go up, towards positive infinity (-2.5 becomes -2).
double roundHalfUp(double value);

// round(x × 100) / 100 with halves up: an amount to paise.
double twoDecimals(double value);

// A GST amount split into CGST and SGST: each is half of the GST rounded to paise. Intra-state
// CGST and SGST are equal by law, so an odd paisa of GST makes them add up to a paisa more.
struct GstHalves {
  double cgst;
  double sgst;
};
GstHalves splitGst(double gst);

// Number.prototype.toFixed(digits) for 0 <= digits <= 20: the exact binary value rounded,
// ties to the larger magnitude ("1.005" is below the tie and gives "1.00").
std::string toFixed(double value, int digits);

}  // namespace tw
