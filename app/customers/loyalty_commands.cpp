// The loyalty programme's and the coupons' commands.
#include "app/customers/loyalty_commands.hpp"

#include "app/core/command_args.hpp"
#include "app/customers/coupons.hpp"
#include "app/customers/loyalty.hpp"
#include "app/database/lifecycle.hpp"

namespace tw {

namespace {

struct CustomerIdArgs {
  long long customerId = 0;
};
// The JSON library finds these from_json functions by argument type, so each must stay in the same
// namespace as its struct.
void from_json(const Json& json, CustomerIdArgs& args) {
  field(json, "customerId", args.customerId);
}

// Both dates travel as text and are turned into time bounds only by the queries that use them.
struct DateRangeArgs {
  std::string firstDate, lastDate;
};
void from_json(const Json& json, DateRangeArgs& args) {
  field(json, "firstDate", args.firstDate);
  field(json, "lastDate", args.lastDate);
}

// JsText lets the value arrive as a JSON string or a number, such as "0.5" or 300; the handler
// passes on its text, which is the form the settings are stored and checked in.
struct ConfigEntryArgs {
  std::string key;
  JsText value;
};
void from_json(const Json& json, ConfigEntryArgs& args) {
  field(json, "key", args.key);
  field(json, "value", args.value);
}

struct UpdateConfigArgs {
  std::vector<ConfigEntryArgs> entries;
};
void from_json(const Json& json, UpdateConfigArgs& args) { field(json, "entries", args.entries); }

// A coupon can be checked without a customer, so the id stays empty instead of becoming 0.
struct ValidateCouponArgs {
  std::string code;
  double amount = 0;
  std::optional<long long> customerId;
};
void from_json(const Json& json, ValidateCouponArgs& args) {
  field(json, "code", args.code);
  field(json, "amount", args.amount);
  optionalField(json, "customerId", args.customerId);
}

struct UpdateCouponArgs {
  long long id = 0;
  CouponChanges changes;
};
// The id sits at the top level and the changes in a nested "fields" object, so a caller sends just
// what it wants changed.
void from_json(const Json& json, UpdateCouponArgs& args) {
  field(json, "id", args.id);
  // Starts as an empty object so that the lookups below still have an object to search when
  // "fields" is absent.
  Json fields = Json::object();
  optionalField(json, "fields", fields);
  // A null expiry is handled apart from the other fields because it asks for something: it becomes
  // an empty text, while an absent key leaves expiresAt unset and the stored expiry alone.
  auto& c = args.changes;
  optionalField(fields, "code", c.code);
  optionalField(fields, "type", c.type);
  optionalField(fields, "value", c.value);
  optionalField(fields, "min_bill_amount", c.minBillAmount);
  optionalField(fields, "max_discount", c.maxDiscount);
  optionalField(fields, "usage_limit", c.usageLimit);
  // An emptied expiry clears it: the coupon never expires.
  if (fields.contains("expires_at") && fields["expires_at"].is_null()) c.expiresAt = "";
  optionalField(fields, "expires_at", c.expiresAt);
  optionalField(fields, "is_active", c.isActive);
}

struct KeyArgs {
  std::string key;
};
void from_json(const Json& json, KeyArgs& args) { field(json, "key", args.key); }

// Only the customer and the total come from the caller. The balances and the point value are read
// from the database, so a client cannot supply its own.
struct RedemptionArgs {
  long long customerId = 0;
  double totalBeforeTax = 0;
};
void from_json(const Json& json, RedemptionArgs& args) {
  field(json, "customerId", args.customerId);
  field(json, "totalBeforeTax", args.totalBeforeTax);
}

}  // namespace

// Found by argument lookup, so it lives beside the form's namespace.
void from_json(const Json& json, CouponForm& form) {
  // Code, type and value are read with field, as a coupon means little without them; the limits,
  // the expiry and the active flag are optional and otherwise keep the form's own defaults.
  field(json, "code", form.code);
  field(json, "type", form.type);
  field(json, "value", form.value);
  optionalField(json, "min_bill_amount", form.minBillAmount);
  optionalField(json, "max_discount", form.maxDiscount);
  optionalField(json, "usage_limit", form.usageLimit);
  optionalField(json, "expires_at", form.expiresAt);
  optionalField(json, "is_active", form.isActive);
}

// Each handler calls getDatabase when it runs, so registering the commands does not touch the
// database.
void registerLoyaltyCommands(CommandRegistry& registry) {
  registry.add("loyalty.getConfig", [] { return getLoyaltyConfig(getDatabase()); });
  registry.add<UpdateConfigArgs>("loyalty.updateConfig", [](const UpdateConfigArgs& args) {
    // Copies the parsed entries into the type the rules take, as text and unchecked;
    // updateLoyaltyConfig does the checking and its UserError reaches the caller as the command's
    // error.
    std::vector<LoyaltyConfigEntry> entries;
    for (const auto& entry : args.entries) entries.push_back({entry.key, entry.value.text});
    updateLoyaltyConfig(getDatabase(), entries);
  });
  // Unlike loyalty.getConfig, this answers null for a missing or unreadable setting, so a caller
  // can tell "not set" from a fallback.
  registry.add<KeyArgs>("loyalty.getStoredNumber", [](const KeyArgs& args) {
    return orNull(storedLoyaltyNumber(getDatabase(), args.key));
  });
  registry.add<CustomerIdArgs>("loyalty.getPointsBalance", [](const CustomerIdArgs& args) {
    return getPointsBalance(getDatabase(), args.customerId);
  });
  // Returns the plan for display or later use; the handler itself writes no ledger row and changes
  // no balance.
  registry.add<RedemptionArgs>("loyalty.planRedemption", [](const RedemptionArgs& args) {
    Redemption plan = planCustomerRedemption(getDatabase(), args.customerId, args.totalBeforeTax);
    return Json{{"points", plan.points}, {"discount", plan.discount}};
  });
  registry.add<DateRangeArgs>("loyalty.getSummary", [](const DateRangeArgs& args) {
    return getLoyaltySummary(getDatabase(), args.firstDate, args.lastDate);
  });
  registry.add("loyalty.getTopRedeemers", [] { return getLoyaltyTopRedeemers(getDatabase()); });
  registry.add("loyalty.getActiveMemberCount", [] { return getActiveMemberCount(getDatabase()); });
  registry.add<DateRangeArgs>("loyalty.getAllRewardTransactions", [](const DateRangeArgs& args) {
    return getAllRewardTransactions(getDatabase(), args.firstDate, args.lastDate);
  });

  // The optional customer is passed on as it came, so validateCoupon can tell an absent customer
  // from a given one.
  registry.add<ValidateCouponArgs>("coupons.validate", [](const ValidateCouponArgs& args) {
    return validateCoupon(getDatabase(), args.code, args.amount, args.customerId);
  });
  registry.add<CouponForm>(
      "coupons.create", [](const CouponForm& form) { return createCoupon(getDatabase(), form); });
  // Has no result: a caller that needs the updated coupon has to read it again, for instance
  // through coupons.list.
  registry.add<UpdateCouponArgs>("coupons.update", [](const UpdateCouponArgs& args) {
    updateCoupon(getDatabase(), args.id, args.changes);
  });
  registry.add("coupons.list", [] { return listCoupons(getDatabase()); });
  registry.add<IdArgs>("coupons.deactivate",
                       [](const IdArgs& args) { deactivateCoupon(getDatabase(), args.id); });
  registry.add("coupons.runBirthday", [] { return runBirthdayCoupons(getDatabase()); });
}

}  // namespace tw
