/*
 * Generates the demonstration store in the test database and checks its rows with SQL: sizes,
 * repeatability, bills against their lines, stock and points against the bills, and the rollback
 * on failure. One test hands the store to the bill audit and looks at the kinds it flags. The
 * clock is the same throughout, so only the seed changes the result. Every generation wipes the
 * last one first, which is why a test can generate repeatedly and count whole tables.
 */
#include "app/settings/demo_store.hpp"

#include <cmath>
#include <map>
#include <set>

#include "app/reports/audit.hpp"
#include "app/test_support.hpp"

namespace tw {
namespace {

class DemoStoreTest : public test::DatabaseTest {
 protected:
  static DemoStoreSummary generate(std::uint64_t seed = 42) {
    return generateDemoStore(db(), seed, test::kFixedNowMs);
  }
  // The query must name its result n and give a row, since the answer is dereferenced directly;
  // COUNT(*) gives one even over an empty table.
  static long long count(const std::string& sql) {
    return db().queryOne(sql)->at("n").get<long long>();
  }
  // Whole rows, ordered by id because SQL promises no order otherwise, so two snapshots are equal
  // only when each column of each row is.
  static Json everything() {
    Json all;
    for (const char* table : {"suppliers", "products", "salesmen", "customers", "bills",
                              "bill_items", "reward_transactions", "audit_log", "expenses"})
      all[table] = db().queryAll(std::string("SELECT * FROM ") + table + " ORDER BY id");
    return all;
  }
};

TEST_F(DemoStoreTest, HasTheStoreSizesAndCountsWhatItInserted) {
  for (std::uint64_t seed : {1, 2, 3, 4, 5, 6}) {
    SCOPED_TRACE(seed);
    const DemoStoreSummary s = generate(seed);
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM bills WHERE payment_mode = 'CASH' AND "
                    "cash_received < net_amount"),
              0);
    EXPECT_EQ(s.suppliers, 15);
    EXPECT_GE(s.products, 180);
    EXPECT_LE(s.products, 260);
    EXPECT_GE(s.salesmen, 10);
    EXPECT_LE(s.salesmen, 20);
    EXPECT_GE(s.customers, 100);
    EXPECT_LE(s.customers, 200);
    EXPECT_GT(s.bills, 300);
    EXPECT_LE(s.bills, 560);
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM suppliers"), s.suppliers);
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM products"), s.products);
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM salesmen"), s.salesmen);
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM customers"), s.customers);
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM bill_items"), s.billItems);
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM bills WHERE status = 'VOID'"), s.voidedBills);
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM expenses"), s.expenses);
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM audit_log WHERE action = 'CREATE_BILL'"), s.bills);
    // Numbered from BILL-00001 without gaps, whatever entries made no bill.
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM bills WHERE bill_number = 'BILL-' || "
                    "printf('%05d', id) AND id BETWEEN 1 AND " +
                    std::to_string(s.bills) + ""),
              s.bills);
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM bills WHERE customer_id IS NULL AND "
                    "customer_name != 'Walk-in Customer'"),
              0);
  }
}

// The expected values are 29AAAAA, 1000 plus the id, A1Z and the id's last digit. Ids 10 and 15
// matter because a whole two-digit id at the end would make 16 characters.
TEST_F(DemoStoreTest, SuppliersCarryAFifteenCharacterGstinOfTheHomeState) {
  generate();
  EXPECT_EQ(db().queryAll("SELECT gstin, gst_number FROM suppliers WHERE id IN (1, 10, 15) "
                          "ORDER BY id"),
            Json::parse(R"([{"gstin": "29AAAAA1001A1Z1", "gst_number": "29AAAAA1001A1Z1"},
                            {"gstin": "29AAAAA1010A1Z0", "gst_number": "29AAAAA1010A1Z0"},
                            {"gstin": "29AAAAA1015A1Z5", "gst_number": "29AAAAA1015A1Z5"}])"));
  EXPECT_EQ(count("SELECT COUNT(*) AS n FROM suppliers WHERE length(gstin) != 15"), 0);
}

