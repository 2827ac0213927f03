/*
 * Tests the sales reads against a small fixture whose amounts can be worked out by hand. SetUp
 * makes the bills through the bills.create command while moving the test clock, so stored times
 * lie a minute either side of local midnight. The tests then read through callCommand, or directly
 * for the day edges, and compare whole JSON results, which checks row order and absent rows too.
 * The clock is shared state: sell() leaves it at the sale's time, so it must be set again before a
 * read that depends on today. The last test stands apart from the fixture and sets up its own
 * platform and database.
 */
#include "app/billing/sales.hpp"

#include "app/core/time_text.hpp"
#include "app/test_support.hpp"

namespace tw {
namespace {

using test::callCommand;

// The dereference needs a text that parses, which the literals here do.
double utcMs(const char* text) { return *parseUtcText(text); }
// Writes a double as JSON text that parses back to the same double, for expected values with no
// short decimal form.
std::string jsonNumber(double value) { return Json(value).dump(); }

// One small shop in India: five bills around 5 March 2026, one of them void.
class SalesTest : public test::DatabaseTest {
 protected:
  // The days of this fixture are India's, whatever the machine's zone.
  test::ScopedTimeZone india{"IST-5:30"};

  // The base class goes first, since it is what db() needs. The order of the sales matters as
  // well: it sets ids and bill numbers, while the clock sets the times, so the fourth sale is the
  // earliest bill and a list sorted by id would fail.
  void SetUp() override {
    DatabaseTest::SetUp();
    // The profitability test compares the complete list, so only the three products below may be
    // there.
    db().execute("DELETE FROM products");
    soap = insert(
        "INSERT INTO products (name, category, purchase_price, selling_price) "
        "VALUES ('Soap', 'Bath', 30, 100) RETURNING id");
    rice = insert(
        "INSERT INTO products (name, category, purchase_price, selling_price) "
        "VALUES ('Rice', 'Grocery', 250, 500) RETURNING id");
    // No selling_price, so the read has to fall back to selling_price_1, here 7.
    unsold = insert(
        "INSERT INTO products (name, selling_price, selling_price_1) "
        "VALUES ('Unsold', NULL, 7) RETURNING id");
    ravi = insert("INSERT INTO salesmen (name) VALUES ('Ravi') RETURNING id");
    asha = insert("INSERT INTO customers (name, phone) VALUES ('Asha', '1') RETURNING id");
    // A second customer called Asha, to tell matching by id from matching by name.
    namesake = insert("INSERT INTO customers (name, phone) VALUES ('Asha', '2') RETURNING id");
    // Her 100 points cover the 40 redeemed below; a sale that redeems more than the customer has
    // is refused.
    meena = insert(
        "INSERT INTO customers (name, phone, loyalty_points) VALUES ('Meena', '3', 100) RETURNING "
        "id");

    // 00:00 and 23:59 local on 5 March are 18:30 on the 4th and 18:29 on the 5th in UTC.
    firstOfDay =
        sell("2026-03-04 18:30:00", soap, 2, 100, 18,
             {{"salesmanId", ravi}, {"salesmanName", "Ravi"}, {"commissionPct", 10}});  // 236
    // 5 * 100 plus 18% is 590; the 40 points take off 10, so the net is 580. Sold with a salesman,
    // a customer and points, this bill would show in many figures if a read wrongly kept it.
    voided = sell("2026-03-05 06:30:00", soap, 5, 100, 18,
                  {{"salesmanId", ravi},
                   {"salesmanName", "Ravi"},
                   {"commissionPct", 10},
                   {"customerId", meena},
                   {"customerName", "Meena"},
                   {"pointsRedeemed", 40}});
    // 590 less 40 points at 0.25
    lastOfDay =
        sell("2026-03-05 18:29:00", rice, 1, 500, 5,
             {{"customerId", asha}, {"customerName", "Asha"}, {"couponDiscount", 25}});    // 500
    // 23:59 local on the 4th, without a customer id: a walk-in bill that only carries the name.
    dayBefore = sell("2026-03-04 18:29:00", rice, 1, 500, 5, {{"customerName", "Asha"}});  // 525
    dayAfter = sell("2026-03-05 18:30:00", soap, 1, 100, 18,
                    {{"customerId", namesake}, {"customerName", "Asha"}});  // 118
    // Voided through the command after the sale, so the bill and its lines stay in the database.
    callCommand("bills.void", {{"billId", voided}});
    // Costs change after the sales: the figures use today's price.
    db().execute("UPDATE products SET purchase_price = 40 WHERE id = ?", Json::array({soap}));
    // The rent falls on the 6th, so it must not appear in the figures of the 5th.
    db().execute(
        "INSERT INTO expenses (title, amount, date, expense_date) VALUES "
        "('Tea', 100, '2026-03-05', '2026-03-05'), ('Rent', 900, '2026-03-06', '2026-03-06')");
    // The sales left the clock at the last one's time; the reads without a date need it on the
    // 5th.
    platform.clockMs = utcMs("2026-03-05 08:30:00");  // 14:00 local on the 5th
  }
  // The statement must end in RETURNING id, as the row it gives back is read here.
  static long long insert(const char* sql) { return db().queryOne(sql)->at("id").get<long long>(); }
  // Sells one line at the given UTC time and returns the bill's id. It leaves the clock at that
  // time.
  long long sell(const char* utc, long long product, int qty, double price, double gst,
                 Json extra) {
    platform.clockMs = utcMs(utc);
    Json args = {{"lines",
                  {{{"product_id", product},
                    {"product_name", product == soap ? "Soap" : "Rice"},
                    {"quantity", qty},
                    {"mrp", price},
                    {"selling_price", price},
                    {"gst_rate", gst}}}},
                 {"paymentMode", "CASH"}};
    // Extra arguments are added to the basic ones and replace any of the same name.
    for (const auto& [key, value] : extra.items()) args[key] = value;
    return callCommand("bills.create", args)["bill"]["id"].get<long long>();
  }
  // Keeps the order of the rows, so comparing ids also checks the sorting.
  static std::vector<long long> ids(const Json& bills) {
    std::vector<long long> out;
    for (const auto& bill : bills) out.push_back(bill["id"].get<long long>());
    return out;
  }
  using Ids = std::vector<long long>;
  long long soap = 0, rice = 0, unsold = 0, ravi = 0, asha = 0, namesake = 0, meena = 0;
  long long firstOfDay = 0, voided = 0, lastOfDay = 0, dayBefore = 0, dayAfter = 0;
};

TEST_F(SalesTest, DayFiguresCountVoidBillsOfTheLocalDay) {
  // Empty means the clock's day, and the blanks around the second date must be trimmed; both are 5
  // March.
  for (const char* date : {"", " 2026-03-05 "}) {
    // Sales are 236 + 580 + 500 and units 2 + 5 + 1. The discount is 10 for points and 25 for the
    // coupon, the GST 36 + 90 + 25, and the commission 10% of Ravi's 816. The void bill is in all
    // of them.
    EXPECT_EQ(callCommand("bills.getTodayStats", {{"date", date}}),
              Json::parse(R"({"total_sales": 1316.0, "total_bills": 3, "total_items": 8,
                  "avg_bill": 438.6666666666667, "total_discount": 35.0, "total_gst": 151.0,
                  "total_commission": 81.6, "highest_bill": 580.0})"))
        << date;
  }
  // Revenue is the lines' total before GST: 7 soaps at 100, the void bill's 5 among them.
  EXPECT_EQ(callCommand("bills.getTopProducts"), Json::parse(R"([
      {"product_name": "Soap", "total_qty": 7, "total_revenue": 700.0},
      {"product_name": "Rice", "total_qty": 1, "total_revenue": 500.0}])"));
  // 18:30, 06:30 and 18:29 UTC are 00:00, 12:00 and 23:59 in India.
  EXPECT_EQ(callCommand("bills.getHourlySales", {{"date", "2026-03-05"}}), Json::parse(R"([
      {"hour": 0, "sales": 236.0, "bills": 1}, {"hour": 12, "sales": 580.0, "bills": 1},
      {"hour": 23, "sales": 500.0, "bills": 1}])"));
  // The brackets around Ids{...} keep the macro from splitting it at its commas.
  EXPECT_EQ(ids(callCommand("bills.getBillsByDate", {{"date", "2026-03-05"}})),
            (Ids{lastOfDay, voided, firstOfDay}));
  EXPECT_EQ(ids(callCommand("bills.getBillsByDate", {{"date", "2026-03-04"}})), (Ids{dayBefore}));

  // A day without bills gives zeros, not nulls, while the lists below come back empty.
  EXPECT_EQ(callCommand("bills.getTodayStats", {{"date", "2026-01-01"}}),
            Json::parse(R"({"total_sales": 0, "total_bills": 0, "total_items": 0, "avg_bill": 0,
                "total_discount": 0, "total_gst": 0, "total_commission": 0, "highest_bill": 0})"));
  EXPECT_EQ(callCommand("bills.getTopProducts", {{"date", "2026-01-01"}}), Json::array());
  EXPECT_EQ(callCommand("bills.getHourlySales", {{"date", "2026-01-01"}}), Json::array());
}

TEST_F(SalesTest, SalesTeamAndPeriodFiguresLeaveVoidBillsOut) {
  // Only 236 of Ravi's 816 is left without the void bill, and 10% of it is 23.6.
  EXPECT_EQ(callCommand("bills.getSalesmanPerformance"),
            Json::parse(R"([{"salesman_id": )" + std::to_string(ravi) +
                        R"(, "salesman_name": "Ravi", "total_sales": 236.0,
            "bill_count": 1, "avg_bill": 236.0, "commission_pct": 10.0, "commission_earned": 23.6}])"));
  // The bills of 23:59 and 00:00 local must fall on different days; 236 + 500 makes the 736 of the
  // 5th.
  EXPECT_EQ(
      callCommand("bills.getDailySalesForPeriod", {{"start", "2026-03-04"}, {"end", "2026-03-05"}}),
      Json::parse(R"([{"date": "2026-03-04", "sales": 525.0, "count": 1},
                            {"date": "2026-03-05", "sales": 736.0, "count": 2}])"));
  // Days without bills have no row.
  EXPECT_EQ(
      callCommand("bills.getDailySalesForPeriod", {{"start", "2026-02-20"}, {"end", "2026-03-31"}}),
      Json::parse(R"([{"date": "2026-03-04", "sales": 525.0, "count": 1},
                            {"date": "2026-03-05", "sales": 736.0, "count": 2},
                            {"date": "2026-03-06", "sales": 118.0, "count": 1}])"));
  // 2 soaps at today's 40 and a rice at 250; the void bill's 5 soaps drop out.
  EXPECT_EQ(callCommand("bills.getCOGSForDate", {{"date", "2026-03-05"}}), 330.0);
  // The 330 of the 5th, a rice at 250 on the 4th and a soap at 40 on the 6th.
  EXPECT_EQ(callCommand("bills.getCOGSForPeriod", {{"start", "2026-03-04"}, {"end", "2026-03-06"}}),
            620.0);
  // 736 less 330 is 406, and less the tea's 100 is 306. The GST is 36 + 25.
  Json pnl = callCommand("bills.getPnL", {{"start", "2026-03-05"}, {"end", "2026-03-05"}});
  EXPECT_EQ(pnl, Json::parse(R"({"revenue": 736.0, "gst": 61.0, "bills": 2, "cogs": 330.0,
      "expenses": 100.0, "gross": 406.0, "net": 306.0, "margin": )" +
                             jsonNumber(306.0 / 736 * 100) + "}"));
  // No revenue: the margin must be 0 and not the result of a division by zero.
  EXPECT_EQ(callCommand("bills.getPnL", {{"start", "2026-02-01"}, {"end", "2026-02-28"}}),
            Json::parse(R"({"revenue": 0.0, "gst": 0, "bills": 0, "cogs": 0.0, "expenses": 0.0,
                "gross": 0.0, "net": 0.0, "margin": 0.0})"));
  // One soap sold at a cost of 40, less the rent: a loss shows as a negative net.
  EXPECT_EQ(callCommand("bills.getPnL", {{"start", "2026-03-06"}, {"end", "2026-03-06"}})["net"],
            118.0 - 40 - 900);
}

