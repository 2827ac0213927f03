/*
 * Turns a period's bills and expenses into tax figures. The invoice rows come from one grouped
 * query, whose sums are then rounded and split into two halves of tax; the credit estimate walks
 * the expense list and takes the tax back out of each amount. Neither function keeps state between
 * calls.
 */
#include "app/reports/period_exports.hpp"

#include <optional>
#include <string>

#include "app/core/numbers.hpp"
#include "app/core/time_text.hpp"
#include "app/database/row_values.hpp"
#include "app/operations/expenses.hpp"

namespace tw {

Json getGstr1InvoiceRows(const Database& db, std::string_view start, std::string_view end) {
  // A row per bill and GST rate: the lines' own taxable value and slab, the value the tax was
  // charged on before the bill's coupon and points.
  const Json rates = db.queryAll(
      "SELECT b.bill_number, b.created_at, COALESCE(b.net_amount, 0) AS net, i.gst_rate AS rate, "
      "COALESCE(SUM(i.total), 0) AS taxable, COALESCE(SUM(i.gst_amount), 0) AS gst "
      "FROM bills b JOIN bill_items i ON i.bill_id = b.id WHERE b.status IS NOT 'VOID' "
      "AND b.created_at >= ? AND b.created_at < ? GROUP BY b.id, i.gst_rate "
      "ORDER BY b.created_at DESC, b.id DESC, i.gst_rate",
      localDaysParams(start, end));
  Json rows = Json::array();
  for (const Json& rate : rates) {
    const double gst = twoDecimals(numberOf(rate, "gst"));
    // The halves are rounded by themselves and need not add up to the whole: 6.25 gives 3.13
    // twice, or 6.26. That is why total_tax reports gst and not their sum.
    const GstHalves halves = splitGst(gst);
    rows.push_back({{"bill_number", rate["bill_number"]},
                    {"created_at", rate["created_at"]},
                    {"taxable", twoDecimals(numberOf(rate, "taxable"))},
                    {"gst_rate", rate["rate"].is_null() ? Json(0) : rate["rate"]},
                    {"cgst", halves.cgst},
                    {"sgst", halves.sgst},
                    {"total_tax", gst},
                    {"invoice_value", twoDecimals(numberOf(rate, "net"))}});
  }
  return rows;
}

double getInputCreditEstimate(const Database& db, std::string_view start, std::string_view end) {
  // Amounts are taken to include their tax, so 1180 / 1.18 = 1000 leaves a credit of 180. The sum
  // is returned unrounded.
  double credit = 0;
  for (const Json& expense : getExpenses(db, std::string(start), std::string(end), std::nullopt)) {
    const Json& category = expense.at("category");
    const double amount = numberOf(expense, "amount");
    // get_ref throws on a value that is not a string, so an expense without a category name has to
    // be passed over first.
    if (!category.is_string()) continue;
    const std::string& name = category.get_ref<const std::string&>();
    if (name == "Utilities" || name == "Marketing")
      credit += amount - amount / 1.18;
    else if (name == "Miscellaneous")
      credit += amount - amount / 1.05;
  }
  return credit;
}

}  // namespace tw
