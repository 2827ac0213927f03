// Customer records, the ranked search, the VIP selection and the segments, through the commands
// the page calls.
#include "app/customers/customers.hpp"

#include "app/core/time_text.hpp"
#include "app/test_support.hpp"

namespace tw {
namespace {

using test::callAnswer;
using test::callCommand;
using test::callError;

constexpr double kDayMs = 86400000.0;

// Sets up customers through the commands and their bills directly in the database, dated back from
// the test clock. Each test starts on a fresh database, so ids, names and phones of one test do
// not meet those of another.
class CustomersTest : public test::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    createFreshDatabase();
  }
  // Keys in `extra` are merged over name and phone. The check is needed because update() takes an
  // object and throws on the null that a call without `extra` passes.
  static long long add(const std::string& name, const std::string& phone, Json extra = {}) {
    Json customer = {{"name", name}, {"phone", phone}};
    if (extra.is_object()) customer.update(extra);
    return callCommand("customers.create", {{"customer", customer}})["id"].get<long long>();
  }
  static Json row(long long id) { return callCommand("customers.getById", {{"id", id}}); }
  static std::vector<std::string> names(const Json& rows) {
    std::vector<std::string> out;
    for (const auto& r : rows) out.push_back(r.at("name").get<std::string>());
    return out;
  }
  // `count` bills of the customer, the newest `daysAgo` days before the fixed clock.
  void bills(long long customerId, int count, double total, double daysAgo,
             const char* status = "COMPLETED") {
    // The total is split evenly and each further bill is a day older: 20 bills of 50000 from day
    // 30 are 2500 each, the oldest 49 days back. The amounts add up to `total`, and the newest
    // bill decides the recency.
    for (int i = 0; i < count; ++i) {
      getDatabase().execute(
          "INSERT INTO bills (bill_number, customer_id, net_amount, status, created_at) "
          "VALUES (?, ?, ?, ?, ?)",
          Json::array({"BILL-" + std::to_string(++billNumber), customerId, total / count, status,
                       utcText(platform.clockMs - (daysAgo + i) * kDayMs)}));
    }
  }
  // Runs on across calls, so bills of different customers, or two calls for one customer, get
  // different numbers.
  int billNumber = 0;
};

TEST_F(CustomersTest, CreateAndLookUp) {
  Json created = callCommand(
      "customers.create",
      {{"customer", {{"name", " Asha "}, {"phone", "9876543210"}, {"dob", "1990-04-01"}}}});
  EXPECT_EQ(created["name"], " Asha ");  // stored as given
  EXPECT_EQ(created["email"], "");
  EXPECT_EQ(created["anniversary"], "");
  EXPECT_EQ(created["loyalty_tier"], "Bronze");
  EXPECT_EQ(created["segment"], "New");
  EXPECT_EQ(created["dob"], "1990-04-01");
  add("Ravi", "9000000001", {{"loyalty_tier", "Gold"}});
  // The lookup trims the phone it is given, so the padded number finds Ravi; an unknown phone or
  // id is answered with null and not with an error.
  EXPECT_EQ(callCommand("customers.getByPhone", {{"phone", " 9000000001 "}})["loyalty_tier"],
            "Gold");
  EXPECT_EQ(callCommand("customers.getByPhone", {{"phone", "1111111111"}}), nullptr);
  EXPECT_EQ(callCommand("customers.getById", {{"id", 99}}), nullptr);

  std::string duplicate =
      callError("customers.create", {{"customer", {{"name", "Other"}, {"phone", "9876543210"}}}});
  // Looks for the one word the screens rely on, since the rest of the text is the database
  // engine's.
  EXPECT_NE(duplicate.find("UNIQUE"), std::string::npos) << duplicate;
  // The refused duplicate left no row behind, and the blank in front of Asha's name puts it before
  // "Ravi".
  EXPECT_EQ(names(callCommand("customers.getAll")), (std::vector<std::string>{" Asha ", "Ravi"}));
}