// The cost of goods follows the catalogue as it is at each read: a price changed between two
// reads shows in the second, and the lines of a product deleted since drop out.
TEST_F(SalesTest, CostOfGoodsReadsTheProductsAsTheyAreNow) {
  // The changes pile up from step to step. After the third, soap has no price and only the rice's
  // 260 counts; after the fourth nothing is left to count.
  struct Step {
    const char* change;
    double cogs;  // of 5 March: 2 soaps and a rice
  } steps[] = {{"", 2 * 40 + 250.0},
               {"UPDATE products SET purchase_price = 260 WHERE name = 'Rice'", 2 * 40 + 260.0},
               {"UPDATE products SET purchase_price = NULL WHERE name = 'Soap'", 260},
               {"DELETE FROM products WHERE name = 'Rice'", 0}};
  // Lets the rice be deleted while its bill lines stay as they are, which is the case under test.
  db().execute("PRAGMA foreign_keys = OFF");
  for (const auto& step : steps) {
    // The first step has no statement and reads the fixture as it stands.
    if (*step.change) db().execute(step.change);
    EXPECT_EQ(callCommand("bills.getCOGSForDate", {{"date", "2026-03-05"}}), step.cogs)
        << step.change;
    // getPnL must give the same cost as the read for the day.
    EXPECT_EQ(callCommand("bills.getPnL", {{"start", "2026-03-05"}, {"end", "2026-03-05"}})["cogs"],
              step.cogs)
        << step.change;
  }
}