// Ids are part of the comparison, so the second run matches only if the wipe restarts them at 1.
TEST_F(DemoStoreTest, TheSameSeedAndClockGiveTheSameStore) {
  generate(5);
  const Json first = everything();
  generate(5);
  EXPECT_EQ(everything(), first);
  generate(6);
  EXPECT_NE(everything()["bills"], first["bills"]);
}

TEST_F(DemoStoreTest, EveryBillAgreesWithItsLines) {
  generate();
  // GST is added on top of the discounted price. Two pieces with MRP 100, selling price 90,
  // discount 10 and 18% GST give gross 200, total 160, GST 28.80, total_discount 40 and net_amount
  // 188.80.
  const Json bills = db().queryAll(
      "SELECT b.*, SUM(i.mrp * i.quantity) AS gross, "
      "SUM((i.selling_price - i.discount) * i.quantity) AS net, SUM(i.gst_amount) AS gst, "
      "SUM(i.total) AS totals, "
      "SUM(ABS(i.total - (i.selling_price - i.discount) * i.quantity) > 1e-9) AS bad_totals, "
      "SUM(ABS(i.gst_amount - ROUND(i.total * i.gst_rate / 100, 2)) > 0.006) AS bad_gst "
      "FROM bills b JOIN bill_items i ON i.bill_id = b.id GROUP BY b.id");
  // The inner join drops a bill that has no lines, so equal sizes show that each bill has at least
  // one.
  ASSERT_EQ(bills.size(), count("SELECT COUNT(*) AS n FROM bills"));
  for (const Json& b : bills) {
    SCOPED_TRACE(b["bill_number"].get<std::string>());
    // 0.006 is just over half a paisa, the most that rounding a sum to two decimals can move it.
    EXPECT_NEAR(b["gross_amount"].get<double>(), b["gross"].get<double>(), 0.006);
    EXPECT_NEAR(b["total_discount"].get<double>(),
                b["gross"].get<double>() - b["net"].get<double>(), 0.006);
    // The bill's sums are its lines', to the paisa.
    EXPECT_NEAR(b["gst_amount"].get<double>(), b["gst"].get<double>(), 1e-6);
    EXPECT_NEAR(b["net_amount"].get<double>(), b["totals"].get<double>() + b["gst"].get<double>(),
                1e-6);
    // A comparison is 0 or 1 in SQLite, so these sums count wrong lines, and errors of opposite
    // sign can't cancel out.
    EXPECT_EQ(b["bad_totals"], 0);
    EXPECT_EQ(b["bad_gst"], 0);
    if (b["payment_mode"] == "CASH") {
      // Cash is handed over in whole rupees: a net of 188.80 paid with 200 gives 11.20 change.
      const double cash = b["cash_received"].get<double>();
      EXPECT_GE(cash, b["net_amount"].get<double>());
      EXPECT_EQ(cash, std::floor(cash));
      EXPECT_NEAR(b["change_amount"].get<double>(), cash - b["net_amount"].get<double>(), 0.006);
    } else {
      EXPECT_EQ(b["cash_received"], b["net_amount"]);
      EXPECT_EQ(b["change_amount"], 0.0);
    }
  }
}

