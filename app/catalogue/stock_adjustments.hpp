#pragma once
// Manual stock changes with their reason, each one row of `stock_adjustments`.
#include <string>

#include "app/database/database.hpp"

namespace tw {

struct StockAdjustment {
  long long product_id = 0;
  long long quantity_change = 0;  // signed: the reason never decides the direction
  std::string reason;
};

// Changes the stock and records the change in one transaction; a removal below zero, or of a
// product that does not exist, is refused.
void adjustStock(const Database& db, const StockAdjustment& adjustment);

}  // namespace tw