TEST_F(SalesTest, PeriodGstIsTheLinesTaxableValueBeforeTheCouponSplitIntoHalves) {
  // The GST was charged on the lines' 700, before the coupon's 25.
  EXPECT_EQ(
      callCommand("bills.getGSTSummaryForPeriod", {{"start", "2026-03-05"}, {"end", "2026-03-05"}}),
      Json::parse(R"({"taxable": 700.0, "gst": 61.0, "cgst": 30.5, "sgst": 30.5, "igst": 0,
                "net": 736.0, "breakdown": [{"gst_rate": 5.0, "taxable": 500.0, "gst": 25.0},
                                            {"gst_rate": 18.0, "taxable": 200.0, "gst": 36.0}]})"));
}

// The unsold product comes last with zeros and its fallback price of 7. Soap leads with 2 units
// although rice brought in more, as the list goes by units.
TEST_F(SalesTest, ProfitabilityListsEveryProductWithItsPeriodSales) {
  EXPECT_EQ(callCommand("bills.getProductProfitability",
                        {{"start", "2026-03-05"}, {"end", "2026-03-05"}}),
            Json::parse(R"([
      {"id": )" + std::to_string(soap) +
                        R"(, "name": "Soap", "category": "Bath", "purchase_price": 40.0,
       "selling_price": 100.0, "units_sold": 2, "revenue": 200.0},
      {"id": )" + std::to_string(rice) +
                        R"(, "name": "Rice", "category": "Grocery", "purchase_price": 250.0,
       "selling_price": 500.0, "units_sold": 1, "revenue": 500.0},
      {"id": )" + std::to_string(unsold) +
                        R"(, "name": "Unsold", "category": "General", "purchase_price": 0.0,
       "selling_price": 7.0, "units_sold": 0, "revenue": 0}])"));
  // A period without bills still lists the products, with no units sold.
  Json outside = callCommand("bills.getProductProfitability",
                             {{"start", "2026-04-01"}, {"end", "2026-04-30"}});
  for (const auto& row : outside) EXPECT_EQ(row["units_sold"], 0) << row;
}

