/*
 * Tests coupon codes, discounts, validation, management and the birthday run against a test
 * database, some through the registered commands and some by calling the functions directly. The
 * fixture sets India's time zone and offers helpers that insert customers and coupons with plain
 * SQL, so a test can start from states the normal calls would not produce. Expected times follow
 * from the fixed clock, which tests move by setting clockMs.
 */
#include "app/customers/coupons.hpp"

#include <regex>

#include "app/core/errors.hpp"
#include "app/core/time_text.hpp"
#include "app/test_support.hpp"

namespace tw {
namespace {

using test::callCommand;
using test::callError;

// The text must be a readable UTC time, as the parse result is dereferenced without a check.
double utcMs(const char* text) { return *parseUtcText(text); }

class CouponsTest : public test::DatabaseTest {
 protected:
  // The days of this fixture are India's, whatever the machine's zone.
  test::ScopedTimeZone india{"IST-5:30"};

  // RETURNING id hands back the new key from the insert itself, so no second query is needed.
  static long long addCustomer(const char* name, const char* phone, Json dob = nullptr) {
    return db()
        .queryOne("INSERT INTO customers (name, phone, dob) VALUES (?, ?, ?) RETURNING id",
                  Json::array({name, phone, dob}))
        ->at("id")
        .get<long long>();
  }
  // Builds the insert from the given columns and leaves the others to the table's defaults:
  // {"is_active": 0} becomes (code, is_active) with two placeholders. The code is stored exactly
  // as written, since createCoupon and its folding are not involved.
  static void addCoupon(const char* code, const Json& columns) {
    std::string names = "code", marks = "?";
    Json params = Json::array({code});
    for (const auto& [key, value] : columns.items()) {
      names += ", " + key;
      marks += ", ?";
      params.push_back(value);
    }
    db().execute("INSERT INTO coupons (" + names + ") VALUES (" + marks + ")", params);
  }
  // The coupon must exist, because the result is dereferenced at once.
  static Json coupon(const char* code) {
    return *db().queryOne("SELECT * FROM coupons WHERE code = ?", Json::array({code}));
  }
};

TEST_F(CouponsTest, CodesHaveTheirForms) {
  // The character class leaves out I, O, 0 and 1, as the alphabet in the header does.
  std::regex generated("TW-[A-HJ-NP-Z2-9]{6}");
  for (int i = 0; i < 50; ++i) EXPECT_TRUE(std::regex_match(generateCouponCode(), generated));
  // Blanks at the ends, between the names and the tab must all go, and only the six characters
  // after "TW-" are carried over.
  EXPECT_EQ(birthdayCouponCode(" Asha Rani\tK ", "TW-AB23CD"), "BDAY-ASHARANIK-AB23CD");
  // Names are upper-cased and stripped of blanks by Unicode's rules, as the page does it.
  struct Case {
    const char* name;
    const char* code;
  } cases[] = {
      {"Zoë Mathew", "BDAY-ZOËMATHEW-AB23CD"},
      {"Zoë\u00A0Mathew", "BDAY-ZOËMATHEW-AB23CD"},  // a no-break space
      {"Łukasz Żółć", "BDAY-ŁUKASZŻÓŁĆ-AB23CD"},
      {"Straße", "BDAY-STRASSE-AB23CD"},
      {"Ирина", "BDAY-ИРИНА-AB23CD"},
      {"राम कुमार", "BDAY-रामकुमार-AB23CD"},
      {"Kṛṣṇa Iyer", "BDAY-KṚṢṆAIYER-AB23CD"},            // IAST, Latin Extended Additional
      {"Σοφία Άννα", "BDAY-ΣΟΦΊΑΆΝΝΑ-AB23CD"},            // Greek with accents
      {"ΐλιος", "BDAY-\u0399\u0308\u0301ΛΙΟΣ-AB23CD"},    // one letter, three capitals
      {"Nguyễn Thị Ánh", "BDAY-NGUYỄNTHỊÁNH-AB23CD"},     // Vietnamese
      {"ǅemal Ǝrik", "BDAY-ǄEMALƎRIK-AB23CD"},            // Latin Extended-B
      {"Անի Մարտիրոսյան", "BDAY-ԱՆԻՄԱՐՏԻՐՈՍՅԱՆ-AB23CD"},  // Armenian
      {"ნინო", "BDAY-ᲜᲘᲜᲝ-AB23CD"},               // Georgian: Mkhedruli to Mtavruli
      {"Ирина Ёлкина", "BDAY-ИРИНАЁЛКИНА-AB23CD"},
  };
  for (const auto& c : cases) EXPECT_EQ(birthdayCouponCode(c.name, "TW-AB23CD"), c.code) << c.name;
}

// The stored code holds a capital Ë and the typed one a small ë with blanks around it, so the
// lookup succeeds only if validation trims and folds beyond ASCII.
TEST_F(CouponsTest, ABirthdayCodeWithANonAsciiNameIsFoundAsTypedInLowerCase) {
  std::string code = birthdayCouponCode("Zoë Mathew", "TW-AB23CD");
  db().execute(
      "INSERT INTO coupons (code, type, value, usage_limit, is_active) VALUES (?, 'FLAT', 50, 1, "
      "1)",
      Json::array({code}));
  EXPECT_EQ(validateCoupon(db(), " bday-zoëmathew-ab23cd ", 500, std::nullopt)["valid"], true);
}

// The rows cover the cap (10% of 5000 is 500, cut to 200), rounding (12.5% of 0.1 is 0.0125, so
// 0.01), a flat value above the bill, an unknown type taken as flat, a percentage above 100 and a
// negative value that must give 0.
TEST_F(CouponsTest, DiscountIsCappedRoundedToPaiseAndNeverAboveTheAmount) {
  struct Case {
    const char* type;
    double value, maxDiscount, amount, discount;
  } cases[] = {
      {"PERCENT", 10, 200, 5000, 200}, {"PERCENTAGE", 10, 200, 1456.78, 145.68},
      {"PERCENT", 15, 0, 999, 149.85}, {"FLAT", 150, 0, 120, 120},
      {"FLAT", 150, 0, 1200, 150},     {"SOMETHING", 40, 0, 100, 40},
      {"PERCENT", 150, 0, 100, 100},   {"FLAT", -5, 0, 100, 0},
      {"PERCENT", 12.5, 0, 0.1, 0.01},
  };
  for (const auto& c : cases) {
    Json coupon = {{"type", c.type}, {"value", c.value}, {"max_discount", c.maxDiscount}};
    EXPECT_DOUBLE_EQ(computeCouponDiscount(coupon, c.amount), c.discount)
        << c.type << " " << c.value << " on " << c.amount;
  }
}

// Most of the refused coupons fail a later check as well, so the message shows which check came
// first and the order cannot change unnoticed.
TEST_F(CouponsTest, ValidationRefusesWithTheFirstFailingCheck) {
  long long asha = addCustomer("Asha", "9000000001");
  long long ravi = addCustomer("Ravi", "9000000002");
  // The fixed clock reads 2026-03-05 01:30 local time.
  addCoupon("TW-AB23CD", {{"type", "PERCENT"}, {"value", 10}, {"max_discount", 200}});
  // Both deactivated and used up; the deactivation must be named.
  addCoupon("OFF", {{"is_active", 0}, {"used_count", 5}, {"usage_limit", 1}});
  // Both used up and expired; the usage limit must be named.
  addCoupon("USED", {{"used_count", 1}, {"usage_limit", 1}, {"expires_at", "2020-01-01 00:00:00"}});
  // Expired one second before the clock's 01:30:00 and also below its minimum bill; the expiry
  // must be named.
  addCoupon("OLD", {{"expires_at", "2026-03-05 01:29:59"}, {"min_bill_amount", 99999}});
  // With 1000.49 it falls a paisa short of the minimum even for its owner, and with 1000.5 it gets
  // as far as the owner check. The type is left to the table's default, and the expected 100.05 is
  // ten percent of 1000.5.
  addCoupon("BIG", {{"value", 10}, {"min_bill_amount", 1000.5}, {"customer_id", ravi}});
  addCoupon("RAVI", {{"type", "FLAT"}, {"value", 150}, {"customer_id", ravi}});
  struct Case {
    const char* code;
    double amount;
    std::optional<long long> customer;
    const char* message;
    double discount;
  } cases[] = {
      {"NOPE", 100, std::nullopt, "Coupon code not found", 0},
      {"OFF", 100, std::nullopt, "This coupon has been deactivated", 0},
      {"USED", 100, std::nullopt, "Coupon usage limit of 1 reached", 0},
      {"OLD", 100, std::nullopt, "Coupon expired", 0},
      {"BIG", 1000.49, ravi, "Minimum bill ₹1,000.50 required", 0},
      {"BIG", 1000.5, asha, "This coupon is not valid for your account", 0},
      {"RAVI", 500, std::nullopt, "This coupon is not valid for your account", 0},
      {"BIG", 1000.5, ravi, "Coupon applied: BIG", 100.05},
      {"RAVI", 120, ravi, "Coupon applied: RAVI", 120},
      {" tw-ab23cd ", 5000, std::nullopt, "Coupon applied: TW-AB23CD", 200},
  };
  for (const auto& c : cases) {
    Json args = {{"code", c.code}, {"amount", c.amount}};
    // The key is added only when there is a customer, so the other cases send a command without
    // customerId.
    if (c.customer) args["customerId"] = *c.customer;
    Json result = callCommand("coupons.validate", args);
    // Whether a case should pass is read off its expected message, so the table needs no column
    // for it.
    bool valid = std::string(c.message).starts_with("Coupon applied");
    EXPECT_EQ(result["valid"], valid) << c.code;
    EXPECT_EQ(result["message"], c.message) << c.code;
    EXPECT_DOUBLE_EQ(result["discount"].get<double>(), c.discount) << c.code;
    if (valid)
      EXPECT_EQ(result["coupon"]["code"],
                coupon(result["coupon"]["code"].get<std::string>().c_str())["code"]);
    else
      EXPECT_EQ(result["reason"], c.message) << c.code;
  }
}

// The stored expiry carries no zone and is read as the local time of the machine. The same coupon
// therefore ends after 18:29:59 UTC in India and after 04:59:59 UTC on the next day five hours
// west of Greenwich.
TEST_F(CouponsTest, ACouponIsValidUntilTheLastSecondOfItsExpiry) {
  addCoupon("TODAY", {{"expires_at", "2026-03-05 23:59:59"}});
  struct Case {
    const char* zone;
    const char* utc;
    double extraMs;
    bool valid;
  } cases[] = {
      {"IST-5:30", "2026-03-05 18:29:58", 999, true},  // 23:59:58.999 in India
      {"IST-5:30", "2026-03-05 18:29:59", 0, true},
      {"IST-5:30", "2026-03-05 18:29:59", 1, false},
      {"IST-5:30", "2026-03-05 18:30:00", 0, false},
      {"<-05>5", "2026-03-06 04:59:58", 999, true},  // 23:59:58.999 on the 5th there
      {"<-05>5", "2026-03-06 04:59:59", 0, true},
      {"<-05>5", "2026-03-06 04:59:59", 1, false},
      {"<-05>5", "2026-03-05 18:30:00", 0, true},  // India's next day is still the 5th there
  };
  for (const auto& c : cases) {
    // Takes over from the fixture's zone for this pass of the loop. The sign in these zone strings
    // runs opposite to the usual one: "IST-5:30" lies ahead of UTC and "<-05>5" behind it.
    test::ScopedTimeZone zone(c.zone);
    platform.clockMs = utcMs(c.utc) + c.extraMs;
    EXPECT_EQ(validateCoupon(db(), "TODAY", 10, std::nullopt)["valid"], c.valid)
        << c.zone << " " << c.utc << " +" << c.extraMs;
  }
}

TEST_F(CouponsTest, ManagementCreatesUpdatesListsAndDeactivates) {
  Json created = callCommand("coupons.create", {{"code", "  diwali20 "},
                                                {"type", "PERCENT"},
                                                {"value", 20},
                                                {"expires_at", "2026-11-01 23:59:59"}});
  // The typed "  diwali20 " must come back trimmed and in capitals, and the fields left out of the
  // form must get their defaults.
  EXPECT_EQ(created["code"], "DIWALI20");
  EXPECT_EQ(created["min_bill_amount"], 0);
  EXPECT_EQ(created["max_discount"], 0);
  EXPECT_EQ(created["usage_limit"], 1);
  EXPECT_EQ(created["is_active"], 1);
  EXPECT_EQ(created["used_count"], 0);
  EXPECT_TRUE(created["customer_id"].is_null());
  // Differs from the stored code only in case and blanks, so it must count as taken, and the
  // message must quote it as typed.
  EXPECT_EQ(callError("coupons.create", {{"code", " Diwali20"}, {"type", "FLAT"}, {"value", 5}}),
            "Coupon code \" Diwali20\" already exists");

  // A minute passes on the fixture's clock before the second coupon, which the list must then show
  // first.
  platform.clockMs += 60000;
  Json flat = callCommand("coupons.create", {{"code", "FLAT50"},
                                             {"type", "FLAT"},
                                             {"value", 50},
                                             {"usage_limit", 3},
                                             {"min_bill_amount", 500}});
  long long id = created["id"].get<long long>();
  // The coupon was created with an expiry, so the null here must clear it, while the type, which
  // is not sent, must stay.
  callCommand(
      "coupons.update",
      {{"id", id}, {"fields", {{"code", " new20 "}, {"value", 25}, {"expires_at", nullptr}}}});
  // An empty set of fields must be accepted and change nothing.
  callCommand("coupons.update", {{"id", id}, {"fields", Json::object()}});
  Json updated = coupon("NEW20");
  EXPECT_EQ(updated["value"], 25);
  EXPECT_EQ(updated["type"], "PERCENT");
  EXPECT_TRUE(updated["expires_at"].is_null());
  // updateCoupon does not look for a taken code beforehand, so the database's own error comes
  // through. "flat50" collides with FLAT50 because it is put in capitals before the update.
  EXPECT_EQ(callError("coupons.update", {{"id", id}, {"fields", {{"code", "flat50"}}}}),
            "UNIQUE constraint failed: coupons.code");

  Json list = callCommand("coupons.list");
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]["code"], "FLAT50");
  EXPECT_EQ(list[1]["code"], "NEW20");
  callCommand("coupons.deactivate", {{"id", flat["id"]}});
  EXPECT_EQ(coupon("FLAT50")["is_active"], 0);
}

