/*
 * Tests the bills of a local date range against fixed limits and turns each limit passed into a
 * flag with a severity and a readable detail. runBillAudit fetches the rows, flagsOf judges one
 * bill by its own columns, and makeBillFlag ties the finding to that bill. The rules do not
 * exclude one another, so a bill may bring several flags, and the summary counts flags, not bills.
 */
#include "app/reports/audit.hpp"

#include <cmath>
#include <cstdio>
#include <optional>

#include "app/core/numbers.hpp"
#include "app/core/time_text.hpp"
#include "app/database/row_values.hpp"

namespace tw {

namespace {

// A null column, such as voided_at on a bill that was not voided, gives nullopt, and the rules
// that need that time are skipped. Otherwise the time is in milliseconds.
std::optional<double> timeOf(const Json& row, const char* column) {
  const Json& value = row.at(column);
  if (!value.is_string()) return std::nullopt;
  return parseUtcText(value.get<std::string>());
}

struct Flag {
  const char* type;
  const char* severity;
  std::string detail;
};

std::vector<Flag> flagsOf(const Json& bill) {
  std::vector<Flag> flags;
  const double gross = numberOf(bill, "gross_amount");
  const double discount = numberOf(bill, "total_discount");
  const double net = numberOf(bill, "net_amount");
  const double change = numberOf(bill, "change_amount");
  const auto created = timeOf(bill, "created_at");

  if (gross > 0 && discount / gross > 0.4) {
    // Rounds in tenths of a percent: 412.5 of 1000 is 412.5 tenths, rounded to 413 and shown as
    // 41.3. The limit itself is tested on the unrounded ratio.
    const double percent = roundHalfUp(discount / gross * 100 * 10) / 10;
    flags.push_back(
        {"UNUSUAL_DISCOUNT", "HIGH", "Discount is " + toFixed(percent, 1) + "% of gross amount"});
  }
  const auto voided = timeOf(bill, "voided_at");
  if (bill.at("status") == "VOID" && voided && created) {
    const double minutes = (*voided - *created) / 60000.0;
    // The exact minutes decide and only the text is rounded, so a void after 29.5 minutes is
    // flagged and reads "30 min".
    if (minutes < 30)
      flags.push_back({"SUSPICIOUS_VOID", "HIGH",
                       "Voided " + jsNumberText(roundHalfUp(minutes)) + " min after creation"});
  }
  // The remainder is 0 only for exact multiples of 100: 500 matches, 500.5 does not. A net of 0
  // would match too, hence the first test.
  if (net > 0 && std::fmod(net, 100) == 0 && discount > 0)
    flags.push_back({"ROUND_AMOUNT", "MEDIUM",
                     "Net \u20B9" + jsNumberText(net) +
                         " is perfectly round with discount of \u20B9" + jsNumberText(discount)});
  if (created) {
    const int hour = localDateHour(*created).hour;
    // Hours 6 to 22 pass, so 22:59 is normal and 23:00 is flagged.
    if (hour < 6 || hour >= 23) {
      char hh[8];
      std::snprintf(hh, sizeof hh, "%02d", hour);
      flags.push_back(
          {"AFTER_HOURS", "MEDIUM",
           std::string("Billed at ") + hh + ":xx \u2014 outside normal hours (06:00\u201323:00)"});
    }
  }
  if (gross > 0 && change > 0.5 * gross)
    flags.push_back(
        {"HIGH_CASHBACK", "LOW",
         "Change \u20B9" + toFixed(change, 2) + " > 50% of gross \u20B9" + toFixed(gross, 2)});
  if (bill.at("salesman_id").is_null())
    flags.push_back({"NO_SALESMAN", "LOW", "No salesman assigned to this bill"});
  return flags;
}

}  // namespace

Json makeBillFlag(const Json& bill, std::string_view flagType, std::string_view severity,
                  std::string detail) {
  return {{"bill_id", bill.at("id")},    {"bill_number", bill.at("bill_number")},
          {"flag_type", flagType},       {"severity", severity},
          {"detail", std::move(detail)}, {"created_at", bill.at("created_at")}};
}

Json runBillAudit(const Database& db, std::string_view start, std::string_view end) {
  // No filter on status, so void bills are read too. The upper bound is exclusive, which keeps out
  // a bill made at the midnight after the last day; the id settles equal times.
  const Json bills = db.queryAll(
      "SELECT id, bill_number, gross_amount, total_discount, net_amount, change_amount, "
      "salesman_id, status, created_at, voided_at FROM bills "
      "WHERE created_at >= ? AND created_at < ? ORDER BY created_at DESC, id DESC",
      localDaysParams(start, end));
  Json flagged = Json::array();
  Json summary = {{"total", 0}, {"high", 0}, {"medium", 0}, {"low", 0}};
  for (const Json& bill : bills) {
    for (Flag& flag : flagsOf(bill)) {
      // Only the detail is moved out; the severity is still read for the count below.
      flagged.push_back(makeBillFlag(bill, flag.type, flag.severity, std::move(flag.detail)));
      summary["total"] = summary["total"].get<int>() + 1;
      // The first letter tells the three severities apart. Any other letter would count as low, so
      // a new severity needs its own branch here.
      const char* key = flag.severity[0] == 'H'   ? "high"
                        : flag.severity[0] == 'M' ? "medium"
                                                  : "low";
      summary[key] = summary[key].get<int>() + 1;
    }
  }
  return {{"period", {{"start", start}, {"end", end}}},
          {"flaggedBills", std::move(flagged)},
          {"summary", std::move(summary)}};
}

}  // namespace tw
