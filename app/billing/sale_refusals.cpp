/*
 * Two checks that throw a UserError at the first problem found: one on the sale as entered, the
 * other on the amounts computed from it. Inputs that each pass can still give a product or sum
 * that is not finite, hence the second check.
 */
#include "app/billing/sale_refusals.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>

#include "app/core/errors.hpp"
#include "app/core/figure_bounds.hpp"
#include "app/core/numbers.hpp"
#include "app/customers/customers.hpp"

namespace tw {

void refuseUnsavableSale(const Database& db, const NewBill& bill) {
  if (bill.lines.empty()) throw UserError("Cart is empty");
  for (const auto& line : bill.lines) {
    // Comes before the general range check so that 0 or less gets its own message.
    if (line.quantity < 1) throw UserError(line.productName + ": quantity must be at least 1");
    const std::string name = line.productName + ": ";
    refuseOutsideQuantity(name + "quantity", static_cast<double>(line.quantity), 1);
    refuseOutsideAmount(name + "price", line.sellingPrice);
    refuseOutsideAmount(name + "MRP", line.mrp);
    refuseOutsideAmount(name + "purchase price", line.purchasePrice);
    refuseOutsidePercent(name + "GST rate", line.gstRate);
    // Written as a negated range so that NaN, which fails both comparisons, is refused too. The
    // discount is an amount, not a percentage: at a price of 80, 80 passes and 81 does not.
    if (!(line.discount >= 0 && line.discount <= line.sellingPrice))
      throw UserError(name + "discount must be from 0 to " + jsNumberText(line.sellingPrice));
  }
  if (bill.paymentMode != "CASH" && bill.paymentMode != "CARD" && bill.paymentMode != "UPI")
    throw UserError("Payment mode must be CASH, CARD or UPI");
  // Only a salesman's bill keeps its rate.
  if (bill.salesmanId) refuseOutsidePercent("Commission rate", bill.commissionPct);
  refuseOutsideAmount("Cash received", bill.cashReceived);
  refuseOutsideAmount("Coupon discount", bill.couponDiscount);
  if (bill.pointsRedeemed < 0) throw UserError("Redeemed points cannot be below 0");
  // Without redeemed points no customer is needed and the balance is not read.
  if (bill.pointsRedeemed == 0) return;
  if (!bill.customerId) throw UserError("Points can be redeemed only for a customer");
  double available = customerPoints(db, *bill.customerId);
  // A balance of 49.5 allows 49 points but not 50. A negative balance is reported as 0.
  if (static_cast<double>(bill.pointsRedeemed) > available)
    throw UserError("Cannot redeem " + std::to_string(bill.pointsRedeemed) +
                    " points: the customer has " + jsNumberText(std::max(0.0, available)));
}

void refuseUnsavableAmounts(const BillAmounts& amounts) {
  std::initializer_list<double> totals = {
      amounts.gross,         amounts.net,    amounts.gst,           amounts.payable,
      amounts.totalDiscount, amounts.change, amounts.pointsDiscount};
  bool finite =
      std::all_of(totals.begin(), totals.end(), [](double v) { return std::isfinite(v); });
  // Lines are checked apart from the totals, so an infinite or NaN line is refused whatever the
  // totals hold.
  for (const auto& line : amounts.lines)
    finite = finite && std::isfinite(line.total) && std::isfinite(line.gst);
  if (!finite)
    throw UserError("The bill's amounts are not finite numbers: a price or quantity is too large");
}

}  // namespace tw
