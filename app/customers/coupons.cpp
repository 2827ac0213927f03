/*
 * Creates coupons, by hand or under random codes, checks them against a bill and hands out
 * birthday coupons. Codes are kept trimmed and in capitals, and typed codes are folded the same
 * way before the exact lookup, so both sides must go on using the same folding. Expiry is local
 * time as text, written and compared in one format. The birthday run picks the day's customers,
 * then creates and renames one coupon for each in a transaction. Validation only reads: it does
 * not count a use.
 */
#include "app/customers/coupons.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>

#include "app/core/errors.hpp"
#include "app/core/numbers.hpp"
#include "app/core/platform.hpp"
#include "app/core/text.hpp"
#include "app/core/time_text.hpp"
#include "app/core/unicode_case.hpp"
#include "app/database/row_values.hpp"

namespace tw {

namespace {

// The error text in createAutoCoupon spells this number out, so the two change together.
constexpr int kCodeAttempts = 10;
constexpr double kDayMs = 86400000.0;

// A typed code compared as birthday codes are made: "bday-zoë…" finds "BDAY-ZOË…".
std::string trimmedUpper(std::string_view text) { return unicodeUpper(trimmed(text)); }

// The match is exact, so callers pass a code already trimmed and in capitals, or one read from the
// table or just generated.
std::optional<Json> couponByCode(const Database& db, std::string_view code) {
  return db.queryOne("SELECT * FROM coupons WHERE code = ?", Json::array({code}));
}

// The same sentence goes under both reason and message, and discount is 0, so a caller can read
// message and discount without first looking at valid.
Json refusal(const std::string& message) {
  return {{"valid", false}, {"reason", message}, {"message", message}, {"discount", 0}};
}

// The current local time as text, with milliseconds when there are any, so that a coupon
// expiring at 23:59:59 is still valid at 23:59:59.000 and expired at 23:59:59.001.
std::string localNowText() {
  double now = platform().now();
  std::string text = localDateTimeText(now);
  // The second fmod keeps the result within 0 to 999 even for a clock before 1970: -1 gives -1,
  // then 999, and stays 999.
  int ms = static_cast<int>(std::fmod(std::fmod(now, 1000.0) + 1000.0, 1000.0));
  if (ms > 0) {
    char fraction[16];
    std::snprintf(fraction, sizeof fraction, ".%03d", ms);
    text += fraction;
  }
  return text;
}

// An absent and an empty expiry are both stored as null, which validateCoupon takes as a coupon
// without an end.
Json expiryValue(const std::optional<std::string>& text) {
  return text && !text->empty() ? Json(*text) : Json(nullptr);
}

}  // namespace

// One random byte makes one character: byte 37 leaves 5 after division by 32, which is "F".
std::string generateCouponCode() {
  Bytes bytes = platform().randomBytes(6);
  std::string code = "TW-";
  // 256 is a multiple of 32, so each character is uniform.
  for (auto byte : bytes) code += kCouponAlphabet[byte % kCouponAlphabet.size()];
  return code;
}

// Skipping three characters drops the "TW-" of the generated code, so "TW-AB23CD" gives "AB23CD".
// The min matters because substr throws when it starts past the end; a shorter code just leaves
// the suffix empty.
std::string birthdayCouponCode(std::string_view customerName, std::string_view generatedCode) {
  std::string name = unicodeUpper(withoutUnicodeBlanks(customerName));
  std::string_view suffix = generatedCode.substr(std::min<std::size_t>(3, generatedCode.size()));
  return "BDAY-" + name + "-" + std::string(suffix);
}

bool isPercentageCoupon(std::string_view type) { return type == "PERCENTAGE" || type == "PERCENT"; }

// A coupon without a type counts as a percentage. Ten percent of 1456.78 is 145.678, rounded to
// 145.68; ten percent of 5000 is 500, cut to 200 by a max_discount of 200. A max_discount of 0
// means no cap.
double computeCouponDiscount(const Json& coupon, double amount) {
  double value = numberOf(coupon, "value");
  double discount;
  if (isPercentageCoupon(coupon.value("type", "PERCENTAGE"))) {
    discount = amount * value / 100;
    double cap = numberOf(coupon, "max_discount");
    if (cap > 0) discount = std::min(discount, cap);
  } else {
    discount = std::min(value, amount);
  }
  discount = twoDecimals(discount);
  // Clamping comes after rounding, so rounding cannot lift the discount above the amount. The
  // inner max keeps the upper bound from falling below 0, which std::clamp does not allow.
  return std::clamp(discount, 0.0, std::max(amount, 0.0));
}

Json createAutoCoupon(const Database& db, const AutoCouponRequest& request) {
  std::string code;
  for (int attempt = 0; attempt < kCodeAttempts && code.empty(); ++attempt) {
    std::string candidate = generateCouponCode();
    if (!couponByCode(db, candidate)) code = candidate;
  }
  if (code.empty()) throw UserError("Failed to generate unique coupon code after 10 attempts");
  // Stays null without expiresInDays, so the coupon has no end. Days are added as spans of 24
  // hours to the current moment, and the sum is written as local time, the form validateCoupon
  // compares with.
  Json expiresAt = nullptr;
  if (request.expiresInDays)
    expiresAt = localDateTimeText(platform().now() + *request.expiresInDays * kDayMs);
  db.execute(
      "INSERT INTO coupons (code, type, value, min_bill_amount, max_discount, usage_limit, "
      "customer_id, expires_at, used_count, is_active) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, 1)",
      Json::array({code, request.type, request.value, request.minBillAmount, request.maxDiscount,
                   request.usageLimit, orNull(request.customerId), expiresAt}));
  // Reading the row back supplies the id and the columns the table fills in by itself.
  return *couponByCode(db, code);
}

// The first failing check decides the message, and the tests fix the order: unknown, deactivated,
// used up, expired, below the minimum, another customer's.
Json validateCoupon(const Database& db, std::string_view code, double amount,
                    std::optional<long long> customerId) {
  auto found = couponByCode(db, trimmedUpper(code));
  if (!found) return refusal("Coupon code not found");
  const Json& coupon = *found;
  if (numberOf(coupon, "is_active") == 0) return refusal("This coupon has been deactivated");
  double limit = numberOf(coupon, "usage_limit");
  // The limit is the number of uses allowed, so a coupon with limit 1 is refused once used_count
  // is 1.
  if (numberOf(coupon, "used_count") >= limit)
    return refusal("Coupon usage limit of " + jsNumberText(limit) + " reached");
  // The comparison is between texts, which works because year, month, day and time stand in
  // falling order at fixed widths. An expiry equal to the current second is not less, so the
  // coupon still holds.
  const Json& expires = coupon["expires_at"];
  if (expires.is_string() && !expires.get<std::string>().empty() &&
      expires.get<std::string>() < localNowText())
    return refusal("Coupon expired");
  double minimum = numberOf(coupon, "min_bill_amount");
  if (amount < minimum)
    return refusal("Minimum bill " + platform().formatCurrency(minimum, 0) + " required");
  // A null owner leaves the coupon open to everyone; an owned one is also refused when no customer
  // is given.
  const Json& owner = coupon["customer_id"];
  if (!owner.is_null() && (!customerId || owner.get<long long>() != *customerId))
    return refusal("This coupon is not valid for your account");
  return {{"valid", true},
          {"coupon", coupon},
          {"discount", computeCouponDiscount(coupon, amount)},
          {"message", "Coupon applied: " + coupon["code"].get<std::string>()}};
}

Json createCoupon(const Database& db, const CouponForm& form) {
  std::string code = trimmedUpper(form.code);
  // The lookup uses the folded code, but the message quotes the code as it was typed.
  if (couponByCode(db, code)) throw UserError("Coupon code \"" + form.code + "\" already exists");
  db.execute(
      "INSERT INTO coupons (code, type, value, min_bill_amount, max_discount, usage_limit, "
      "expires_at, is_active) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
      Json::array({code, form.type, form.value, form.minBillAmount.value_or(0),
                   form.maxDiscount.value_or(0), form.usageLimit.value_or(1),
                   expiryValue(form.expiresAt), form.isActive.value_or(1)}));
  return *couponByCode(db, code);
}

void updateCoupon(const Database& db, long long id, const CouponChanges& changes) {
  std::string sets;
  Json params = Json::array();
  // Adds a column and its value in one step, so the placeholders and params stay in the same
  // order. Changing code and value gives "code = ?, value = ?" with the two values, and the id
  // follows last for the WHERE.
  auto set = [&](const char* column, Json value) {
    sets += std::string(sets.empty() ? "" : ", ") + column + " = ?";
    params.push_back(std::move(value));
  };
  if (changes.code) set("code", trimmedUpper(*changes.code));
  if (changes.type) set("type", *changes.type);
  if (changes.value) set("value", *changes.value);
  if (changes.minBillAmount) set("min_bill_amount", *changes.minBillAmount);
  if (changes.maxDiscount) set("max_discount", *changes.maxDiscount);
  if (changes.usageLimit) set("usage_limit", *changes.usageLimit);
  // An absent expiry leaves the column alone, while an empty one clears it to null.
  if (changes.expiresAt) set("expires_at", expiryValue(changes.expiresAt));
  if (changes.isActive) set("is_active", *changes.isActive);
  // Without a change there is nothing to put after SET, and the statement would not parse.
  if (sets.empty()) return;
  params.push_back(id);
  db.execute("UPDATE coupons SET " + sets + " WHERE id = ?", params);
}

Json listCoupons(const Database& db) {
  return db.queryAll("SELECT * FROM coupons ORDER BY created_at DESC, id DESC");
}

// The row stays, so validateCoupon can answer that the coupon was deactivated instead of not
// found.
void deactivateCoupon(const Database& db, long long id) {
  db.execute("UPDATE coupons SET is_active = 0 WHERE id = ?", Json::array({id}));
}

// From "2026-02-28" this keeps "02-28". The GLOB admits only dates written as YYYY-MM-DD, so that
// position 6 of dob is where its month starts.
Json getBirthdayCustomers(const Database& db, std::string_view date) {
  std::string monthDay(date.substr(std::min<std::size_t>(5, date.size())));
  return db.queryAll(
      "SELECT * FROM customers WHERE dob GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' "
      "AND (substr(dob, 6) = ?1 OR (?1 = '02-28' AND substr(dob, 6) = '02-29')) ORDER BY id",
      Json::array({monthDay}));
}

Json issueBirthdayCoupons(const Database& db, const Json& customers, std::string_view date) {
  Json issued = Json::array();
  // created_at is compared in UTC while the day is local, so the day's bounds are converted first.
  // In India, 28 February starts at 18:30 UTC on the 27th.
  const UtcBounds today = utcBoundsOfLocalDays(date, date);
  for (const auto& customer : customers) {
    // A coupon counts as already issued by its owner, its type and the "BDAY-" prefix, so changing
    // the type or prefix below without this query would issue a second coupon on the same day.
    long long customerId = customer.at("id").get<long long>();
    bool already = db.queryOne(
                         "SELECT 1 FROM coupons WHERE customer_id = ? AND type = 'PERCENT' "
                         "AND substr(code, 1, 5) = 'BDAY-' AND created_at >= ? AND created_at < ?",
                         Json::array({customerId, today.from, today.until}))
                       .has_value();
    if (already) continue;
    try {
      // The coupon and its renaming stand or fall together.
      std::string code;
      db.inTransaction([&] {
        Json coupon = createAutoCoupon(db, {.type = "PERCENT",
                                            .value = 10,
                                            .maxDiscount = 200,
                                            .customerId = customerId,
                                            .expiresInDays = 14});
        code = birthdayCouponCode(customer.value("name", ""), coupon["code"].get<std::string>());
        db.execute("UPDATE coupons SET code = ? WHERE id = ?", Json::array({code, coupon["id"]}));
      });
      issued.push_back(*couponByCode(db, code));
    } catch (const std::exception& error) {
      platform().log(LogLevel::warn, "[coupons]",
                     "Birthday coupon for customer " + std::to_string(customerId) +
                         " not issued: " + error.what());
    }
  }
  return issued;
}

// The date is read once and used for both steps, so a run across midnight cannot select by one day
// and check for duplicates by another.
Json runBirthdayCoupons(const Database& db) {
  std::string today = todayLocalDate();
  Json customers = getBirthdayCustomers(db, today);
  if (customers.empty()) return Json::array();
  return issueBirthdayCoupons(db, customers, today);
}

}  // namespace tw
