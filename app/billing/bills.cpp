/*
 * Turns a checked cart into a stored sale, and takes a stored sale back. On saving, the refusal
 * checks and the amounts come first, then one transaction writes the bill, its lines, the stock,
 * the customer's points and the coupon use. Loyalty follow-ups, the receipt link and the audit
 * entry run after the commit, and their failures are logged instead of reaching the caller.
 * Voiding reads the stored rows, collects the opposite changes as a list of statements and runs
 * that list as one transaction. The receipt is built as plain text first and then percent-encoded
 * into a chat link.
 */
#include "app/billing/bills.hpp"

#include <cctype>
#include <cstdio>
#include <exception>
#include <functional>

#include "app/billing/sale_refusals.hpp"
#include "app/core/errors.hpp"
#include "app/core/numbers.hpp"
#include "app/core/platform.hpp"
#include "app/customers/customers.hpp"
#include "app/customers/loyalty.hpp"
#include "app/database/audit.hpp"
#include "app/database/settings.hpp"

namespace tw {

namespace {

constexpr std::string_view kDefaultStoreName = "HVQ Tillwick";
constexpr std::string_view kWhatsappAddress = "https://wa.me/";

std::string money(double amount, int decimals) {
  return platform().formatCurrency(amount, decimals);
}

// The bill is saved by now: a failing follow-up must not make the cashier save it again.
void runNonCritical(const std::function<void()>& step) {
  // Whatever derives from std::exception ends here as a warning in the log. The steps that follow
  // still run, and the caller still gets its saved bill.
  try {
    step();
  } catch (const std::exception& error) {
    platform().log(LogLevel::warn, "[bills]",
                   std::string("Non-critical side-effect failed: ") + error.what());
  }
}

// Number and row come from one INSERT ... SELECT. An aggregate without GROUP BY yields exactly one
// row even from an empty table, so the first bill is inserted too. With 99999 as the highest id,
// the next number is BILL-100000.
long long insertBill(const Database& db, const NewBill& in, const BillAmounts& amounts,
                     const Json& couponId) {
  // Nobody is paid commission on a bill no salesman was credited with.
  const double commissionPct = in.salesmanId ? in.commissionPct : 0;
  static const std::string insert =
      "INSERT INTO bills (bill_number, salesman_id, salesman_name, commission_pct, gross_amount, "
      "total_discount, gst_amount, net_amount, payment_mode, cash_received, change_amount, "
      "customer_id, customer_name, points_earned, points_redeemed, points_discount, coupon_id, "
      "coupon_code, coupon_discount, send_whatsapp) SELECT " +
      // An empty table numbers on from its counter: a new store in place of a refused one
      // never repeats the refused store's numbers.
      billNumberSql(
          "COALESCE(MAX(id), (SELECT seq FROM sqlite_sequence WHERE name = 'bills'), 0) + 1") +
      ", ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ? FROM bills RETURNING id";
  // The values follow the column list by position, so a column added there needs its value at the
  // same place here. The net_amount column takes the payable, GST included and discounts taken
  // off, and not amounts.net.
  Json row = *db.queryOne(
      insert, Json::array({orNull(in.salesmanId), in.salesmanName, commissionPct, amounts.gross,
                           amounts.totalDiscount, amounts.gst, amounts.payable, in.paymentMode,
                           twoDecimals(in.cashReceived), amounts.change, orNull(in.customerId),
                           in.customerName, amounts.pointsEarned, amounts.pointsRedeemed,
                           amounts.pointsDiscount, couponId, in.couponCode,
                           twoDecimals(in.couponDiscount), in.sendWhatsapp ? 1 : 0}));
  return row["id"].get<long long>();
}

// Must run inside a transaction, since a failure halfway would otherwise leave a bill without its
// stock or points changes. The new id goes out through billId because the caller needs it after
// the commit.
void saveBill(const Database& db, const NewBill& in, const BillAmounts& amounts,
              const Json& couponId, long long& billId) {
  // The bill row comes first: the lines and the point entries below carry its id.
  billId = insertBill(db, in, amounts, couponId);
  for (std::size_t i = 0; i < in.lines.size(); ++i) {
    // amounts.lines holds one entry for each cart line in the same order, so one index serves
    // both. Price and discount are stored as the amounts held them, which keeps them in step with
    // the stored total.
    const CartLine& line = in.lines[i];
    db.execute(
        "INSERT INTO bill_items (bill_id, product_id, product_name, quantity, mrp, "
        "selling_price, purchase_price, discount, gst_rate, gst_amount, total) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        Json::array({billId, line.productId, line.productName, line.quantity, line.mrp,
                     amounts.lines[i].price, line.purchasePrice, amounts.lines[i].discount,
                     line.gstRate, amounts.lines[i].gst, amounts.lines[i].total}));
    // No floor: stock that changed since the line entered the cart may go below zero.
    db.execute("UPDATE products SET stock_quantity = stock_quantity - ? WHERE id = ?",
               Json::array({line.quantity, line.productId}));
  }
  if (in.customerId) {
    long long earned = amounts.pointsEarned;
    // A sale that earns nothing gets no ledger entry, but the update below still runs with 0
    // points so that the visit and the spend count.
    if (earned > 0)
      db.execute(
          "INSERT INTO reward_transactions (customer_id, bill_id, type, points, note) "
          "VALUES (?, ?, 'EARN', ?, ?)",
          Json::array({*in.customerId, billId, earned,
                       "Purchase " + money(amounts.payable, 2) + " → +" + std::to_string(earned) +
                           " pts"}));
    db.execute(
        "UPDATE customers SET loyalty_points = loyalty_points + ?, total_spent = total_spent + "
        "?, visit_count = visit_count + 1, last_visit = CURRENT_TIMESTAMP WHERE id = ?",
        Json::array({earned, amounts.payable, *in.customerId}));
    // What leaves the balance is the points deducted, not the points asked. 400 points asked at
    // 0.25 against a net of 100 buy 50, so 200 are taken while the bill row keeps 400. The ledger
    // entry is negative, so that summing a customer's entries gives the change in balance.
    long long taken = amounts.pointsDeducted;
    if (taken > 0) {
      db.execute(
          "INSERT INTO reward_transactions (customer_id, bill_id, type, points, note) "
          "VALUES (?, ?, 'REDEEM', ?, ?)",
          Json::array({*in.customerId, billId, -taken,
                       "Redeemed " + std::to_string(taken) + " pts → " +
                           money(amounts.pointsDiscount, 2) + " discount"}));
      db.execute("UPDATE customers SET loyalty_points = loyalty_points - ? WHERE id = ?",
                 Json::array({taken, *in.customerId}));
    }
  }
  // Both right-hand sides see the row as it was before the update, so the CASE adds the 1 again.
  // With a limit of 2 the first use leaves the coupon active and the second switches it off.
  if (!couponId.is_null())
    db.execute(
        "UPDATE coupons SET used_count = used_count + 1, "
        "is_active = CASE WHEN used_count + 1 >= usage_limit THEN 0 ELSE 1 END WHERE id = ?",
        Json::array({couponId}));
}