TEST_F(SalesTest, PeriodFiguresTogetherAreTheReadsApart) {
  // A deleted product's lines stay in the GST but leave the cost of goods and the list.
  db().execute("PRAGMA foreign_keys = OFF");
  db().execute("DELETE FROM products WHERE name = 'Rice'");
  // A single day, a month holding all the bills, and a month without any, where empty sums must
  // come out alike on both paths.
  const std::pair<const char*, const char*> periods[] = {
      {"2026-03-05", "2026-03-05"}, {"2026-03-01", "2026-03-31"}, {"2026-04-01", "2026-04-30"}};
  for (const auto& [start, end] : periods) {
    Json period = {{"start", start}, {"end", end}};
    // The expected value is put together from the three single reads, so a difference in how the
    // shared pass counts lines or costs shows here.
    EXPECT_EQ(callCommand("bills.getPeriodFigures", period),
              Json({{"gst", callCommand("bills.getGSTSummaryForPeriod", period)},
                    {"profitability", callCommand("bills.getProductProfitability", period)},
                    {"pnl", callCommand("bills.getPnL", period)}}))
        << start;
  }
}

TEST_F(SalesTest, BillListsAndTheirVoidBillContract) {
  // Newest first by stored time: dayBefore comes last although it was sold after two of the
  // others. The void bill is missing.
  EXPECT_EQ(ids(callCommand("bills.getAllBills")),
            (Ids{dayAfter, lastOfDay, firstOfDay, dayBefore}));
  // Blanks alone count as no search.
  EXPECT_EQ(ids(callCommand("bills.getAllBills", {{"search", "   "}})),
            (Ids{dayAfter, lastOfDay, firstOfDay, dayBefore}));
  // Finds the first bill sold by part of its number.
  EXPECT_EQ(ids(callCommand("bills.getAllBills", {{"search", "0001"}})), (Ids{firstOfDay}));
  // Part of a salesman's name is enough. The void bill is Ravi's too and stays out.
  EXPECT_EQ(ids(callCommand("bills.getAllBills", {{"search", "avi"}})), (Ids{firstOfDay}));
  // The underscore stands for any one character in LIKE, so all four bills that are not void
  // match.
  EXPECT_EQ(ids(callCommand("bills.getAllBills", {{"search", "BILL-0000_"}})).size(), 4u);
  // The namesake's bill is not Asha's; the walk-in bill named Asha is.
  EXPECT_EQ(ids(callCommand("bills.getBillsByCustomerId",
                            {{"customerId", asha}, {"customerName", "Asha"}})),
            (Ids{lastOfDay, dayBefore}));
  // Her only bill is void, and this read keeps void bills.
  EXPECT_EQ(ids(callCommand("bills.getBillsByCustomerId",
                            {{"customerId", meena}, {"customerName", "Meena"}})),
            (Ids{voided}));
  // The full list holds the void bill as well; by time it comes third, which the two checks after
  // it rely on.
  Json all = callCommand("bills.getAllSalesData");
  EXPECT_EQ(ids(all), (Ids{dayAfter, lastOfDay, voided, firstOfDay, dayBefore}));
  EXPECT_EQ(all[2]["total_items"], 5);
  EXPECT_EQ(all[2]["status"], "VOID");
  EXPECT_EQ(callCommand("bills.getBillById", {{"id", voided}})["status"], "VOID");
  // An unknown id gives null, not an error.
  EXPECT_TRUE(callCommand("bills.getBillById", {{"id", 999}}).is_null());
  Json items = callCommand("bills.getBillItems", {{"billId", voided}});
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0]["quantity"], 5);
}

