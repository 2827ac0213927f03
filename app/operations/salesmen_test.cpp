// The sales team through the commands the page calls.
#include "app/operations/salesmen.hpp"

#include <vector>

#include "app/core/time_text.hpp"
#include "app/test_support.hpp"

namespace tw {
namespace {

using test::callCommand;
using test::callError;

// Each test starts from a fresh database holding one product, the soap that sell() bills. The zone
// is a member, so it is set before SetUp runs and holds until the test object goes away.
class SalesmenTest : public test::CoreTest {
 protected:
  // The days of this fixture are India's, whatever the machine's zone.
  test::ScopedTimeZone india{"IST-5:30"};

  void SetUp() override {
    CoreTest::SetUp();
    createFreshDatabase();
    soap = db().queryOne(
                   "INSERT INTO products (name, selling_price, stock_quantity) "
                   "VALUES ('Soap', 100, 50) RETURNING id")
               ->at("id");
  }
  Json soap;
  static const Database& db() { return getDatabase(); }
  // Returns the highest id, which is the new row as long as ids grow and nothing else is inserted
  // in between.
  static long long add(Json fields) {
    callCommand("salesmen.add", {{"fields", std::move(fields)}});
    return db().queryOne("SELECT MAX(id) AS id FROM salesmen")->at("id").get<long long>();
  }
  // The id must exist, because the query result is dereferenced without a test.
  static Json row(long long id) {
    return *db().queryOne("SELECT * FROM salesmen WHERE id = ?", Json::array({id}));
  }
  // The clock is set first because the bill takes its creation time from it, and it stays there
  // until the next change. One soap at 100 with 18 % GST makes a net amount of 118, the figure
  // behind the sums expected below.
  void sell(const char* utc, Json salesman, double pct) {
    platform.clockMs = *parseUtcText(utc);
    callCommand("bills.create", {{"lines",
                                  {{{"product_id", soap},
                                    {"product_name", "Soap"},
                                    {"quantity", 1},
                                    {"mrp", 100},
                                    {"selling_price", 100},
                                    {"gst_rate", 18}}}},
                                 {"paymentMode", "CASH"},
                                 {"salesmanId", salesman["id"]},
                                 {"salesmanName", salesman["name"]},
                                 {"commissionPct", pct}});
  }
};

TEST_F(SalesmenTest, AddStoresTheFieldsAndGivesARandomFourDigitPin) {
  long long ravi = add({{"name", "  Ravi "},
                        {"phone", "9876543210"},
                        {"base_salary", 12000},
                        {"default_commission_pct", 2.5},
                        {"weekly_allocation_pct", 4}});
  Json stored = row(ravi);
  // The blanks around the name must survive: nothing on the way to the table trims it.
  EXPECT_EQ(stored["name"], "  Ravi ");
  EXPECT_EQ(stored["phone"], "9876543210");
  EXPECT_EQ(stored["base_salary"], 12000);
  EXPECT_EQ(stored["default_commission_pct"], 2.5);
  EXPECT_EQ(stored["weekly_allocation_pct"], 4);
  // A percentage left out is stored as 0. The INSERT does not name is_active, so its 1 comes from
  // the table itself.
  EXPECT_EQ(stored["daily_allocation_pct"], 0);
  EXPECT_EQ(stored["is_active"], 1);
  // One random PIN would prove little. If leading zeros were possible at one in ten, about five of
  // these fifty would show one.
  for (int i = 0; i < 50; ++i) {
    std::string pin = row(add({{"name", "P"}}))["pin"];
    ASSERT_EQ(pin.size(), 4u) << pin;
    EXPECT_NE(pin[0], '0');
    EXPECT_EQ(pin.find_first_not_of("0123456789"), std::string::npos) << pin;
  }
  EXPECT_EQ(row(add({{"name", "Q"}, {"pin", "1234"}}))["pin"], "1234");
  EXPECT_EQ(callError("salesmen.add", {{"fields", {{"phone", "1"}}}}),
            "Invalid arguments for salesmen.add: fields.name is missing");
}

TEST_F(SalesmenTest, UpdateSetsOnlySalesmanColumnsAndDeactivateHidesFromTheRoster) {
  long long ravi = add({{"name", "Ravi"}, {"daily_allocation_pct", 3}});
  long long asha = add({{"name", "Asha"}});
  // created_at is a real column but not an updatable one, so it must keep its value, as must
  // daily_allocation_pct, which is not sent.
  callCommand("salesmen.update",
              {{"id", ravi},
               {"fields", {{"phone", "99"}, {"default_commission_pct", 5}, {"created_at", "x"}}}});
  Json stored = row(ravi);
  EXPECT_EQ(stored["phone"], "99");
  EXPECT_EQ(stored["default_commission_pct"], 5);
  EXPECT_EQ(stored["daily_allocation_pct"], 3);
  EXPECT_NE(stored["created_at"], "x");
  // With no updatable key at all, the call must leave the whole row as it was.
  callCommand("salesmen.update", {{"id", ravi}, {"fields", {{"unknown", 1}}}});
  EXPECT_EQ(row(ravi), stored);

  // Ravi was added first, so Asha in front shows that the name decides the order, not the id.
  Json names = Json::array();
  for (const auto& s : callCommand("salesmen.getActive")) names.push_back(s["name"]);
  EXPECT_EQ(names, Json::array({"Asha", "Ravi"}));
  callCommand("salesmen.deactivate", {{"id", asha}});
  ASSERT_EQ(callCommand("salesmen.getActive").size(), 1u);
  // The row itself is still there after she has left both lists.
  EXPECT_EQ(row(asha)["is_active"], 0);
  EXPECT_EQ(callCommand("salesmen.getTodayPerformance").size(), 1u);
}

// IST: 00:30 local on 5 March is 19:00 UTC on the 4th; five hours west of UTC it is 14:00 on
// the 4th.
TEST_F(SalesmenTest, TodayFiguresCountTheLocalDayWithVoidBills) {
  Json ravi = row(add({{"name", "Ravi"}}));
  Json asha = row(add({{"name", "Asha"}}));
  Json idle = row(add({{"name", "Idle"}}));
  sell("2026-03-04 18:29:00", ravi, 10);  // 23:59 on the 4th: another day
  sell("2026-03-04 19:00:00", ravi, 10);  // 00:30 on the 5th
  sell("2026-03-05 10:00:00", ravi, 5);
  // The highest id is the bill just sold, the one at 5 %. Though void, it must still count in
  // sales, number of bills and commission.
  callCommand("bills.void",
              {{"billId", db().queryOne("SELECT MAX(id) AS id FROM bills")->at("id")}});
  sell("2026-03-05 11:00:00", asha, 2);
  // The report takes its day from the clock when it is called. This is 17:30 local on the 5th,
  // after the last sale.
  platform.clockMs = *parseUtcText("2026-03-05 12:00:00");

  struct Expected {
    const char* name;
    double sales;
    long long bills;
    double commission;
  };
  // Rows are compared by position, so the sort order is tested along with the figures. A wrong row
  // count leaves the lambda before the loop can index past the end.
  const auto expectFigures = [&](const std::vector<Expected>& expected) {
    Json figures = callCommand("salesmen.getTodayPerformance");
    ASSERT_EQ(figures.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      SCOPED_TRACE(expected[i].name);
      EXPECT_EQ(figures[i]["name"], expected[i].name);
      EXPECT_DOUBLE_EQ(figures[i]["today_sales"].get<double>(), expected[i].sales);
      EXPECT_EQ(figures[i]["today_bills"], expected[i].bills);
      EXPECT_DOUBLE_EQ(figures[i]["today_commission"].get<double>(), expected[i].commission);
    }
    // Idle has no sales in either zone and so comes last both times.
    EXPECT_EQ(figures[2]["id"], idle["id"]);
  };
  // Without the 23:59 bill, Ravi has two of 118, which makes 236 with a commission of 11.8 + 5.9.
  expectFigures(
      {{"Ravi", 236, 2, 118 * 0.10 + 118 * 0.05}, {"Asha", 118, 1, 118 * 0.02}, {"Idle", 0, 0, 0}});
  {
    SCOPED_TRACE("west of UTC");
    test::ScopedTimeZone west("<-05>5");  // 07:00 on the 5th: Ravi's evening bills are the 4th's
    // Only Ravi's 10:00 UTC bill, 05:00 here, remains on the 5th. He then ties with Asha at 118
    // and the name puts her first.
    expectFigures({{"Asha", 118, 1, 118 * 0.02}, {"Ravi", 118, 1, 118 * 0.05}, {"Idle", 0, 0, 0}});
  }
}

}  // namespace
}  // namespace tw