TEST_F(CouponsTest, IssuedCouponsExpireAfterTheirDaysAndGiveUpAfterTenTakenCodes) {
  // Thirty days after 5 March at 01:30 is 4 April at 01:30, as March has 31 days.
  Json issued = createAutoCoupon(db(), {.type = "FLAT", .value = 100, .expiresInDays = 30});
  EXPECT_EQ(issued["expires_at"], "2026-04-04 01:30:00");
  EXPECT_EQ(issued["is_active"], 1);
  EXPECT_EQ(createAutoCoupon(db(), {.type = "FLAT", .value = 1})["expires_at"], nullptr);

  // Every code the seeded source will draw next is already taken.
  NativePlatform replay(test::kFixedNowMs, 7);
  setPlatform(&replay);
  // Stores the first ten codes of seed 7. The count must match the attempts createAutoCoupon
  // makes: with fewer stored, a later attempt would find a free code.
  for (int i = 0; i < 10; ++i) addCoupon(generateCouponCode().c_str(), Json::object());
  // A second platform with the same seed starts the sequence again, so createAutoCoupon draws the
  // ten stored codes.
  NativePlatform again(test::kFixedNowMs, 7);
  setPlatform(&again);
  // EXPECT_THROW checks only the type, so the inner catch compares the message and throws the
  // error on.
  EXPECT_THROW(
      {
        try {
          createAutoCoupon(db(), {.type = "FLAT", .value = 1});
        } catch (const UserError& error) {
          EXPECT_STREQ(error.what(), "Failed to generate unique coupon code after 10 attempts");
          throw;
        }
      },
      UserError);
}