// Runs after the commit, so the totals already contain the new bill. Each step has its own guard:
// a tier upgrade that fails does not hold back the milestones or the referral.
void runLoyaltyFollowUps(const Database& db, long long customerId, long long billId,
                         double payable) {
  // A voided bill adds nothing to the spend but still counts as a bill.
  Json totals = *db.queryOne(
      "SELECT COALESCE(SUM(CASE WHEN status != 'VOID' THEN net_amount END), 0) AS spend, "
      "COUNT(*) AS count FROM bills WHERE customer_id = ?",
      Json::array({customerId}));
  double spend = totals["spend"].get<double>();
  long long count = totals["count"].get<long long>();
  runNonCritical([&] { upgradeTierIfNeeded(db, customerId, spend); });
  // Spend before and after this sale are both passed. With 8000 from earlier bills and a payable
  // of 1027.6 they are 8000 and 9027.6.
  runNonCritical([&] { checkMilestones(db, customerId, count, spend, spend - payable, billId); });
  // Voided bills are in the count, so a customer whose first bill was voided does not set off the
  // referral a second time.
  if (count == 1) runNonCritical([&] { processReferralReward(db, customerId, billId); });
}

std::string storeName(const Database& db) {
  std::string name = settingText(db, kStoreNameKey);
  return name.empty() ? std::string(kDefaultStoreName) : name;
}

}  // namespace