TEST_F(CustomersTest, FindOrCreateByPhone) {
  long long id = add("Asha", "9876543210", {{"dob", "1990-04-01"}});
  // A known phone wins over the other arguments: the name "Someone Else" and the empty dob must
  // leave the stored row as it was.
  Json found = callCommand("customers.findOrCreate",
                           {{"phone", " 9876543210"}, {"name", "Someone Else"}, {"dob", ""}});
  EXPECT_EQ(found, row(id));

  // A name of blanks counts as none once trimmed, and the lookup after it shows that the refusal
  // came before the insert.
  EXPECT_EQ(callError("customers.findOrCreate", {{"phone", "9000000002"}, {"name", "   "}}),
            "Customer name is required for new registration");
  EXPECT_EQ(callCommand("customers.getByPhone", {{"phone", "9000000002"}}), nullptr);

  Json created =
      callCommand("customers.findOrCreate",
                  {{"phone", " 9000000002 "}, {"name", " Meena "}, {"dob", "2000-01-31"}});
  // Unlike customers.create, which keeps " Asha " as given, this path trims name and phone. The
  // points and the tier are not part of its insert and come from the table's defaults.
  EXPECT_EQ(created["name"], "Meena");
  EXPECT_EQ(created["phone"], "9000000002");
  EXPECT_EQ(created["dob"], "2000-01-31");
  EXPECT_EQ(created["loyalty_points"], 0);
  EXPECT_EQ(created["loyalty_tier"], "Bronze");
}

TEST_F(CustomersTest, UpdateWritesOnlyTheAcceptedColumns) {
  long long id = add("Asha", "9876543210", {{"city", "Mysuru"}});
  // One minute later than the creation, so updated_at can be told apart from created_at.
  platform.clockMs += 60'000;
  // Mixes accepted and ignored keys. The phone given as a number must be stored as the text
  // "9876543211" and the null city as '', while segment, loyalty_points and created_at are to have
  // no effect.
  callCommand("customers.update", {{"id", id},
                                   {"fields",
                                    {{"name", "Asha K"},
                                     {"city", nullptr},
                                     {"phone", 9876543211LL},
                                     {"segment", "VIP"},
                                     {"loyalty_points", 500},
                                     {"created_at", "2000-01-01 00:00:00"}}}});
  Json stored = row(id);
  EXPECT_EQ(stored["name"], "Asha K");
  EXPECT_EQ(stored["city"], "");
  EXPECT_EQ(stored["phone"], "9876543211");
  EXPECT_EQ(stored["segment"], "New");
  EXPECT_EQ(stored["loyalty_points"], 0);
  EXPECT_EQ(stored["created_at"], "2026-03-04 20:00:00");
  EXPECT_EQ(stored["updated_at"], "2026-03-04 20:01:00");

  // With no accepted key no statement runs, not even the one that would stamp updated_at, so the
  // answer reports nothing committed.
  EXPECT_EQ(
      callAnswer("customers.update", {{"id", id}, {"fields", {{"segment", "VIP"}}}})["committed"],
      false);
  callCommand("customers.delete", {{"id", id}});
  EXPECT_EQ(callCommand("customers.getAll"), Json::array());
}

