// Both rules of dead stock, on products and bills placed around the fixed clock (in India,
// 2026-03-05 01:30; the tab's window opens at the local start of 2026-02-03).
#include "app/catalogue/dead_stock.hpp"

#include <map>
#include <set>

#include "app/test_support.hpp"

namespace tw {
namespace {

using test::callCommand;

// Gives each test a new database and small helpers to place products and bills in time; the
// results are read back through the commands.
class DeadStockTest : public test::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    createFreshDatabase();
    // The product table starts empty, so the expected sets name just what a test adds.
    getDatabase().execute("DELETE FROM products");
  }
  // Times are given as UTC text, the same form the queries compare with; the returned id links the
  // product to its bills.
  static long long product(const std::string& name, long long stock, const std::string& created) {
    return getDatabase()
        .queryAll(
            "INSERT INTO products (name, stock_quantity, mrp, purchase_price, created_at) "
            "VALUES (?, ?, 20, 10, ?) RETURNING id",
            Json::array({name, stock, created}))
        .at(0)
        .at("id")
        .get<long long>();
  }
  // A bill holding the product, created at the given UTC time.
  static void sold(long long productId, const std::string& createdUtc,
                   const char* status = "COMPLETED") {
    // The counter lives on between calls and tests in one run, so bill numbers do not repeat.
    static int number = 0;
    long long bill = getDatabase()
                         .queryAll(
                             "INSERT INTO bills (bill_number, status, created_at) VALUES (?, ?, ?) "
                             "RETURNING id",
                             Json::array({"B" + std::to_string(++number), status, createdUtc}))
                         .at(0)
                         .at("id")
                         .get<long long>();
    // The line stores the product id, which is what both queries join or match on.
    getDatabase().execute(
        "INSERT INTO bill_items (bill_id, product_id, product_name, total) VALUES (?, ?, 'x', 1)",
        Json::array({bill, productId}));
  }
  // A map sorts by name and so loses the report's order, which the last part of the report test
  // checks on the raw rows.
  static std::map<std::string, long long> idleDays(long long minDays) {
    std::map<std::string, long long> out;
    for (const Json& row : callCommand("deadStock.report", {{"minDays", minDays}}))
      out[row["name"].get<std::string>()] = row["days_idle"].get<long long>();
    return out;
  }
  static std::set<std::string> tab() {
    std::set<std::string> out;
    for (const Json& row : callCommand("deadStock.get")) out.insert(row["name"].get<std::string>());
    return out;
  }
};

TEST_F(DeadStockTest, TheTabListsProductsInStockWithoutABillSinceTheLocalDay30DaysAgo) {
  // In this POSIX form the minus sign means east of Greenwich, so local time is UTC plus 5:30.
  test::ScopedTimeZone india("IST-5:30");
  // Stock of 0 and below is left out, however long the product has been idle.
  product("Empty shelf", 0, "2025-01-01 00:00:00");
  product("Owed", -2, "2025-01-01 00:00:00");
  long long justInside = product("Sold at the window's start", 4, "2025-01-01 00:00:00");
  long long justOutside = product("Sold just before it", 4, "2025-01-01 00:00:00");
  long long voided = product("Sold on a void bill", 4, "2025-01-01 00:00:00");
  // Listed although it is new, since this rule looks at bills and ignores the creation date.
  product("Added ten days ago", 4, "2026-02-22 10:00:00");
  // Both sales fall on 2 February in UTC, so they are told apart just by the conversion to local
  // days.
  sold(justInside, "2026-02-02 18:40:00");   // 00:10 on 3 February in India
  sold(justOutside, "2026-02-02 18:20:00");  // 23:50 on 2 February in India
  sold(voided, "2026-03-01 10:00:00", "VOID");

  // The voided bill still counts as a sale, so its product is missing here.
  EXPECT_EQ(tab(), (std::set<std::string>{"Sold just before it", "Added ten days ago"}));
}

TEST_F(DeadStockTest, TheReportCountsWholeIdleDaysSinceTheLastBillOrCreation) {
  long long recentVoid = product("Void sale last week", 3, "2025-01-01 00:00:00");
  long long monthAgo = product("Sold 31 days ago", 3, "2025-01-01 00:00:00");
  product("Never sold, 95 days", 3, "2025-11-29 20:00:00");
  product("Never sold, 10 days", 3, "2026-02-22 20:00:00");
  product("Never sold, out of stock", 0, "2025-01-01 00:00:00");
  sold(recentVoid, "2026-02-26 20:00:00", "VOID");
  // An older bill that must not count: measured from it the product would be idle for 93 days and
  // would show up at 60 and 90.
  sold(monthAgo, "2025-12-01 20:00:00");
  sold(monthAgo, "2026-02-01 21:00:00");  // 30 days 23 hours before now

  using Days = std::map<std::string, long long>;
  // The product sold 30 days 23 hours ago counts 30 whole days and just meets the limit.
  EXPECT_EQ(idleDays(30), (Days{{"Sold 31 days ago", 30}, {"Never sold, 95 days", 95}}));
  EXPECT_EQ(idleDays(60), (Days{{"Never sold, 95 days", 95}}));
  EXPECT_EQ(idleDays(90), (Days{{"Never sold, 95 days", 95}}));

  // Without minDays the command uses 30, so the same two products come back.
  Json rows = callCommand("deadStock.report", Json::object());
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]["name"], "Never sold, 95 days");  // most idle first
  // A product without a bill reports null here, while its idle days count from its creation.
  EXPECT_EQ(rows[0]["last_sold_date"], nullptr);
  EXPECT_EQ(rows[1]["last_sold_date"], "2026-02-01 21:00:00");
  EXPECT_EQ(rows[1]["mrp"], 20.0);
  EXPECT_EQ(rows[1]["stock_quantity"], 3);
}

}  // namespace
}  // namespace tw
