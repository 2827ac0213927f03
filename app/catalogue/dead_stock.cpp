/*
 * Finds unsold stock with one SQL query per rule, each comparing bill times with the present time
 * passed in as a parameter.
 */
#include "app/catalogue/dead_stock.hpp"

#include "app/core/platform.hpp"
#include "app/core/time_text.hpp"

namespace tw {

// Stored times are turned into local days before the comparison. The NULL test matters: a single
// NULL in the list would make NOT IN reject every product.
Json getDeadStock(const Database& db) {
  return db.queryAll(
      "SELECT * FROM products WHERE stock_quantity > 0 AND id NOT IN ("
      " SELECT bi.product_id FROM bill_items bi JOIN bills b ON b.id = bi.bill_id"
      " WHERE bi.product_id IS NOT NULL"
      " AND date(b.created_at, 'localtime') >= date(?, '-30 days'))",
      Json::array({todayLocalDate()}));
}

// The left join keeps products without a bill, which then count from their creation. The cast
// drops the part day, so 30 days 23 hours counts as 30.
Json getDeadStockReport(const Database& db, long long minDays) {
  // One pass over the bill lines for every product's newest bill, then the products in stock.
  return db.queryAll(
      "SELECT id, name, stock_quantity, mrp, last_sold_date,"
      " CAST(julianday(?1) - julianday(COALESCE(last_sold_date, created_at)) AS INTEGER)"
      " AS days_idle FROM ("
      "  SELECT p.id, p.name, p.stock_quantity, p.mrp, p.created_at, s.last_sold_date"
      "  FROM products p LEFT JOIN ("
      "   SELECT bi.product_id, MAX(b.created_at) AS last_sold_date FROM bill_items bi"
      "   JOIN bills b ON b.id = bi.bill_id GROUP BY bi.product_id) s ON s.product_id = p.id"
      "  WHERE p.stock_quantity > 0)"
      " WHERE days_idle >= ?2 ORDER BY days_idle DESC",
      Json::array({utcText(platform().now()), minDays}));
}

}  // namespace tw