TEST_F(CustomersTest, SearchRanksExactNameThenNameStartThenPhoneStart) {
  add("Ravi", "7798000000");      // contains 98 in the phone
  add("Asha", "9812345678");      // phone begins with 98
  add("Gopal 98", "7000000098");  // name contains 98
  add("98 Stores", "7000000001");
  add("98", "7000000002");
  add("Bob", "7000000003");

  // The five matches fall into the ranks 0, 1, 2, 3 and 3. Ravi and Gopal 98 share the last one,
  // as a match inside the phone counts no more than one inside the name, and they stay in the
  // order in which the query found them.
  EXPECT_EQ(names(callCommand("customers.search", {{"text", "98"}})),
            (std::vector<std::string>{"98", "98 Stores", "Asha", "Ravi", "Gopal 98"}));
  EXPECT_EQ(names(callCommand("customers.search", {{"text", "bo"}})),
            (std::vector<std::string>{"Bob"}));  // the match ignores case; the ranks do not
  // "_" stands for any one character, so "B_b" matches Bob although his name does not contain that
  // text.
  EXPECT_EQ(names(callCommand("customers.search", {{"text", "B_b"}})),
            (std::vector<std::string>{"Bob"}));

  // Brings the table to sixteen customers, enough to exceed the limit of ten.
  for (int i = 0; i < 10; ++i) add("Zed " + std::to_string(i), "80000000" + std::to_string(10 + i));
  // Digits sort before letters, so the two names starting with 98 lead, and the cut falls after
  // the fourth Zed.
  const std::vector<std::string> firstTen = {"98",   "98 Stores", "Asha",  "Bob",   "Gopal 98",
                                             "Ravi", "Zed 0",     "Zed 1", "Zed 2", "Zed 3"};
  EXPECT_EQ(names(callCommand("customers.search", {{"text", "   "}})), firstTen);
  EXPECT_EQ(names(callCommand("customers.search", {{"text", ""}})), firstTen);
  // "%" matches all sixteen and is cut to ten, while "Zed" matches exactly ten and loses none.
  EXPECT_EQ(callCommand("customers.search", {{"text", "%"}}).size(), 10u);
  EXPECT_EQ(callCommand("customers.search", {{"text", "Zed"}}).size(), 10u);
}

// Either condition is enough: Platinum gets in with nothing spent and Silver at exactly 15000,
// while 14999 stays out. The order goes by spend alone, so the Platinum customer comes last.
TEST_F(CustomersTest, VipCustomersArePlatinumOrBigSpenders) {
  const struct {
    const char* name;
    const char* tier;
    double spent;
  } customers[] = {{"Gold short", "Gold", 14999},
                   {"Platinum none", "Platinum", 0},
                   {"Silver big", "Silver", 15000},
                   {"Bronze huge", "Bronze", 90000}};
  int phone = 0;
  for (const auto& c : customers) {
    long long id = add(c.name, "900000000" + std::to_string(phone++), {{"loyalty_tier", c.tier}});
    // A new customer has no field for the spend, so it is written straight to the table.
    getDatabase().execute("UPDATE customers SET total_spent = ? WHERE id = ?",
                          Json::array({c.spent, id}));
  }
  EXPECT_EQ(names(callCommand("customers.getVip")),
            (std::vector<std::string>{"Bronze huge", "Silver big", "Platinum none"}));
}

