#pragma once
// Coupons: codes, issue, the register's validation, the discount and the management operations.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/json.hpp"
#include "app/database/database.hpp"

namespace tw {

inline constexpr std::string_view kCouponAlphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";

// "TW-" and six characters of the alphabet, drawn from the platform's random source.
std::string generateCouponCode();
// The birthday code of a customer: "BDAY-", the name without white space in capitals, "-" and
// the six generated characters.
std::string birthdayCouponCode(std::string_view customerName, std::string_view generatedCode);

// PERCENTAGE and PERCENT are percentages; every other type is a flat amount.
bool isPercentageCoupon(std::string_view type);

// Rupees off `amount`, to the nearest paisa, never below 0 nor above the amount.
double computeCouponDiscount(const Json& coupon, double amount);

struct AutoCouponRequest {
  std::string type;
  double value = 0;
  double minBillAmount = 0;
  double maxDiscount = 0;
  long long usageLimit = 1;
  std::optional<long long> customerId = std::nullopt;
  std::optional<double> expiresInDays = std::nullopt;
};
// A coupon under a fresh generated code; the row as stored.
Json createAutoCoupon(const Database& db, const AutoCouponRequest& request);

// {valid, reason, message, discount} or {valid, coupon, discount, message}.
Json validateCoupon(const Database& db, std::string_view code, double amount,
                    std::optional<long long> customerId);

struct CouponForm {
  std::string code;
  std::string type = "PERCENT";
  double value = 0;
  std::optional<double> minBillAmount, maxDiscount;
  std::optional<long long> usageLimit, isActive;
  std::optional<std::string> expiresAt;
};
Json createCoupon(const Database& db, const CouponForm& form);

struct CouponChanges {
  std::optional<std::string> code, type, expiresAt;
  std::optional<double> value, minBillAmount, maxDiscount;
  std::optional<long long> usageLimit, isActive;
};
void updateCoupon(const Database& db, long long id, const CouponChanges& changes);

Json listCoupons(const Database& db);
void deactivateCoupon(const Database& db, long long id);

// Customers whose birthday falls on the local date YYYY-MM-DD (29 February counts on the 28th).
Json getBirthdayCustomers(const Database& db, std::string_view date);
// One birthday coupon per customer and day; a customer whose coupon fails is logged and skipped.
Json issueBirthdayCoupons(const Database& db, const Json& customers, std::string_view date);
Json runBirthdayCoupons(const Database& db);

}  // namespace tw
