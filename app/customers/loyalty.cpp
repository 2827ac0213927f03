/*
 * Customers' points live in two places, the reward_transactions ledger and the loyalty_points
 * column, and the code that awards or reverses points pairs a ledger insert with a column update
 * of the same amount. The settings are kept as text in loyalty_config and parsed on each read, so
 * a missing or unreadable one turns into its fallback only when used. Tiers and milestones work
 * from spend and bill counts handed in by the caller, and a redemption is planned from the lower
 * of the two balances. The reports at the end read the ledger alone, or join it to customers for
 * names.
 */
#include "app/customers/loyalty.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "app/core/errors.hpp"
#include "app/core/platform.hpp"
#include "app/core/time_text.hpp"
#include "app/customers/coupons.hpp"
#include "app/customers/customers.hpp"

namespace tw {

namespace {

// A spend milestone is reached at each multiple of this step, in the unit of the spend figures
// passed to checkMilestones.
constexpr double kSpendMilestoneStep = 10000;
constexpr double kMilestoneCouponDays = 30;
constexpr double kMinimumRedemption = 100;

// The row carries 0 points, so it leaves the customer's ledger sum unchanged: the reward is the
// coupon, and the row only records it in the note.
void addMilestoneRow(const Database& db, long long customerId, long long billId,
                     const std::string& note) {
  db.execute(
      "INSERT INTO reward_transactions (customer_id, bill_id, type, points, note) "
      "VALUES (?, ?, 'MILESTONE', 0, ?)",
      Json::array({customerId, billId, note}));
}

// Ties the coupon to one customer and hands back its code, which the caller needs for the ledger
// note.
std::string issueMilestoneCoupon(const Database& db, long long customerId, double value) {
  Json coupon = createAutoCoupon(db, {.type = "FLAT",
                                      .value = value,
                                      .customerId = customerId,
                                      .expiresInDays = kMilestoneCouponDays});
  return coupon["code"].get<std::string>();
}

}  // namespace

namespace {

// The number at the start of the text and where it ends.
struct NumberAtStart {
  double value;
  std::size_t end;
};

// Scans the number by hand and gives strtod just that span, because strtod alone would also accept
// hexadecimal, "inf" and "nan". The end is an index into the whole text, skipped blanks included:
// " 2 rupees" gives value 2 and end 2.
std::optional<NumberAtStart> numberAtStart(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  std::size_t start = i;
  auto digits = [&] {
    std::size_t from = i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
    return i - from;
  };
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t whole = digits();
  std::size_t fraction = 0;
  if (i < text.size() && text[i] == '.') {
    ++i;
    fraction = digits();
    if (fraction == 0 && whole > 0) --i;  // "5." reads as 5
  }
  if (whole == 0 && fraction == 0) return std::nullopt;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    // An "e" without digits after it is not an exponent, so the scan steps back to it. "1e" reads
    // as 1 with end 1, which leaves the "e" as trailing text for wholeTextNumber to reject.
    std::size_t mark = i++;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (digits() == 0) i = mark;
  }
  // The span is copied into a std::string because strtod needs a terminating zero, which a
  // string_view does not promise.
  return NumberAtStart{std::strtod(std::string(text.substr(start, i - start)).c_str(), nullptr), i};
}

// The number the whole text is, blanks around it allowed: "0,5" and "12abc" are none.
std::optional<double> wholeTextNumber(std::string_view text) {
  auto number = numberAtStart(text);
  if (!number || text.find_first_not_of(" \t", number->end) != std::string_view::npos)
    return std::nullopt;
  return number->value;
}

}  // namespace

std::optional<double> leadingNumber(std::string_view text) {
  auto number = numberAtStart(text);
  if (!number) return std::nullopt;
  return number->value;
}

// Asking for a key outside the table is a programming mistake and not a user's, hence a
// logic_error instead of the UserError used for bad input.
double loyaltyFallback(std::string_view key) {
  for (const auto& entry : kLoyaltyConfigKeys)
    if (entry.key == key) return entry.fallback;
  throw std::logic_error("not a loyalty key: " + std::string(key));
}

std::optional<double> storedLoyaltyNumber(const Database& db, std::string_view key) {
  auto row = db.queryOne("SELECT value FROM loyalty_config WHERE key = ?", Json::array({key}));
  if (!row || !(*row)["value"].is_string()) return std::nullopt;
  return leadingNumber((*row)["value"].get<std::string>());
}