TEST_F(CouponsTest, BirthdaysOnThe28thIncludeThe29thAndEachCustomerGetsOneADay) {
  addCustomer("Asha Rani K", "9000000001", "1990-02-28");
  addCustomer("Leap", "9000000002", "1992-02-29");
  addCustomer("March", "9000000003", "1990-03-01");
  // Written day first, this date does not match the query's pattern and must be passed over, like
  // the empty one below.
  addCustomer("Loose", "9000000004", "28-02-1990");
  addCustomer("Nobody", "9000000005", "");
  auto names = [](const Json& customers) {
    std::vector<std::string> out;
    for (const auto& c : customers) out.push_back(c["name"]);
    return out;
  };
  using Names = std::vector<std::string>;
  // 2026 has no 29 February, so Leap is found on the 28th. The order follows the ids.
  EXPECT_EQ(names(getBirthdayCustomers(db(), "2026-02-28")), (Names{"Asha Rani K", "Leap"}));
  EXPECT_EQ(names(getBirthdayCustomers(db(), "2028-02-29")), (Names{"Leap"}));
  EXPECT_EQ(names(getBirthdayCustomers(db(), "2026-03-01")), (Names{"March"}));

  platform.clockMs = utcMs("2026-02-28 04:30:00");  // 10:00 in India
  Json issued = callCommand("coupons.runBirthday");
  ASSERT_EQ(issued.size(), 2u);
  EXPECT_TRUE(std::regex_match(issued[0]["code"].get<std::string>(),
                               std::regex("BDAY-ASHARANIK-[A-HJ-NP-Z2-9]{6}")));
  EXPECT_EQ(issued[0]["type"], "PERCENT");
  EXPECT_EQ(issued[0]["value"], 10);
  EXPECT_EQ(issued[0]["max_discount"], 200);
  // Fourteen days after 28 February 2026 at 10:00, the local time of the run.
  EXPECT_EQ(issued[0]["expires_at"], "2026-03-14 10:00:00");
  EXPECT_TRUE(std::regex_match(issued[1]["code"].get<std::string>(),
                               std::regex("BDAY-LEAP-[A-HJ-NP-Z2-9]{6}")));
  // An hour later it is still the same day in India, so the second run must issue nothing and the
  // count must stay at 2.
  platform.clockMs += 3600000;
  EXPECT_EQ(callCommand("coupons.runBirthday"), Json::array());
  EXPECT_EQ(db().queryOne("SELECT COUNT(*) AS n FROM coupons")->at("n"), 2);
}