TEST_F(DemoStoreTest, StockLoyaltyAndCustomersFollowTheBills) {
  generate();
  // Units sold stay within the starting stock; products left above their reorder point kept
  // the running stock, whose start lay between 20 and 400.
  const Json products = db().queryAll(
      "SELECT p.id, p.stock_quantity AS stock, p.reorder_point, "
      "COALESCE((SELECT SUM(quantity) FROM bill_items i WHERE i.product_id = p.id), 0) AS sold "
      "FROM products p");
  int low = 0, out = 0;
  for (const Json& p : products) {
    const long long stock = p["stock"], sold = p["sold"], reorder = p["reorder_point"];
    EXPECT_GE(stock, 0);
    if (stock == 0) ++out;
    if (stock > 0 && stock <= reorder) ++low;
    // Adding the units sold back gives the starting stock: 60 left and 45 sold mean a start of
    // 105. Low and empty products are passed over, as only the others kept their running stock.
    if (stock > reorder) {
      EXPECT_GE(stock + sold, 20) << p["id"];
      EXPECT_LE(stock + sold, 400) << p["id"];
    }
  }
  EXPECT_GE(low, 15);
  EXPECT_GE(out, 10);
  // Never-sold products exist for the dead-stock views.
  EXPECT_GT(count("SELECT COUNT(*) AS n FROM products p WHERE NOT EXISTS "
                  "(SELECT 1 FROM bill_items i WHERE i.product_id = p.id)"),
            0);

  // The balance is the sum of the customer's point rows, so a redemption lowers it only as a
  // negative row. SUM over no rows is NULL, hence the COALESCE to 0.
  EXPECT_EQ(count("SELECT COUNT(*) AS n FROM customers c WHERE loyalty_points != COALESCE("
                  "(SELECT SUM(points) FROM reward_transactions r WHERE r.customer_id = c.id), 0)"),
            0);
  EXPECT_GT(count("SELECT COUNT(*) AS n FROM reward_transactions WHERE type = 'REDEEM'"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) AS n FROM reward_transactions r JOIN bills b ON "
                  "b.id = r.bill_id WHERE r.type = 'EARN' AND (b.status = 'VOID' OR "
                  "r.points != b.points_earned OR r.customer_id != b.customer_id)"),
            0);
  // Voided bills count neither as visits nor as spending, and the two spending columns must agree.
  EXPECT_EQ(count("SELECT COUNT(*) AS n FROM customers c WHERE EXISTS (SELECT 1 FROM bills b "
                  "WHERE b.customer_id = c.id) AND (visit_count != (SELECT COUNT(*) FROM bills b "
                  "WHERE b.customer_id = c.id AND b.status != 'VOID') OR ABS(total_spent - "
                  "(SELECT SUM(net_amount) FROM bills b WHERE b.customer_id = c.id AND "
                  "b.status != 'VOID')) > 1e-6 OR total_spend != total_spent)"),
            0);
  EXPECT_GE(count("SELECT COUNT(DISTINCT loyalty_tier) AS n FROM customers"), 3);
  EXPECT_EQ(count("SELECT COUNT(*) AS n FROM expense_categories WHERE name IN ('Rent', "
                  "'Staff Salary', 'Electricity', 'Fuel', 'Internet', 'Marketing', 'Repairs', "
                  "'Courier', 'Printing')"),
            9);
}

TEST_F(DemoStoreTest, TheBillAuditFindsEveryKindTheStoreIsMadeFor) {
  generate();
  // The range has to take in the bills dated back from kFixedNowMs, so moving that clock means
  // moving these dates as well.
  const Json audit = runBillAudit(db(), "2025-11-01", "2026-03-31");
  std::set<std::string> kinds;
  for (const Json& flag : audit["flaggedBills"]) kinds.insert(flag["flag_type"]);
  // Round nets are left to chance: nothing in the store is made to end on a hundred.
  for (const char* kind :
       {"UNUSUAL_DISCOUNT", "SUSPICIOUS_VOID", "AFTER_HOURS", "HIGH_CASHBACK", "NO_SALESMAN"})
    EXPECT_TRUE(kinds.count(kind)) << kind;
}

TEST_F(DemoStoreTest, AFailureInsideTheGenerationChangesNothing) {
  generate(9);
  const Json before = everything();
  // Expenses are refused after the wipe has already run, so the earlier store can only be back
  // through the rollback of the whole transaction.
  db().execute(
      "CREATE TRIGGER refuse_expenses BEFORE INSERT ON expenses "
      "BEGIN SELECT RAISE(ABORT, 'expenses are locked'); END");
  // The command refuses anyone but an administrator, so it takes the owner's id to get as far as
  // the trigger.
  const Json owner = db().queryOne("SELECT id FROM users WHERE username = 'Owner'")->at("id");
  EXPECT_EQ(test::callError("demo.generate",
                            {{"userId", owner}, {"seed", 10}, {"now", test::kFixedNowMs}}),
            "expenses are locked");
  EXPECT_EQ(everything(), before);
}

}  // namespace
}  // namespace tw