// Only an absent number gives way to the fallback. A stored "0" is a number and comes back as 0.
double getLoyaltyNumber(const Database& db, std::string_view key, double fallback) {
  return storedLoyaltyNumber(db, key).value_or(fallback);
}

// Reads the table once, then fills the known keys from it or from their fallbacks, so a caller
// finds all of those keys even when the table is empty.
Json getLoyaltyConfig(const Database& db) {
  Json stored = Json::object();
  for (const auto& row : db.queryAll("SELECT key, value FROM loyalty_config ORDER BY key")) {
    if (!row["value"].is_string()) continue;
    if (auto value = leadingNumber(row["value"].get<std::string>()))
      stored[row["key"].get<std::string>()] = *value;
  }
  Json config = Json::object();
  for (const auto& entry : kLoyaltyConfigKeys) {
    std::string key(entry.key);
    config[key] = stored.contains(key) ? stored[key] : Json(entry.fallback);
  }
  // Keys outside the table are added last and only where absent, so they cannot replace a known
  // key. A stored text that is no number was dropped in the first loop.
  for (const auto& [key, value] : stored.items())
    if (!config.contains(key)) config[key] = value;
  return config;
}

// Checking and writing are separate loops on purpose: one refused entry throws before the first
// insert, so the valid entries beside it are not stored either.
void updateLoyaltyConfig(const Database& db, const std::vector<LoyaltyConfigEntry>& entries) {
  for (const auto& entry : entries) {
    // The point value is judged by its leading number, just as it will be read later, so " -0.25
    // per point" is refused. Text without a leading number passes and later reads as the fallback.
    auto value = leadingNumber(entry.value);
    // Redemption divides by the point value; 0 or less would give points away.
    if (entry.key == "rupees_per_point" && value && *value <= 0)
      throw UserError("Point value must be greater than 0");
    // A rate below 0, or a text read as another figure ("0,5" as 0), would earn what the shop
    // never set; an emptied field is stored empty, and read as the default rate.
    bool emptied = entry.value.find_first_not_of(" \t") == std::string::npos;
    auto rate = wholeTextNumber(entry.value);
    if (entry.key == "points_per_rupee" && !emptied && !(rate && *rate >= 0))
      throw UserError("Points per rupee must be a number of 0 or more");
  }
  for (const auto& entry : entries) {
    bool known = false;
    for (const auto& key : kLoyaltyConfigKeys) known = known || key.key == entry.key;
    if (!known) continue;
    db.execute(
        "INSERT OR REPLACE INTO loyalty_config (key, value, updated_at) "
        "VALUES (?, ?, CURRENT_TIMESTAMP)",
        Json::array({entry.key, entry.value}));
  }
}

// SUM without GROUP BY yields one row even for a customer with no ledger entries, so the result
// can be used unchecked; COALESCE turns that empty sum into 0.
double getPointsBalance(const Database& db, long long customerId) {
  return db
      .queryOne(
          "SELECT COALESCE(SUM(points), 0) AS balance FROM reward_transactions "
          "WHERE customer_id = ?",
          Json::array({customerId}))
      ->at("balance")
      .get<double>();
}

// With both balances at 150, a total of 200 and 0.25 a point, half the total is 100, so 100 points
// give a discount of 25. At 2 a point the same 100 points would be worth 200, and the discount is
// cut to 100 while the points stay at 100.
Redemption planRedemption(double loyaltyPoints, double ledgerBalance, double totalBeforeTax,
                          double rupeesPerPoint) {
  // The minimum applies to the ledger balance, not to the points finally used: a total of 40 with
  // 150 points redeems just 20.
  if (ledgerBalance < kMinimumRedemption) throw UserError("Minimum 100 points required to redeem");
  double half = totalBeforeTax / 2;
  double points = std::min({loyaltyPoints, ledgerBalance, std::floor(half)});
  // A total below 2 ends here, since half of it rounds down to 0 points, and so does an empty
  // loyalty_points column.
  if (!(points > 0)) throw UserError("Invalid redemption amount or net total too low");
  return {static_cast<long long>(points), std::min(points * rupeesPerPoint, half)};
}

