#pragma once
// The amounts of a sale. The cart's totals and the saved bill both come from here, so the two
// can never disagree.
#include <vector>

#include "app/database/database.hpp"

namespace tw {

struct AmountLine {
  long long quantity = 1;
  double mrp = 0;
  double sellingPrice = 0;  // per unit, before GST
  double discount = 0;      // per unit, in rupees
  double gstRate = 0;       // percent
};

struct BillAmountsInput {
  std::vector<AmountLine> lines;
  double couponDiscount = 0;
  // Valued, with a customer, at their rupee value but at most half the net; without one, nothing.
  long long pointsRedeemed = 0;
  double cashReceived = 0;
  bool hasCustomer = false;
  double rupeesPerPoint = 0.25;
  double pointsPerRupee = 1;
};

struct LineAmount {
  double price;     // the selling price held at 0 or more
  double discount;  // the discount held between 0 and that price
  double total;     // before GST
  double gst;
};

struct BillAmounts {
  std::vector<LineAmount> lines;
  double gross = 0;  // at MRP
  double net = 0;    // the line totals before GST
  double gst = 0;
  double pointsDiscount = 0;
  long long pointsRedeemed = 0;  // the points asked, or none when they buy nothing
  long long pointsDeducted = 0;  // none when the points are worth nothing
  double payable = 0;            // GST included, after the coupon and the points
  double totalDiscount = 0;
  double change = 0;
  long long pointsEarned = 0;  // never below 0
};

BillAmounts computeBillAmounts(const BillAmountsInput& input);

// The two point rates as `loyalty_config` holds them, into the input.
void readPointRates(const Database& db, BillAmountsInput& input);

}  // namespace tw