// Seven days before 5 March 2026 is 26 February. The two extra sales lie a minute either side of
// the start of that day, and their GST rate of 0 keeps the amounts at 1000 and 2000.
TEST_F(SalesTest, TheLastSevenDaysAreEightDaysWithOneRowPerDayWithBills) {
  sell("2026-02-25 18:30:00", rice, 2, 500, 0, Json::object());  // 26 Feb 00:00 local: in
  sell("2026-02-25 18:29:00", rice, 4, 500, 0, Json::object());  // 25 Feb 23:59 local: out
  // Both sales moved the clock to February, and the window is counted back from it.
  platform.clockMs = utcMs("2026-03-05 08:30:00");
  // The 5th includes the void bill, as 1316 shows. The 6th is after the clock's day but still
  // listed, since the read has no upper bound.
  EXPECT_EQ(callCommand("bills.getLast7DaysSales"), Json::parse(R"([
      {"date": "2026-02-26", "sales": 1000.0}, {"date": "2026-03-04", "sales": 525.0},
      {"date": "2026-03-05", "sales": 1316.0}, {"date": "2026-03-06", "sales": 118.0}])"));
}

TEST_F(SalesTest, WestOfUtcTheLocalDayStartsLater) {
  // POSIX zone text has its sign reversed: this is five hours behind UTC. The stored times are
  // UTC, so the fixture's bills can be read in the new zone as they are.
  test::ScopedTimeZone zone("<-05>5");
  // 18:30 UTC on the 4th is 13:30 on the 4th there; 18:30 UTC on the 5th is 13:30 on the 5th.
  EXPECT_EQ(ids(callCommand("bills.getBillsByDate", {{"date", "2026-03-04"}})),
            (Ids{firstOfDay, dayBefore}));
  // 06:30 UTC is 01:30 there. The bills of 18:29 and 18:30 UTC, on two days in India, share the
  // hour 13 here: 500 + 118.
  EXPECT_EQ(callCommand("bills.getHourlySales", {{"date", "2026-03-05"}}), Json::parse(R"([
      {"hour": 1, "sales": 580.0, "bills": 1}, {"hour": 13, "sales": 618.0, "bills": 2}])"));
  // One second before midnight there, while the UTC date is already the 5th.
  platform.clockMs = utcMs("2026-03-05 04:59:59");  // still the 4th there
  EXPECT_EQ(callCommand("bills.getTodayStats")["total_bills"], 2);
}