// The sequence is pasted into the statement as SQL and not bound as a parameter, so it must be an
// expression written in code, never entered text. The width of 5 is a minimum, and longer numbers
// are not cut.
std::string billNumberSql(std::string_view sequence) {
  return "'BILL-' || printf('%05d', " + std::string(sequence) + ")";
}

BillAmounts saleAmounts(const Database& db, const NewBill& bill) {
  BillAmountsInput input{.lines = {},
                         .couponDiscount = bill.couponDiscount,
                         .pointsRedeemed = bill.pointsRedeemed,
                         .cashReceived = bill.cashReceived,
                         .hasCustomer = bill.customerId.has_value()};
  for (const auto& line : bill.lines)
    input.lines.push_back(
        {line.quantity, line.mrp, line.sellingPrice, line.discount, line.gstRate});
  // Replaces the default rates of the input, so it has to come before the computation.
  readPointRates(db, input);
  return computeBillAmounts(input);
}

// Everything that may refuse the sale stands before the transaction, and everything after it is
// guarded, apart from reading the saved row back. An error from a follow-up would look like an
// unsaved sale and invite a second one.
SavedBill createBill(const Database& db, const NewBill& in) {
  refuseUnsavableSale(db, in);
  BillAmounts amounts = saleAmounts(db, in);
  refuseUnsavableAmounts(amounts);

  Json couponId = orNull(in.couponId);
  // A caller may send just the code. If no coupon has that code the id stays null: the bill keeps
  // the code and the discount, and no use is counted.
  if (couponId.is_null() && !in.couponCode.empty()) {
    if (auto found =
            db.queryOne("SELECT id FROM coupons WHERE code = ?", Json::array({in.couponCode})))
      couponId = (*found)["id"];
  }

  long long billId = 0;
  db.inTransaction([&] { saveBill(db, in, amounts, couponId, billId); });

  // Read back instead of assembled here, because the database fills in columns such as the number,
  // the status and the creation time.
  SavedBill saved{*db.queryOne("SELECT * FROM bills WHERE id = ?", Json::array({billId})), {}};
  // The outer guard covers the query for the totals, which runs before the guarded steps inside.
  if (in.customerId)
    runNonCritical([&] { runLoyaltyFollowUps(db, *in.customerId, billId, amounts.payable); });
  if (in.sendWhatsapp && !in.customerName.empty()) {
    runNonCritical([&] {
      std::string phone;
      // Without a customer id, or without a stored phone, the phone stays empty and the link names
      // no recipient.
      if (in.customerId) {
        auto customer = getCustomerById(db, *in.customerId);
        if (customer && (*customer)["phone"].is_string()) phone = (*customer)["phone"];
      }
      saved.whatsappLink = whatsappReceiptLink(
          phone, whatsappReceiptText(storeName(db), saved.bill, in.lines, amounts, in.receiptDate));
    });
  }
  runNonCritical([&] {
    logAudit(
        db, in.userName, "CREATE_BILL",
        "Bill #" + saved.bill["bill_number"].get<std::string>() +
            " generated successfully. Total: " + money(saved.bill["net_amount"].get<double>(), 2) +
            ". Points Earned: " + std::to_string(amounts.pointsEarned) +
            ", Redeemed: " + std::to_string(amounts.pointsRedeemed) + ".");
  });
  return saved;
}