TEST_F(CouponsTest, AFailedBirthdayCouponLeavesNothingAndTheOthersAreStillIssued) {
  addCustomer("Asha", "9000000001", "1990-07-10");
  addCustomer("Ravi", "9000000002", "1985-07-10");
  addCustomer("Meena", "9000000003", "1979-07-10");
  // The trigger fires when Ravi's coupon is renamed, after its insert has succeeded, so the test
  // reaches the point where only a rollback can remove the row.
  db().execute(
      "CREATE TRIGGER refuse_ravi BEFORE UPDATE OF code ON coupons WHEN NEW.code LIKE "
      "'BDAY-RAVI-%' "
      "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
  // This is 08:30 on 10 July in India, the birthday all three share.
  platform.clockMs = utcMs("2026-07-10 03:00:00");
  Json issued = runBirthdayCoupons(db());
  ASSERT_EQ(issued.size(), 2u);
  EXPECT_TRUE(issued[0]["code"].get<std::string>().starts_with("BDAY-ASHA-"));
  // Meena comes after Ravi in id order, so her coupon shows that the loop went on past the
  // failure.
  EXPECT_TRUE(issued[1]["code"].get<std::string>().starts_with("BDAY-MEENA-"));
  // A third row would mean that Ravi's coupon had stayed behind under its "TW-" code.
  EXPECT_EQ(db().queryOne("SELECT COUNT(*) AS n FROM coupons")->at("n"), 2);
  EXPECT_TRUE(platform.logged("disk full"));
}

}  // namespace
}  // namespace tw