// segmentFor depends on nothing but its arguments, so this test needs neither the fixture nor a
// database.
TEST(CustomerSegments, ScoreOfRecencyFrequencyAndSpend) {
  // Most cases sit on a limit or right beside it. One bill without spend scores 2 + 1 + 1 = 4 at
  // 180 days and is At-Risk; a day later it scores 3 and is Lapsed.
  const struct {
    long long days;
    long long bills;
    double spend;
    std::string_view segment;
  } cases[] = {
      {10, 3, 12000, "Regular"},    // 4 + 1 + 3
      {200, 25, 60000, "Regular"},  // 1 + 4 + 4, not Lapsed
      {100, 2, 500, "At-Risk"},     // 2 + 1 + 1
      {60, 1, 200, "New"},          // 3 + 1 + 1
      {30, 19, 10000, "VIP"},       // 4 + 3 + 3: thirty days still scores 4
      {31, 19, 10000, "Regular"},   // 3 + 3 + 3
      {90, 10, 10000, "Regular"},   // 3 + 3 + 3 = 9
      {91, 1, 0, "At-Risk"},       {180, 1, 0, "At-Risk"},
      {181, 1, 0, "Lapsed"},       {181, 19, 49999.99, "Regular"},  // 1 + 3 + 3 = 7
      {181, 9, 9999.99, "Lapsed"},                                  // 1 + 2 + 2 = 5
      {0, 5, 3000, "Regular"},                                      // 4 + 2 + 2 = 8
      {0, 4, 2999.99, "New"},                                       // 4 + 1 + 1 = 6
      {0, 20, 50000, "VIP"},                                        // 12
      {999, 1, 0, "Lapsed"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(segmentFor(c.days, c.bills, c.spend), c.segment)
        << c.days << " days, " << c.bills << " bills, " << c.spend;
}

TEST_F(CustomersTest, RecomputeSetsSegmentSpendAndLastVisitFromNonVoidBills) {
  long long regular = add("Regular", "9000000001");
  long long lapsedLooking = add("Old but loyal", "9000000002");
  long long atRisk = add("At risk", "9000000003");
  long long quiet = add("Quiet", "9000000004");
  long long voided = add("Voided", "9000000005");
  long long vip = add("Vip", "9000000006");
  long long untimed = add("Untimed", "9000000007");
  bills(regular, 3, 12000, 10);
  bills(lapsedLooking, 25, 60000, 200);
  bills(atRisk, 2, 500, 100);
  bills(quiet, 1, 200, 60);
  bills(voided, 1, 900, 1, "VOID");
  bills(vip, 20, 50000, 30);
  // Newer than the customer's other bills, but void: were it counted, the spend would be 57000 and
  // the last visit 3 days ago.
  bills(vip, 1, 7000, 3, "VOID");
  // A bill without a time still counts towards number and spend. With no date its age is taken as
  // 999 days, so the score is 1 + 1 + 1 = 3 and the customer Lapsed.
  getDatabase().execute(
      "INSERT INTO bills (bill_number, customer_id, net_amount, created_at) "
      "VALUES ('BILL-X', ?, 100, NULL)",
      Json::array({untimed}));
  // Gives all customers old values beforehand. Visit count, points and tier must survive the
  // recompute, while the 900 and the old last visit must give way, even for the customer whose
  // single bill is void.
  getDatabase().execute(
      "UPDATE customers SET visit_count = 4, loyalty_points = 40, loyalty_tier = 'Gold', "
      "total_spent = 900, last_visit = '2026-03-03 10:00:00'");
  // One second more makes the new updated_at visible and changes no age: a bill of 30 days and one
  // second still counts as 30 days and scores 4.
  platform.clockMs += 1000;

  Json answer = callAnswer("customers.recomputeSegments");
  EXPECT_EQ(answer["committed"], true);

  const struct {
    long long id;
    std::string segment;
    double spent;
    Json lastVisit;
  } expected[] = {
      {regular, "Regular", 12000, "2026-02-22 20:00:00"},
      {lapsedLooking, "Regular", 60000, "2025-08-16 20:00:00"},
      {atRisk, "At-Risk", 500, "2025-11-24 20:00:00"},
      {quiet, "New", 200, "2026-01-03 20:00:00"},
      {voided, "New", 0, ""},
      {vip, "VIP", 50000, "2026-02-02 20:00:00"},
      {untimed, "Lapsed", 100, nullptr},
  };
  for (const auto& e : expected) {
    Json stored = row(e.id);
    SCOPED_TRACE(stored["name"].get<std::string>());
    EXPECT_EQ(stored["segment"], e.segment);
    EXPECT_DOUBLE_EQ(stored["total_spent"].get<double>(), e.spent);
    // Two kinds of missing date are kept apart: '' where no bill counts, null where the bills that
    // count carry no time.
    EXPECT_EQ(stored["last_visit"], e.lastVisit);
    EXPECT_EQ(stored["updated_at"], "2026-03-04 20:00:01");
    EXPECT_EQ(stored["visit_count"], 4);
    EXPECT_EQ(stored["loyalty_points"], 40);
    EXPECT_EQ(stored["loyalty_tier"], "Gold");
  }
}

TEST_F(CustomersTest, RecomputeOverNoCustomersWritesNothingAndAFailureWritesNothing) {
  // Without customers the recompute returns before it reads the bills, so there is no change to
  // commit.
  EXPECT_EQ(callAnswer("customers.recomputeSegments")["committed"], false);

  long long id = add("Asha", "9876543210");
  bills(id, 1, 500, 5);
  // Breaks the query over the bills, which runs before the first update, so the customer's spend
  // stays 0 instead of becoming 500.
  getDatabase().execute("ALTER TABLE bills RENAME COLUMN net_amount TO amount");
  EXPECT_EQ(callError("customers.recomputeSegments"), "no such column: net_amount");
  EXPECT_EQ(row(id)["total_spent"], 0);
}

}  // namespace
}  // namespace tw