// Checks both edges of 10 April to the second, east and west of UTC: the first second belongs to
// the day, and the one after its last does not.
TEST_F(SalesTest, TheLastSecondOfADayAndTheFirstOfTheNextFallOnTheirOwnDays) {
  struct Case {
    const char* zone;
    const char* lastBefore;  // 23:59:59 local on the 9th
    const char* first;       // 00:00:00 on the 10th
    const char* last;        // 23:59:59 on the 10th
    const char* firstAfter;  // 00:00:00 on the 11th
  };
  const Case cases[] = {
      {"IST-5:30", "2026-04-09 18:29:59", "2026-04-09 18:30:00", "2026-04-10 18:29:59",
       "2026-04-10 18:30:00"},
      {"<-05>5", "2026-04-10 04:59:59", "2026-04-10 05:00:00", "2026-04-11 04:59:59",
       "2026-04-11 05:00:00"},
  };
  for (const Case& c : cases) {
    test::ScopedTimeZone zone(c.zone);
    // Lines go before the bills they belong to, so a foreign key between them cannot stop the
    // delete.
    db().execute("DELETE FROM bill_items");
    db().execute("DELETE FROM reward_transactions");
    db().execute("DELETE FROM bills");
    // The time doubles as the bill number, which keeps the numbers distinct. A net amount of 1
    // makes a day's sales equal its count.
    for (const char* utc : {c.lastBefore, c.first, c.last, c.firstAfter})
      db().execute("INSERT INTO bills (bill_number, net_amount, created_at) VALUES (?, 1, ?)",
                   Json::array({utc, utc}));
    Json day = getBillsByDate(db(), "2026-04-10");
    ASSERT_EQ(day.size(), 2u) << c.zone;
    // Newest first, so the day's last second leads.
    EXPECT_EQ(day[0]["created_at"], c.last) << c.zone;
    EXPECT_EQ(day[1]["created_at"], c.first) << c.zone;
    // The walk through the days must step on exactly at the bounds, or the counts 1, 2, 1 would
    // shift.
    EXPECT_EQ(getDailySalesForPeriod(db(), "2026-04-09", "2026-04-11"), Json::parse(R"([
        {"date": "2026-04-09", "sales": 1.0, "count": 1},
        {"date": "2026-04-10", "sales": 2.0, "count": 2},
        {"date": "2026-04-11", "sales": 1.0, "count": 1}])"))
        << c.zone;
  }
}