Redemption planCustomerRedemption(const Database& db, long long customerId, double totalBeforeTax) {
  return planRedemption(
      customerPoints(db, customerId), getPointsBalance(db, customerId), totalBeforeTax,
      getLoyaltyNumber(db, "rupees_per_point", loyaltyFallback("rupees_per_point")));
}

// The thresholds are tested from the highest down and are inclusive, so the first match is the
// best tier. At the fallback numbers a spend of 30000 passes 25000 but not 50000 and gives Silver.
std::string tierForSpend(const Database& db, double spend) {
  auto threshold = [&](std::string_view key) {
    return getLoyaltyNumber(db, key, loyaltyFallback(key));
  };
  if (spend >= threshold("platinum_threshold")) return "Platinum";
  if (spend >= threshold("gold_threshold")) return "Gold";
  if (spend >= threshold("silver_threshold")) return "Silver";
  return "Bronze";
}

// Sets the tier that matches the given spend, which can also lower it: a Platinum customer passed
// a spend in the Gold range becomes Gold. An unchanged tier or an unknown customer causes no
// write.
void upgradeTierIfNeeded(const Database& db, long long customerId, double spend) {
  std::string tier = tierForSpend(db, spend);
  auto customer = getCustomerById(db, customerId);
  if (!customer || (*customer)["loyalty_tier"] == tier) return;
  db.execute("UPDATE customers SET loyalty_tier = ? WHERE id = ?", Json::array({tier, customerId}));
}

// The visit and spend checks are independent, so one bill can issue two coupons and two ledger
// rows.
void checkMilestones(const Database& db, long long customerId, long long billCount,
                     double spendAfter, double spendBefore, long long billId) {
  Platform& p = platform();
  // The test for more than 0 is needed because 0 is also divisible by 10.
  if (billCount > 0 && billCount % 10 == 0) {
    double value = getLoyaltyNumber(db, "milestone_visit_10_coupon",
                                    loyaltyFallback("milestone_visit_10_coupon"));
    std::string code = issueMilestoneCoupon(db, customerId, value);
    addMilestoneRow(db, customerId, billId,
                    "🎉 " + std::to_string(billCount) + "th visit — coupon " + code + " (" +
                        p.formatCurrency(value, 0) + " off)");
  }
  // Compares whole steps before and after the bill. Going from 9000 to 31000 moves from step 0 to
  // step 3 and issues a single coupon, whose note names 30,000. A spend that falls or stays within
  // its step issues none.
  double reached = std::floor(spendAfter / kSpendMilestoneStep);
  double before = std::floor(spendBefore / kSpendMilestoneStep);
  if (reached > before && spendAfter > 0) {
    double value = getLoyaltyNumber(db, "milestone_spend_10k_coupon",
                                    loyaltyFallback("milestone_spend_10k_coupon"));
    std::string code = issueMilestoneCoupon(db, customerId, value);
    addMilestoneRow(db, customerId, billId,
                    "🏆 " + p.formatCurrency(reached * kSpendMilestoneStep, 0) +
                        " spend milestone — coupon " + code + " (" + p.formatCurrency(value, 0) +
                        " off)");
  }
}

// The caller decides that this is the first purchase; nothing here looks for an earlier award, so
// each call for a referred customer credits the referrer again.
void processReferralReward(const Database& db, long long customerId, long long billId) {
  auto customer = getCustomerById(db, customerId);
  if (!customer || (*customer)["referrer_id"].is_null()) return;
  Json referrer = (*customer)["referrer_id"];
  // Rounding down keeps awards whole: a setting of "150.9" gives 150.
  double award = std::floor(
      getLoyaltyNumber(db, "referral_award_points", loyaltyFallback("referral_award_points")));
  std::string note = "Referral: " + (*customer)["name"].get<std::string>() + " (" +
                     (*customer)["phone"].get<std::string>() + ") completed first purchase";
  // The ledger row and the column change share one transaction, so a failure cannot leave the
  // referrer's two balances apart.
  db.runTransaction({
      {"INSERT INTO reward_transactions (customer_id, bill_id, type, points, note) "
       "VALUES (?, ?, 'REFERRAL', ?, ?)",
       Json::array({referrer, billId, award, note})},
      {"UPDATE customers SET loyalty_points = loyalty_points + ? WHERE id = ?",
       Json::array({award, referrer})},
  });
}

