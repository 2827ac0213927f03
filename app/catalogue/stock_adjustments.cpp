/*
 * Applies a signed stock change to a product and records it with its reason, both in one
 * transaction. The sign picks the check made against the current stock: a reduction must not go
 * below zero, while an increase must end within the quantity bounds. Refusals throw before the
 * transaction starts, so they write nothing.
 */
#include "app/catalogue/stock_adjustments.hpp"

#include <cstdlib>

#include "app/core/errors.hpp"
#include "app/core/figure_bounds.hpp"
#include "app/database/row_values.hpp"

namespace tw {

void adjustStock(const Database& db, const StockAdjustment& a) {
  refuseOutsideQuantity("Quantity change", static_cast<double>(a.quantity_change), -kMaxQuantity);
  auto row =
      db.queryOne("SELECT stock_quantity FROM products WHERE id = ?", Json::array({a.product_id}));
  if (a.quantity_change < 0) {
    if (!row) throw UserError("Product with id " + std::to_string(a.product_id) + " not found.");
    long long stock = wholeNumberOf(row->at("stock_quantity"));
    // With stock 3, a change of -4 gives -1 and is refused, while -3 gives 0 and passes.
    if (stock + a.quantity_change < 0)
      throw UserError("Insufficient stock. Current: " + std::to_string(stock) +
                      ", Requested reduction: " + std::to_string(std::llabs(a.quantity_change)) +
                      ".");
  } else if (row) {
    double after =
        static_cast<double>(wholeNumberOf(row->at("stock_quantity")) + a.quantity_change);
    // The lower bound is negative because stock may already be below zero: -2 plus 1 leaves -1,
    // which is accepted.
    refuseOutsideQuantity("Stock after the adjustment", after, -kMaxQuantity);
  }
  db.runTransaction({
      {"UPDATE products SET stock_quantity = stock_quantity + ?, updated_at = CURRENT_TIMESTAMP "
       "WHERE id = ?",
       Json::array({a.quantity_change, a.product_id})},
      {"INSERT INTO stock_adjustments (product_id, quantity_change, reason) VALUES (?, ?, ?)",
       Json::array({a.product_id, a.quantity_change, a.reason})},
  });
}

}  // namespace tw