// Asha's 100 and 50 add up whatever the case of the type, her earned points are left out, and the
// namesake's 400 stay in a row of their own.
TEST_F(SalesTest, RedeemersAndCustomerTags) {
  db().execute(
      "INSERT INTO reward_transactions (customer_id, type, points) VALUES "
      "(?1, 'REDEEM', -100), (?1, 'redeem', -50), (?2, 'REDEEM', -400), (?1, 'EARN', 999)",
      Json::array({asha, namesake}));
  // Meena's redemption stays counted after its bill was voided.
  EXPECT_EQ(callCommand("bills.getLoyaltyTopRedeemers"), Json::parse(R"([
      {"name": "Asha", "points": 400, "count": 1}, {"name": "Asha", "points": 150, "count": 2},
      {"name": "Meena", "points": 40, "count": 1}])"));
  // Asha's non-void bills (both customers and the walk-in named Asha) form one group: three
  // bills, the newest within the day, so Regular. Meena's only bill is void: no tag.
  EXPECT_EQ(callCommand("bills.getRFMTagCounts"), Json::parse(R"j([
      {"name": "Regular (Consistent)", "value": 1, "color": "var(--accent)"}])j"));
  // About 65 days after the newest bill, past the limit of 60.
  platform.clockMs = utcMs("2026-05-10 00:00:00");
  EXPECT_EQ(callCommand("bills.getRFMTagCounts")[0]["name"], "At Risk (Inactive)");
  // About 35 days after it: three bills, but too old for Regular and not past 60, so the tag falls
  // to New.
  platform.clockMs = utcMs("2026-04-10 00:00:00");
  EXPECT_EQ(callCommand("bills.getRFMTagCounts")[0]["name"], "New Signups");
}

// Periods that end past January 2038, where a 32-bit time_t ends: each holds its bills.
TEST(SalesPeriods, PeriodsEndingPast2038HoldTheirBills) {
  // Without the fixture, the platform, zone and database are set up here, and the platform comes
  // before the database.
  NativePlatform platform{test::kFixedNowMs};
  setPlatform(&platform);
  test::ScopedTimeZone india{"IST-5:30"};
  createNewDatabase();
  // The amounts use different decimal places, so a sum shows which bills it holds: 123 is B1, B2
  // and B3 without B4.
  getDatabase().execute(
      "INSERT INTO bills (bill_number, net_amount, created_at) VALUES "
      "('B1', 100, '2030-06-01 06:00:00'), ('B2', 20, '2037-12-31 10:00:00'), "
      "('B3', 3, '2038-01-19 18:00:00'), ('B4', 4000, '2099-12-31 12:00:00')");
  // A signed 32-bit time ends at 03:14:07 UTC on 19 January 2038. B3 lies after that, at 23:30
  // local on the same day, so the second period must still hold it.
  struct Case {
    const char* end;
    double revenue;
  } cases[] = {{"2037-12-31", 120}, {"2038-01-19", 123}, {"2099-12-31", 4123}};
  for (const auto& c : cases) {
    Json pnl = callCommand("bills.getPnL", {{"start", "2020-01-01"}, {"end", c.end}});
    EXPECT_EQ(pnl["revenue"], c.revenue) << c.end;
  }
  // 30 February is refused with an error and not rolled over into March.
  EXPECT_EQ(test::callError("bills.getPnL", {{"start", "2020-01-01"}, {"end", "2038-02-30"}}),
            "Invalid date: 2038-02-30");
  // The database closes while the platform is still set; then the pointer is cleared, before the
  // local object it points to goes out of scope.
  closeDatabase();
  setPlatform(nullptr);
}

}  // namespace
}  // namespace tw
