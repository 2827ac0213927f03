#pragma once
// The loyalty rules: the configured numbers, the points ledger beside each customer's balance,
// tiers, milestone coupons, referral awards and the reversal of a voided bill's points.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/json.hpp"
#include "app/database/database.hpp"

namespace tw {

struct LoyaltyKey {
  std::string_view key;
  double fallback;
};

// The eight numbers and the fallback each reader uses for a missing or non-numeric row (the
// thresholds' fallbacks are not their seeded values).
inline constexpr std::array<LoyaltyKey, 8> kLoyaltyConfigKeys = {{
    {"points_per_rupee", 1},
    {"rupees_per_point", 0.25},
    {"silver_threshold", 25000},
    {"gold_threshold", 50000},
    {"platinum_threshold", 100000},
    {"milestone_visit_10_coupon", 100},
    {"milestone_spend_10k_coupon", 150},
    {"referral_award_points", 200},
}};

// The longest decimal number at the start of the text, as parseFloat reads it ("0.25 rupees"
// is 0.25); nothing when the text does not begin with one.
std::optional<double> leadingNumber(std::string_view text);

// One stored number as the readers take it; nothing for a missing row or one that is no number.
std::optional<double> storedLoyaltyNumber(const Database& db, std::string_view key);
// One configured number, or the fallback.
double getLoyaltyNumber(const Database& db, std::string_view key, double fallback);
// The fallback of one of the eight keys.
double loyaltyFallback(std::string_view key);

// {key: number} for the eight keys and every other stored key that reads as a number.
Json getLoyaltyConfig(const Database& db);

struct LoyaltyConfigEntry {
  std::string key;
  std::string value;
};
// Writes the entries of the eight keys, each on its own; other keys are ignored. A point value
// of 0 or less is refused before anything is written.
void updateLoyaltyConfig(const Database& db, const std::vector<LoyaltyConfigEntry>& entries);

// Sum of the customer's ledger points.
double getPointsBalance(const Database& db, long long customerId);

struct Redemption {
  long long points = 0;  // the points asked
  double discount = 0;   // their rupee value, at most half the total before tax
};
// The register's redemption for a customer's column and ledger balances and the cart's total
// before tax and coupon; refuses below 100 ledger points or when nothing can be redeemed.
Redemption planRedemption(double loyaltyPoints, double ledgerBalance, double totalBeforeTax,
                          double rupeesPerPoint);
// The same for a stored customer at the configured point value.
Redemption planCustomerRedemption(const Database& db, long long customerId, double totalBeforeTax);

// "Platinum", "Gold", "Silver" or "Bronze" for a lifetime spend.
std::string tierForSpend(const Database& db, double spend);
void upgradeTierIfNeeded(const Database& db, long long customerId, double spend);

void checkMilestones(const Database& db, long long customerId, long long billCount,
                     double spendAfter, double spendBefore, long long billId);

void processReferralReward(const Database& db, long long customerId, long long billId);

// The statements that take back a voided bill's points; run inside the void's transaction.
std::vector<SqlOp> buildPointsReversalOps(const Database& db, long long billId);

// Overview reads; dates are local YYYY-MM-DD, both included.
Json getLoyaltySummary(const Database& db, std::string_view firstDate, std::string_view lastDate);
Json getLoyaltyTopRedeemers(const Database& db);
long long getActiveMemberCount(const Database& db);
Json getAllRewardTransactions(const Database& db, std::string_view firstDate,
                              std::string_view lastDate);

}  // namespace tw
