#pragma once
// Saving and voiding bills: the only writers of `bills` and `bill_items` at run time.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/billing/amounts.hpp"
#include "app/core/json.hpp"
#include "app/database/database.hpp"

namespace tw {

struct CartLine {
  long long productId = 0;
  std::string productName;
  long long quantity = 1;
  double mrp = 0;
  double sellingPrice = 0;
  double purchasePrice = 0;
  double discount = 0;
  double gstRate = 0;
};

struct NewBill {
  std::vector<CartLine> lines;
  std::optional<long long> salesmanId;
  std::string salesmanName;
  double commissionPct = 0;
  std::string paymentMode = "CASH";
  double cashReceived = 0;
  std::optional<long long> customerId;
  std::string customerName;
  std::optional<long long> couponId;
  std::string couponCode;
  double couponDiscount = 0;
  long long pointsRedeemed = 0;  // valued by the amounts' rule, never by the caller
  bool sendWhatsapp = false;
  std::string userName = "SYSTEM";
  std::string receiptDate;  // today in the user's short date form, for the WhatsApp text
};

struct SavedBill {
  Json bill;
  std::optional<std::string> whatsappLink;  // to open when the cashier asked for it
};

// The SQL expression writing a bill's number from `sequence`, itself an SQL expression: 1 gives
// "BILL-00001", 100000 "BILL-100000".
std::string billNumberSql(std::string_view sequence);

// The sale's amounts at the configured point rates: what the cart shows and the bill stores.
BillAmounts saleAmounts(const Database& db, const NewBill& bill);

// Saves the bill and its effects in one transaction, then runs the best-effort follow-ups.
SavedBill createBill(const Database& db, const NewBill& bill);

// Fails with "Bill not found" or "Bill is already voided".
void voidBill(const Database& db, long long billId);

// The rule between a WhatsApp receipt's parts.
inline constexpr std::string_view kReceiptRule = "--------------------------";

std::string whatsappReceiptText(std::string_view storeName, const Json& bill,
                                const std::vector<CartLine>& lines, const BillAmounts& amounts,
                                std::string_view date);
// The click-to-chat address: "/91" and the phone when there is one, the text percent-encoded.
std::string whatsappReceiptLink(std::string_view phone, std::string_view text);

}  // namespace tw