// Reads the bill's rows now but changes nothing itself: the statements take effect when the caller
// runs them. A bill with neither EARN nor REDEEM rows gives an empty list.
std::vector<SqlOp> buildPointsReversalOps(const Database& db, long long billId) {
  // Takes the oldest row of the type. This matters because a restored redemption is itself written
  // as EARN under the same bill, later than the bill's own earning.
  auto ledgerRow = [&](const char* type) {
    return db.queryOne(
        "SELECT customer_id, points FROM reward_transactions WHERE bill_id = ? AND type = ? "
        "ORDER BY id LIMIT 1",
        Json::array({billId, type}));
  };
  std::vector<SqlOp> ops;
  // The points arrive already signed and go unchanged into both the ledger and the column. An EARN
  // of 50 becomes an EXPIRE of -50, and a REDEEM of -100 becomes an EARN of 100; fabs makes the
  // direction independent of the stored sign.
  auto reverse = [&](const Json& row, const char* type, double points, const char* what) {
    std::string note =
        std::string("Points ") + what + ": bill #" + std::to_string(billId) + " voided";
    ops.push_back(
        {"INSERT INTO reward_transactions (customer_id, bill_id, type, points, note) "
         "VALUES (?, ?, ?, ?, ?)",
         Json::array({row["customer_id"], billId, type, points, note})});
    ops.push_back({"UPDATE customers SET loyalty_points = loyalty_points + ? WHERE id = ?",
                   Json::array({points, row["customer_id"]})});
  };
  if (auto earned = ledgerRow("EARN"))
    reverse(*earned, "EXPIRE", -std::fabs((*earned)["points"].get<double>()), "reversed");
  if (auto redeemed = ledgerRow("REDEEM"))
    reverse(*redeemed, "EARN", std::fabs((*redeemed)["points"].get<double>()), "restored");
  return ops;
}

// EXPIRE rows count in neither figure, so a reversal does not reduce the points issued, while a
// restored redemption, being an EARN row, adds to them.
Json getLoyaltySummary(const Database& db, std::string_view firstDate, std::string_view lastDate) {
  return *db.queryOne(
      "SELECT COALESCE(SUM(CASE WHEN type IN ('EARN', 'REFERRAL', 'MILESTONE') THEN points END), "
      "0) AS totalPointsIssued, "
      "COALESCE(SUM(CASE WHEN type = 'REDEEM' THEN ABS(points) END), 0) AS totalPointsRedeemed "
      "FROM reward_transactions WHERE created_at >= ? AND created_at < ?",
      localDaysParams(firstDate, lastDate));
}

// The inner join leaves out ledger rows whose customer no longer exists, and UPPER accepts the
// type in any letter case, unlike the summary.
Json getLoyaltyTopRedeemers(const Database& db) {
  return db.queryAll(
      "SELECT c.name AS name, ABS(SUM(r.points)) AS redeemed_points FROM reward_transactions r "
      "JOIN customers c ON c.id = r.customer_id WHERE UPPER(r.type) = 'REDEEM' "
      "GROUP BY r.customer_id ORDER BY redeemed_points DESC LIMIT 5");
}

// Anyone with a ledger row of any type counts as a member, whatever their balance.
long long getActiveMemberCount(const Database& db) {
  return db.queryOne("SELECT COUNT(DISTINCT customer_id) AS members FROM reward_transactions")
      ->at("members")
      .get<long long>();
}

// The left join keeps rows of deleted customers and shows dashes for name and phone. The id breaks
// ties between rows of the same time, and the newest 2000 are returned.
Json getAllRewardTransactions(const Database& db, std::string_view firstDate,
                              std::string_view lastDate) {
  return db.queryAll(
      "SELECT r.*, COALESCE(c.name, '—') AS customer_name, COALESCE(c.phone, '—') AS "
      "customer_phone FROM reward_transactions r LEFT JOIN customers c ON c.id = r.customer_id "
      "WHERE r.created_at >= ? AND r.created_at < ? "
      "ORDER BY r.created_at DESC, r.id DESC LIMIT 2000",
      localDaysParams(firstDate, lastDate));
}

}  // namespace tw
