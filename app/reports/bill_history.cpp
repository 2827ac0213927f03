#include "app/reports/bill_history.hpp"

#include "app/billing/bills.hpp"
#include "app/billing/sales.hpp"
#include "app/core/errors.hpp"
#include "app/core/platform.hpp"

namespace tw {

namespace {

constexpr std::string_view kRule = "--------------------------";

std::string money(const Json& amount) {
  return platform().formatCurrency(amount.is_number() ? amount.get<double>() : 0.0, 0);
}

long long count(const Json& value) { return value.is_number() ? value.get<long long>() : 0; }

std::string text(const Json& value) { return value.is_string() ? value.get<std::string>() : ""; }

}  // namespace

std::string billHistoryPhone(const Database& db, const Json& bill) {
  if (bill.at("customer_id").is_number()) {
    auto row =
        db.queryOne("SELECT phone FROM customers WHERE id = ?", Json::array({bill["customer_id"]}));
    if (row) return text((*row)["phone"]);
  }
  const std::string name = text(bill.at("customer_name"));
  if (name.empty()) return "";
  auto row = db.queryOne("SELECT phone FROM customers WHERE name = ? ORDER BY id DESC LIMIT 1",
                         Json::array({name}));
  return row ? text((*row)["phone"]) : "";
}

std::string billHistoryWhatsappText(const Database& db, const Json& bill, const Json& lines,
                                    std::string_view date) {
  auto store = db.queryOne("SELECT value FROM settings WHERE key = 'store_name'");
  std::string out = "*Receipt from " + (store ? text((*store)["value"]) : "") + "*\n";
  out += "Bill No: " + text(bill["bill_number"]) + "\n";
  out += "Date: " + std::string(date) + "\n";
  if (!text(bill["customer_name"]).empty())
    out += "Customer: " + text(bill["customer_name"]) + "\n";
  out += std::string(kRule) + "\n";
  for (const Json& line : lines)
    out += text(line["product_name"]) + " x " + std::to_string(count(line["quantity"])) + " = " +
           money(line["total"]) + "\n";
  out += std::string(kRule) + "\n";
  out += "*Total: " + money(bill["net_amount"]) + "*\n";
  out += "Mode: " + text(bill["payment_mode"]) + "\n";
  if (!text(bill["coupon_code"]).empty())
    out += "Coupon: " + text(bill["coupon_code"]) + " (-" + money(bill["coupon_discount"]) + ")\n";
  if (count(bill["points_earned"]) > 0)
    out += "Points Earned: " + std::to_string(count(bill["points_earned"])) + "\n";
  if (count(bill["points_redeemed"]) > 0)
    out += "Points Redeemed: " + std::to_string(count(bill["points_redeemed"])) + "\n";
  out += "\nThank you!";
  return out;
}

std::string billHistoryWhatsappLink(const Database& db, long long billId, std::string_view date) {
  Json bill = getBillById(db, billId);
  if (bill.is_null()) throw UserError("Bill not found");
  return whatsappReceiptLink(billHistoryPhone(db, bill),
                             billHistoryWhatsappText(db, bill, getBillItems(db, billId), date));
}

}  // namespace tw