// The rows are read and the statements collected before anything is written. The points are not
// reversed by the customer update here but by the statements from buildPointsReversalOps.
void voidBill(const Database& db, long long billId) {
  auto bill = db.queryOne("SELECT * FROM bills WHERE id = ?", Json::array({billId}));
  if (!bill) throw UserError("Bill not found");
  // Without this check a second void would put the stock back twice.
  if ((*bill)["status"] == "VOID") throw UserError("Bill is already voided");
  Json lines = db.queryAll("SELECT product_id, quantity FROM bill_items WHERE bill_id = ?",
                           Json::array({billId}));

  std::vector<SqlOp> ops;
  ops.push_back({"UPDATE bills SET status = 'VOID', voided_at = CURRENT_TIMESTAMP WHERE id = ?",
                 Json::array({billId})});
  for (const auto& line : lines)
    ops.push_back({"UPDATE products SET stock_quantity = stock_quantity + ? WHERE id = ?",
                   Json::array({line["quantity"], line["product_id"]})});
  // Takes off the same payable that saving added. The floor of 0 holds when the customer's totals
  // are already lower than this bill.
  if (!(*bill)["customer_id"].is_null())
    ops.push_back(
        {"UPDATE customers SET total_spent = MAX(0, total_spent - ?), "
         "visit_count = MAX(0, visit_count - 1) WHERE id = ?",
         Json::array({(*bill)["net_amount"], (*bill)["customer_id"]})});
  const Json& code = (*bill)["coupon_code"];
  if (code.is_string() && !code.get<std::string>().empty()) {
    // The use is given back before the next statement compares used_count with the limit. A coupon
    // with limit 1 goes from 1 use to 0, and only then is below its limit and reopened.
    ops.push_back({"UPDATE coupons SET used_count = MAX(0, used_count - 1) WHERE code = ?",
                   Json::array({code})});
    // A use given back reopens the coupon, also one that was switched off by hand.
    ops.push_back(
        {"UPDATE coupons SET is_active = 1 WHERE code = ? AND used_count < usage_limit "
         "AND is_active = 0",
         Json::array({code})});
  }
  for (auto& op : buildPointsReversalOps(db, billId)) ops.push_back(std::move(op));
  db.runTransaction(ops);
}

// The line amounts are before GST while the total includes it and the discounts, so the lines need
// not add up to the total: 70 and 900 stand above 1,027.60. Both vectors must be in the same
// order.
std::string whatsappReceiptText(std::string_view storeName, const Json& bill,
                                const std::vector<CartLine>& lines, const BillAmounts& amounts,
                                std::string_view date) {
  std::string text = "*Receipt from " + std::string(storeName) + "*\n";
  text += "Bill No: " + bill["bill_number"].get<std::string>() + "\n";
  text += "Customer: " + bill["customer_name"].get<std::string>() + "\n";
  text += "Date: " + std::string(date) + "\n";
  text += std::string(kReceiptRule) + "\n";
  for (std::size_t i = 0; i < lines.size(); ++i)
    text += lines[i].productName + " x " + std::to_string(lines[i].quantity) + " = " +
            money(amounts.lines[i].total, 0) + "\n";
  text += std::string(kReceiptRule) + "\n";
  text += "*Total: " + money(bill["net_amount"].get<double>(), 0) + "*\n";
  text += "Mode: " + bill["payment_mode"].get<std::string>() + "\n";
  text += "Points Earned: " + std::to_string(amounts.pointsEarned) + "\n";
  text += "\nThank you!";
  return text;
}

std::string whatsappReceiptLink(std::string_view phone, std::string_view text) {
  std::string link(kWhatsappAddress);
  // The phone is expected without a country code: 98 becomes 9198.
  if (!phone.empty()) link += "91" + std::string(phone);
  link += "?text=";
  // encodeURIComponent: every byte but letters, digits and - _ . ! ~ * ' ( ) as %XX.
  constexpr std::string_view kKept = "-_.!~*'()";
  // Unsigned, because isalnum is undefined for negative values and a signed byte above 127 would
  // not print as two hex digits.
  for (unsigned char c : text) {
    // The bound keeps bytes of multi-byte characters out, whatever the locale counts as a letter.
    // The rupee sign becomes %E2%82%B9.
    if (std::isalnum(c) && c < 0x80) {
      link += static_cast<char>(c);
    } else if (kKept.find(static_cast<char>(c)) != std::string_view::npos) {
      link += static_cast<char>(c);
    } else {
      // A percent sign, two hex digits and the terminator fill the four bytes.
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      link += hex;
    }
  }
  return link;
}

}  // namespace tw
