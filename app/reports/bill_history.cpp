/*
 * Writes the receipt message of a stored bill and the WhatsApp link that carries it.
 * billHistoryWhatsappLink loads the bill, looks up a phone number and builds the text from the
 * bill's columns and its lines. The date arrives as finished text and goes into the message
 * unchanged.
 */
#include "app/reports/bill_history.hpp"

#include "app/billing/bills.hpp"
#include "app/billing/sales.hpp"
#include "app/core/errors.hpp"
#include "app/core/platform.hpp"
#include "app/database/row_values.hpp"
#include "app/database/settings.hpp"

namespace tw {

namespace {

std::string money(const Json& amount) { return platform().formatCurrency(numberOf(amount), 0); }

}  // namespace

// A linked customer wins, even when the phone found there is empty. The name is tried only if the
// bill has no customer id or that customer's row is gone.
std::string billHistoryPhone(const Database& db, const Json& bill) {
  if (bill.at("customer_id").is_number()) {
    auto row =
        db.queryOne("SELECT phone FROM customers WHERE id = ?", Json::array({bill["customer_id"]}));
    if (row) return textOf((*row)["phone"]);
  }
  const std::string name = textOf(bill.at("customer_name"));
  // Without this, a bill with no name could match a customer stored with an empty name and take
  // that phone number.
  if (name.empty()) return "";
  // Several customers may share a name; the one with the highest id is taken.
  auto row = db.queryOne("SELECT phone FROM customers WHERE name = ? ORDER BY id DESC LIMIT 1",
                         Json::array({name}));
  return row ? textOf((*row)["phone"]) : "";
}

std::string billHistoryWhatsappText(const Database& db, const Json& bill, const Json& lines,
                                    std::string_view date) {
  std::string out = "*Receipt from " + settingText(db, kStoreNameKey) + "*\n";
  out += "Bill No: " + textOf(bill["bill_number"]) + "\n";
  out += "Date: " + std::string(date) + "\n";
  if (!textOf(bill["customer_name"]).empty())
    out += "Customer: " + textOf(bill["customer_name"]) + "\n";
  out += std::string(kReceiptRule) + "\n";
  for (const Json& line : lines)
    out += textOf(line["product_name"]) + " x " + std::to_string(wholeNumberOf(line["quantity"])) +
           " = " + money(line["total"]) + "\n";
  out += std::string(kReceiptRule) + "\n";
  out += "*Total: " + money(bill["net_amount"]) + "*\n";
  out += "Mode: " + textOf(bill["payment_mode"]) + "\n";
  // The coupon and points lines appear only when there is something to tell, so a plain bill ends
  // with its payment mode and the thanks.
  if (!textOf(bill["coupon_code"]).empty())
    out +=
        "Coupon: " + textOf(bill["coupon_code"]) + " (-" + money(bill["coupon_discount"]) + ")\n";
  if (wholeNumberOf(bill["points_earned"]) > 0)
    out += "Points Earned: " + std::to_string(wholeNumberOf(bill["points_earned"])) + "\n";
  if (wholeNumberOf(bill["points_redeemed"]) > 0)
    out += "Points Redeemed: " + std::to_string(wholeNumberOf(bill["points_redeemed"])) + "\n";
  out += "\nThank you!";
  return out;
}

std::string billHistoryWhatsappLink(const Database& db, long long billId, std::string_view date) {
  Json bill = getBillById(db, billId);
  // An unknown id gives a null bill. It must stop here, as the phone lookup reads columns with
  // at(), which throws a JSON error on null.
  if (bill.is_null()) throw UserError("Bill not found");
  return whatsappReceiptLink(billHistoryPhone(db, bill),
                             billHistoryWhatsappText(db, bill, getBillItems(db, billId), date));
}

}  // namespace tw
