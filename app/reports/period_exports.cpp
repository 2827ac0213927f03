#include "app/reports/period_exports.hpp"

#include <optional>
#include <string>

#include "app/core/numbers.hpp"
#include "app/core/time_text.hpp"
#include "app/database/row_values.hpp"
#include "app/operations/expenses.hpp"

namespace tw {

Json getGstr1InvoiceRows(const Database& db, std::string_view start, std::string_view end) {
  const Json bills = db.queryAll(
      "SELECT bill_number, created_at, COALESCE(net_amount, 0) AS net, "
      "COALESCE(gst_amount, 0) AS gst FROM bills WHERE status IS NOT 'VOID' "
      "AND created_at >= ? AND created_at < ? ORDER BY created_at DESC, id DESC",
      localDaysParams(start, end));
  Json rows = Json::array();
  for (const Json& bill : bills) {
    const double net = bill["net"].get<double>(), gst = bill["gst"].get<double>();
    const double taxable = net - gst;
    const double rate = gst > 0 && taxable > 0 ? roundHalfUp(gst / taxable * 100) : 0;
    const GstHalves halves = splitGst(gst);
    rows.push_back({{"bill_number", bill["bill_number"]},
                    {"created_at", bill["created_at"]},
                    {"taxable", taxable},
                    {"gst_rate", rate},
                    {"cgst", halves.cgst},
                    {"sgst", halves.sgst},
                    {"total_tax", gst},
                    {"invoice_value", net}});
  }
  return rows;
}

double getInputCreditEstimate(const Database& db, std::string_view start, std::string_view end) {
  double credit = 0;
  for (const Json& expense : getExpenses(db, std::string(start), std::string(end), std::nullopt)) {
    const Json& category = expense.at("category");
    const double amount = numberOf(expense, "amount");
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
