/*
 * Exercises the loyalty rules against a test database, partly through the registered commands and
 * partly by direct calls. Each database test starts from the seeded settings, adds its own
 * customers and ledger rows, and then compares results, stored rows or error texts. The seeded
 * tier thresholds differ from the fallbacks, which lets the tests tell a stored number from a
 * default. Times are stored in UTC while the reports cut days by local time, so the fixture fixes
 * the time zone.
 */
#include "app/customers/loyalty.hpp"

#include "app/test_support.hpp"

namespace tw {
namespace {

using test::callCommand;
using test::callError;

// The zone member is set before each test body and lasts as long as the fixture. The text follows
// the POSIX sign rule, where IST-5:30 means five and a half hours ahead of UTC.
class LoyaltyTest : public test::DatabaseTest {
 protected:
  // The days of this fixture are India's, whatever the machine's zone.
  test::ScopedTimeZone india{"IST-5:30"};

  // Passing nullptr stores NULL as the referrer, which is the case processReferralReward returns
  // early on.
  static long long addCustomer(const char* name, const char* phone, Json referrer = nullptr) {
    return db()
        .queryOne("INSERT INTO customers (name, phone, referrer_id) VALUES (?, ?, ?) RETURNING id",
                  Json::array({name, phone, referrer}))
        ->at("id")
        .get<long long>();
  }
  // Points are signed as in the ledger, so redemptions are passed as negative numbers. The row has
  // no bill and does not touch loyalty_points, so a test that needs the column sets it separately.
  // The default time is 01:30 on 5 March in India.
  static void addLedgerRow(long long customer, const char* type, int points,
                           const char* createdAt = "2026-03-04 20:00:00") {
    db().execute(
        "INSERT INTO reward_transactions (customer_id, type, points, note, created_at) "
        "VALUES (?, ?, ?, 'n', ?)",
        Json::array({customer, type, points, createdAt}));
  }
  // Ordering by id returns the notes in the order they were written, which the milestone test
  // relies on to match visit before spend.
  static Json notesOf(long long customer) {
    Json notes = Json::array();
    for (const auto& row :
         db().queryAll("SELECT note FROM reward_transactions WHERE customer_id = ? ORDER BY id",
                       Json::array({customer})))
      notes.push_back(row["note"]);
    return notes;
  }
};

// The cases sit at the edges of the scan: "1e" drops an exponent without digits, "." and "+-1"
// hold no number, and "12,5" stops at the comma and gives 12.
TEST(LeadingNumber, ReadsTheLongestNumberAtTheStart) {
  struct Case {
    const char* text;
    std::optional<double> value;
  } cases[] = {
      {"0.25", 0.25},     {" 2 rupees", 2},    {"1e3", 1000},         {"1e", 1},
      {"5.", 5},          {".5", 0.5},         {"-3.5x", -3.5},       {"abc", std::nullopt},
      {"", std::nullopt}, {".", std::nullopt}, {"+-1", std::nullopt}, {"12,5", 12},
  };
  for (const auto& c : cases) EXPECT_EQ(leadingNumber(c.text), c.value) << c.text;
}

// First the seeded settings are read as they are, then rows are spoilt one way each.
TEST_F(LoyaltyTest, ConfigReadsStoredNumbersElseFallbacks) {
  Json seeded = callCommand("loyalty.getConfig");
  EXPECT_EQ(seeded, Json::parse(R"({"points_per_rupee": 1.0, "rupees_per_point": 0.25,
      "silver_threshold": 5000.0, "gold_threshold": 15000.0, "platinum_threshold": 50000.0,
      "milestone_visit_10_coupon": 100.0, "milestone_spend_10k_coupon": 150.0,
      "referral_award_points": 200.0})"));

  // A text without a number and a deleted row must both lead to the fallback: 50000 and 25000
  // instead of the seeded 15000 and 5000.
  db().execute("UPDATE loyalty_config SET value = 'lots' WHERE key = 'gold_threshold'");
  db().execute("DELETE FROM loyalty_config WHERE key = 'silver_threshold'");
  // Two keys outside the table: "3 pts" begins with a number and is listed as 3, while "y" does
  // not and is left out.
  db().execute("INSERT INTO loyalty_config (key, value) VALUES ('bonus', '3 pts'), ('x', 'y')");
  Json config = callCommand("loyalty.getConfig");
  EXPECT_EQ(config["silver_threshold"], 25000.0);
  EXPECT_EQ(config["gold_threshold"], 50000.0);
  EXPECT_EQ(config["bonus"], 3.0);
  EXPECT_FALSE(config.contains("x"));
}

TEST_F(LoyaltyTest, UpdatingTheConfigWritesOnlyLoyaltyKeysAndRefusesAFreePoint) {
  // The value 300 is sent as a JSON number to show that it is accepted beside text, and store_name
  // must be skipped without an error.
  callCommand("loyalty.updateConfig", {{"entries",
                                        {{{"key", "rupees_per_point"}, {"value", "0.5"}},
                                         {{"key", "referral_award_points"}, {"value", 300}},
                                         {{"key", "store_name"}, {"value", "x"}}}}});
  Json config = getLoyaltyConfig(db());
  EXPECT_EQ(config["rupees_per_point"], 0.5);
  EXPECT_EQ(config["referral_award_points"], 300.0);
  EXPECT_FALSE(db().queryOne("SELECT 1 FROM loyalty_config WHERE key = 'store_name'"));

  // A valid rate of 3 comes before each refused point value, so a write made too early would show
  // in the check of points_per_rupee further down.
  for (const char* value : {"0", "-1", " -0.25 per point"}) {
    EXPECT_EQ(
        callError("loyalty.updateConfig", {{"entries",
                                            {{{"key", "points_per_rupee"}, {"value", "3"}},
                                             {{"key", "rupees_per_point"}, {"value", value}}}}}),
        "Point value must be greater than 0")
        << value;
  }
  // A comma is no decimal point, and a rate is the whole text: neither is read as 0 or 12.
  for (const char* value : {"-1", "abc", "0,5", "12abc"}) {
    // Here the valid entry is the referral award of 500, again placed first; it must still read
    // 300 afterwards.
    EXPECT_EQ(
        callError("loyalty.updateConfig", {{"entries",
                                            {{{"key", "referral_award_points"}, {"value", "500"}},
                                             {{"key", "points_per_rupee"}, {"value", value}}}}}),
        "Points per rupee must be a number of 0 or more")
        << value;
  }
  // The rate is still the seeded 1 and the award the 300 set earlier, so none of the refused calls
  // stored anything.
  EXPECT_EQ(getLoyaltyConfig(db())["points_per_rupee"], 1.0);
  EXPECT_EQ(getLoyaltyConfig(db())["referral_award_points"], 300.0);
  // Blanks around the number are allowed for the rate, and the text is stored with them and still
  // reads as 0.5.
  callCommand("loyalty.updateConfig",
              {{"entries", {{{"key", "points_per_rupee"}, {"value", " 0.5 "}}}}});
  EXPECT_EQ(getLoyaltyConfig(db())["points_per_rupee"], 0.5);
  // A rate of 0 is a valid choice and must not be mistaken for a missing number, which would read
  // as 1.
  callCommand("loyalty.updateConfig",
              {{"entries", {{{"key", "points_per_rupee"}, {"value", "0"}}}}});
  EXPECT_EQ(getLoyaltyConfig(db())["points_per_rupee"], 0.0);
  // Emptied on the settings screen: stored empty, read as the default rate.
  callCommand("loyalty.updateConfig",
              {{"entries", {{{"key", "points_per_rupee"}, {"value", ""}}}}});
  // Reads the row itself, because getLoyaltyConfig shows 1 for an empty text just as it would for
  // a missing row.
  EXPECT_EQ(
      db().queryOne("SELECT value FROM loyalty_config WHERE key = 'points_per_rupee'")->at("value"),
      "");
  EXPECT_EQ(getLoyaltyConfig(db())["points_per_rupee"], 1.0);
}

TEST_F(LoyaltyTest, RedemptionAsksTheLeastPointsAndTakesAtMostHalfTheTotal) {
  // Each case lets a different limit decide. A total of 200 or 40 caps the points at half, 100 or
  // 20; a value of 2 a point caps the discount at 100; then the column (120) and the ledger (130)
  // are the lower balance in turn.
  struct Case {
    double column, ledger, total, rupeesPerPoint;
    long long points;
    double discount;
  } cases[] = {
      {150, 150, 200, 0.25, 100, 25},  {150, 150, 40, 0.25, 20, 5},   {150, 150, 200, 2, 100, 100},
      {120, 500, 1000, 0.25, 120, 30}, {500, 130, 1001, 1, 130, 130},
  };
  for (const auto& c : cases) {
    Redemption plan = planRedemption(c.column, c.ledger, c.total, c.rupeesPerPoint);
    EXPECT_EQ(plan.points, c.points) << c.ledger << " " << c.total;
    EXPECT_DOUBLE_EQ(plan.discount, c.discount) << c.ledger << " " << c.total;
  }

  // The column holds 5000 but the ledger only 99, and the ledger decides whether the minimum is
  // met.
  long long asha = addCustomer("Asha", "1");
  db().execute("UPDATE customers SET loyalty_points = 5000 WHERE id = ?", Json::array({asha}));
  addLedgerRow(asha, "EARN", 99);
  EXPECT_EQ(callError("loyalty.planRedemption", {{"customerId", asha}, {"totalBeforeTax", 900}}),
            "Minimum 100 points required to redeem");
  // The ledger now stands at 150, so half of 200 is the lowest limit: 100 points at the seeded
  // 0.25 make 25.
  addLedgerRow(asha, "EARN", 51);
  EXPECT_EQ(callCommand("loyalty.planRedemption", {{"customerId", asha}, {"totalBeforeTax", 200}}),
            Json::parse(R"({"points": 100, "discount": 25.0})"));
  // Half of 1.5 is 0.75, which rounds down to 0 points.
  EXPECT_EQ(callError("loyalty.planRedemption", {{"customerId", asha}, {"totalBeforeTax", 1.5}}),
            "Invalid redemption amount or net total too low");
  // The ledger still has 150, but an empty column leaves nothing to redeem, so the second error
  // appears and not the minimum one.
  db().execute("UPDATE customers SET loyalty_points = 0 WHERE id = ?", Json::array({asha}));
  EXPECT_EQ(callError("loyalty.planRedemption", {{"customerId", asha}, {"totalBeforeTax", 900}}),
            "Invalid redemption amount or net total too low");
}

TEST_F(LoyaltyTest, TierFollowsSpendAndThresholdFallbacksActOnlyOnMissingRows) {
  long long c = addCustomer("Asha", "1");
  struct Case {
    double spend;
    const char* tier;
  } seeded[] = {{4999, "Bronze"},    {5000, "Silver"}, {15000, "Gold"},
                {50000, "Platinum"}, {30000, "Gold"},  {100, "Bronze"}};
  // The same customer goes through all the spends in order, so the last two steps also show the
  // tier going down, from Platinum to Gold and then to Bronze.
  for (const auto& s : seeded) {
    upgradeTierIfNeeded(db(), c, s.spend);
    EXPECT_EQ(db().queryOne("SELECT loyalty_tier FROM customers")->at("loyalty_tier"), s.tier)
        << s.spend;
  }
  // With the threshold rows gone the fallbacks apply, and 30000, Gold a moment ago, is now Silver.
  db().execute("DELETE FROM loyalty_config WHERE key LIKE '%_threshold'");
  struct Case fallback[] = {
      {24999, "Bronze"}, {30000, "Silver"}, {50000, "Gold"}, {100000, "Platinum"}};
  for (const auto& s : fallback) EXPECT_EQ(tierForSpend(db(), s.spend), s.tier) << s.spend;
  upgradeTierIfNeeded(db(), 999, 100000);  // no such customer: nothing to do
}

// Covers a visit milestone alone, a spend milestone alone, a jump over several steps, both at
// once, a near miss and a customer with nothing. The jump from 9000 to 31000 expects one coupon
// that names 30,000.
TEST_F(LoyaltyTest, MilestonesIssueOneCouponPerKindAndNoteIt) {
  struct Case {
    long long count;
    double after, before;
    std::vector<std::string> notes;  // beginnings and ends of the MILESTONE notes
  } cases[] = {
      {10, 500, 400, {"🎉 10th visit — coupon TW-", " (₹100 off)"}},
      {3, 10200, 9500, {"🏆 ₹10,000 spend milestone — coupon TW-", " (₹150 off)"}},
      {4, 31000, 9000, {"🏆 ₹30,000 spend milestone — coupon TW-", " (₹150 off)"}},
      {20,
       20100,
       19900,
       {"🎉 20th visit — coupon TW-", " (₹100 off)", "🏆 ₹20,000 spend milestone — coupon TW-",
        " (₹150 off)"}},
      {9, 9999, 5000, {}},
      {0, 0, 0, {}},
  };
  // The bill that the milestone rows will refer to is stored first.
  db().execute("INSERT INTO bills (id, bill_number) VALUES (77, 'BILL-00077')");
  for (const auto& c : cases) {
    // Mixing the visit count and the spend gives each case its own phone text.
    long long customer = addCustomer("C", std::to_string(c.count * 100000 + c.after).c_str());
    checkMilestones(db(), customer, c.count, c.after, c.before, 77);
    Json notes = notesOf(customer);
    // Each note is described by two strings, its beginning and its end, because the coupon code
    // between them is not known in advance.
    ASSERT_EQ(notes.size() * 2, c.notes.size()) << c.count;
    for (std::size_t i = 0; i < notes.size(); ++i) {
      std::string note = notes[i];
      EXPECT_TRUE(note.starts_with(c.notes[2 * i])) << note;
      EXPECT_TRUE(note.ends_with(c.notes[2 * i + 1])) << note;
      // The code is cut from the note as nine characters, "TW-" and six more, and then used to
      // find the stored coupon.
      std::string code = note.substr(note.find("TW-"), 9);
      Json coupon = *db().queryOne("SELECT * FROM coupons WHERE code = ?", Json::array({code}));
      EXPECT_EQ(coupon["type"], "FLAT");
      EXPECT_EQ(coupon["customer_id"], customer);
      EXPECT_EQ(coupon["usage_limit"], 1);
      EXPECT_EQ(coupon["min_bill_amount"], 0);
      // This is thirty days after 01:30 on 5 March, the Indian reading of 20:00 UTC on 4 March.
      EXPECT_EQ(coupon["expires_at"], "2026-04-04 01:30:00");
    }
    // Also holds for the cases without a milestone, where both sides are 0.
    EXPECT_EQ(db().queryOne("SELECT COUNT(*) AS n FROM reward_transactions WHERE customer_id = ? "
                            "AND type = 'MILESTONE' AND points = 0 AND bill_id = 77",
                            Json::array({customer}))
                  ->at("n"),
              notes.size());
  }
}

// One friend has a referrer and one customer has none; both are processed for the same bill.
TEST_F(LoyaltyTest, AReferralCreditsTheReferrerInBothBalances) {
  long long referrer = addCustomer("Asha", "9000000001");
  long long friendId = addCustomer("Ravi", "9000000002", referrer);
  long long loner = addCustomer("Meena", "9000000003");
  db().execute("INSERT INTO bills (id, bill_number) VALUES (5, 'BILL-00005')");
  processReferralReward(db(), friendId, 5);
  processReferralReward(db(), loner, 5);
  Json row =
      *db().queryOne("SELECT customer_id, bill_id, type, points, note FROM reward_transactions");
  EXPECT_EQ(row, Json({{"customer_id", referrer},
                       {"bill_id", 5},
                       {"type", "REFERRAL"},
                       {"points", 200},
                       {"note", "Referral: Ravi (9000000002) completed first purchase"}}));
  // The award must appear in the ledger sum and in the column alike, since each is written by its
  // own statement.
  EXPECT_EQ(getPointsBalance(db(), referrer), 200);
  EXPECT_EQ(
      db().queryOne("SELECT loyalty_points FROM customers WHERE id = ?", Json::array({referrer}))
          ->at("loyalty_points"),
      200);
  // The customer without a referrer gained nothing; an empty ledger reads as 0, not as an error.
  EXPECT_EQ(callCommand("loyalty.getPointsBalance", {{"customerId", loner}}), 0.0);
}

TEST_F(LoyaltyTest, OverviewReadsCountTheLedgerByLocalDay) {
  long long asha = addCustomer("Asha", "9000000001");
  long long ravi = addCustomer("Ravi", "9000000002");
  long long gone = addCustomer("Gone", "9000000003");
  // 2026-03-05 in India runs from 2026-03-04 18:30 to 2026-03-05 18:29:59 UTC.
  addLedgerRow(asha, "EARN", 50, "2026-03-04 18:30:00");
  addLedgerRow(asha, "MILESTONE", 0, "2026-03-05 10:00:00");
  // Neither the issued nor the redeemed total counts this row, though the full feed lists it.
  addLedgerRow(asha, "EXPIRE", -50, "2026-03-05 11:00:00");
  // The last second that still belongs to 5 March in India.
  addLedgerRow(asha, "REDEEM", -100, "2026-03-05 18:29:59");
  // The day before; only the top redeemers read the type in any case.
  addLedgerRow(ravi, "redeem", -300, "2026-03-04 18:29:59");
  addLedgerRow(ravi, "REFERRAL", 200, "2026-03-05 18:30:00");  // the day after
  addLedgerRow(gone, "REDEEM", -900, "2026-03-05 12:00:00");
  // Foreign keys are switched off so that the customer can be deleted while the ledger row stays
  // behind.
  db().execute("PRAGMA foreign_keys = OFF");
  db().execute("DELETE FROM customers WHERE id = ?", Json::array({gone}));

  // Issued is the EARN of 50 plus a milestone of 0; redeemed is 100 plus the 900 of the deleted
  // customer, who still counts here.
  EXPECT_EQ(
      callCommand("loyalty.getSummary", {{"firstDate", "2026-03-05"}, {"lastDate", "2026-03-05"}}),
      Json::parse(R"({"totalPointsIssued": 50, "totalPointsRedeemed": 1000})"));
  // The wider range adds the referral of 200. The lower-case redeem of 300 also falls inside it
  // but is not counted, because the summary compares the type exactly.
  EXPECT_EQ(
      callCommand("loyalty.getSummary", {{"firstDate", "2026-03-04"}, {"lastDate", "2026-03-06"}}),
      Json::parse(R"({"totalPointsIssued": 250, "totalPointsRedeemed": 1000})"));
  // The deleted customer redeemed the most, 900, yet is absent because this report joins to
  // customers.
  EXPECT_EQ(callCommand("loyalty.getTopRedeemers"),
            Json::parse(R"([{"name": "Ravi", "redeemed_points": 300},
                            {"name": "Asha", "redeemed_points": 100}])"));
  // The deleted customer is counted here, as the query reads the ledger alone.
  EXPECT_EQ(callCommand("loyalty.getActiveMemberCount"), 3);
  Json feed = callCommand("loyalty.getAllRewardTransactions",
                          {{"firstDate", "2026-03-05"}, {"lastDate", "2026-03-05"}});
  // Five of the seven rows fall on 5 March in India. The newest comes first, and the second is the
  // deleted customer's, shown with dashes.
  ASSERT_EQ(feed.size(), 5u);
  EXPECT_EQ(feed[0]["type"], "REDEEM");
  EXPECT_EQ(feed[0]["customer_name"], "Asha");
  EXPECT_EQ(feed[1]["customer_name"], "—");
  EXPECT_EQ(feed[1]["customer_phone"], "—");
  EXPECT_EQ(feed[4]["type"], "EARN");

  // Five hours west of UTC the 5th runs from 05:00 UTC: the first earning is the 4th's there,
  // the referral the 5th's.
  test::ScopedTimeZone west("<-05>5");
  // The same rows give another result in this zone: the earning of 50 drops out and the referral
  // of 200 comes in.
  EXPECT_EQ(
      callCommand("loyalty.getSummary", {{"firstDate", "2026-03-05"}, {"lastDate", "2026-03-05"}}),
      Json::parse(R"({"totalPointsIssued": 200, "totalPointsRedeemed": 1000})"));
  feed = callCommand("loyalty.getAllRewardTransactions",
                     {{"firstDate", "2026-03-05"}, {"lastDate", "2026-03-05"}});
  // Still five rows, but the ends have changed: the referral is now the newest and the milestone,
  // at 10:00 UTC, the oldest.
  ASSERT_EQ(feed.size(), 5u);
  EXPECT_EQ(feed[0]["type"], "REFERRAL");
  EXPECT_EQ(feed[4]["type"], "MILESTONE");
}

}  // namespace
}  // namespace tw
