#include "app/billing/amounts.hpp"

#include <algorithm>
#include <cmath>

#include "app/core/numbers.hpp"
#include "app/customers/loyalty.hpp"

namespace tw {

BillAmounts computeBillAmounts(const BillAmountsInput& input) {
  BillAmounts out;
  for (const auto& line : input.lines) {
    // A line never goes below zero: a negative line would be a wrong bill.
    double price = std::max(0.0, line.sellingPrice);
    double discount = std::clamp(line.discount, 0.0, price);
    // Each line to paise, so the bill's sums are those of the lines it prints and files.
    double total = twoDecimals((price - discount) * static_cast<double>(line.quantity));
    double gst = twoDecimals(total * line.gstRate / 100);
    out.lines.push_back({price, discount, total, gst});
    out.gross += line.mrp * static_cast<double>(line.quantity);
    out.net += total;
    out.gst += gst;
  }
  out.gross = twoDecimals(out.gross);
  out.net = twoDecimals(out.net);
  out.gst = twoDecimals(out.gst);
  double r = input.rupeesPerPoint;
  const double coupon = twoDecimals(input.couponDiscount);
  // Points buy at most half the net, and never more than is left to pay before them.
  double payableBeforePoints = std::max(0.0, out.net - coupon + out.gst);
  if (input.hasCustomer && input.pointsRedeemed > 0)
    out.pointsDiscount =
        twoDecimals(std::max(0.0, std::min({static_cast<double>(input.pointsRedeemed) * r,
                                            out.net * 0.5, payableBeforePoints})));
  // Points that buy nothing (a net of 0, nothing left to pay, a point worth nothing) are not taken.
  if (out.pointsDiscount > 0) {
    out.pointsRedeemed = input.pointsRedeemed;
    out.pointsDeducted =
        std::min(input.pointsRedeemed, static_cast<long long>(std::ceil(out.pointsDiscount / r)));
  }
  // GST is always that of the line amounts: neither discount lowers it.
  out.payable = twoDecimals(std::max(0.0, out.net - coupon - out.pointsDiscount + out.gst));
  out.totalDiscount = twoDecimals(out.gross - out.net + coupon + out.pointsDiscount);
  // In whole paise: tendering the payable shown, to the paisa, gives no change and no shortfall.
  out.change =
      std::max(0.0, std::round(input.cashReceived * 100) - std::round(out.payable * 100)) / 100;
  if (input.hasCustomer) {
    // Rounded to a millionth first, so 374.99999999999994 earns 375 points.
    double points = roundHalfUp(out.payable * input.pointsPerRupee * 1e6) / 1e6;
    // Converting a figure beyond whole points traps in the page's module; such a bill is
    // refused before it is saved.
    // A rate below 0 stored before rates were checked earns nothing rather than taking points.
    if (points > 0 && points < 1e18) out.pointsEarned = static_cast<long long>(std::floor(points));
  }
  return out;
}

void readPointRates(const Database& db, BillAmountsInput& input) {
  input.rupeesPerPoint =
      getLoyaltyNumber(db, "rupees_per_point", loyaltyFallback("rupees_per_point"));
  input.pointsPerRupee =
      getLoyaltyNumber(db, "points_per_rupee", loyaltyFallback("points_per_rupee"));
}

}  // namespace tw
