/*
 * Checks the audit's limits, texts, order and counts on bills inserted with plain SQL, whose
 * amounts and times can be chosen freely and need not add up. One test runs the audit command over
 * a bill for each edge and compares the flags bill by bill. The other calls runBillAudit directly
 * to check the date range, the sort order and the full shape of a flag.
 */
#include "app/reports/audit.hpp"

#include "app/test_support.hpp"

namespace tw {
namespace {

using test::callCommand;

// Bills written straight into the table, so each rule meets its boundaries. The zone is India's
// (UTC+5:30): 00:30 UTC is 06:00 local.
class BillAuditTest : public test::DatabaseTest {
 protected:
  // Bills with a salesman point at id 1, so that row is made before any bill.
  void SetUp() override {
    DatabaseTest::SetUp();
    getDatabase().execute("INSERT INTO salesmen (id, name) VALUES (1, 'Ravi')");
  }
  // voidedUtc also decides the status: insert() writes VOID when it is given and COMPLETED when it
  // is left null.
  struct Bill {
    const char* number;
    double gross, discount, net, change;
    bool salesman;
    const char* createdUtc;
    const char* voidedUtc = nullptr;
  };
  static void insert(const Bill& bill) {
    getDatabase().execute(
        "INSERT INTO bills (bill_number, gross_amount, total_discount, net_amount, "
        "change_amount, salesman_id, status, created_at, voided_at) VALUES (?, ?, ?, ?, ?, ?, ?, "
        "?, ?)",
        Json::array({bill.number, bill.gross, bill.discount, bill.net, bill.change,
                     bill.salesman ? Json(1) : Json(nullptr), bill.voidedUtc ? "VOID" : "COMPLETED",
                     bill.createdUtc, bill.voidedUtc ? Json(bill.voidedUtc) : Json(nullptr)}));
  }
  // Keeps the order of the result, so comparing the lists also checks the rule order. A bill
  // number that is not in the result gives an empty list, just like a bill without flags.
  static std::vector<std::string> flagsOf(const Json& result, const char* number) {
    std::vector<std::string> flags;
    for (const Json& flag : result["flaggedBills"])
      if (flag["bill_number"] == number)
        flags.push_back(flag["flag_type"].get<std::string>() + ": " +
                        flag["detail"].get<std::string>());
    return flags;
  }
};

// Most bills are built to pass one limit and stay clear of the rest, for example with a net of 99
// so that the round amount rule stays quiet. An empty list means that no flag may appear.
TEST_F(BillAuditTest, EachRuleHoldsPastItsBoundaryOnly) {
  test::ScopedTimeZone india("IST-5:30");
  struct Case {
    Bill bill;
    std::vector<std::string> flags;
  } cases[] = {
      // At the boundaries: 40 % discount, change of half the gross, a void after exactly
      // 30 minutes, 06:00 local.
      {{"AT-EDGES", 1000, 400, 601, 500, true, "2026-03-04 00:30:00", "2026-03-04 01:00:00"}, {}},
      {{"DISCOUNT", 1000, 450.5, 549.5, 0, true, "2026-03-04 06:00:00"},
       {"UNUSUAL_DISCOUNT: Discount is 45.1% of gross amount"}},
      {{"DISCOUNT-HALF", 1000, 412.5, 587.5, 0, true, "2026-03-04 06:00:00"},
       {"UNUSUAL_DISCOUNT: Discount is 41.3% of gross amount"}},
      {{"QUICK-VOID", 300, 0, 300, 0, true, "2026-03-04 06:00:00", "2026-03-04 06:29:30"},
       {"SUSPICIOUS_VOID: Voided 30 min after creation"}},
      {{"ROUND", 533.5, 33.5, 500, 0, true, "2026-03-04 06:00:00"},
       {"ROUND_AMOUNT: Net \u20B9500 is perfectly round with discount of \u20B933.5"}},
      {{"ROUND-NO-DISCOUNT", 500, 0, 500, 0, true, "2026-03-04 06:00:00"}, {}},
      {{"AT-23", 100, 0, 99, 0, true, "2026-03-04 17:30:00"},
       {"AFTER_HOURS: Billed at 23:xx \u2014 outside normal hours (06:00\u201323:00)"}},
      {{"AT-0559", 100, 0, 99, 0, true, "2026-03-04 00:29:00"},
       {"AFTER_HOURS: Billed at 05:xx \u2014 outside normal hours (06:00\u201323:00)"}},
      {{"CHANGE", 120, 0, 120, 60.5, true, "2026-03-04 06:00:00"},
       {"HIGH_CASHBACK: Change \u20B960.50 > 50% of gross \u20B9120.00"}},
      // Two flags on one bill, in rule order; a void bill collects the other rules too.
      {{"TWO", 1000, 450, 550, 0, false, "2026-03-04 06:00:00"},
       {"UNUSUAL_DISCOUNT: Discount is 45.0% of gross amount",
        "NO_SALESMAN: No salesman assigned to this bill"}},
      {{"VOID-LATE", 0, 0, 0, 0, false, "2026-03-04 06:00:00", "2026-03-05 06:00:00"},
       {"NO_SALESMAN: No salesman assigned to this bill"}},
  };
  // All bills are stored before the single audit run, so each one is judged among the others and
  // picked out by its number.
  for (const auto& c : cases) insert(c.bill);
  // The same date as start and end must cover that whole local day, from 18:30 UTC on the 3rd up
  // to 18:30 UTC on the 4th.
  Json result = callCommand("audit.runBillAudit", {{"start", "2026-03-04"}, {"end", "2026-03-04"}});
  for (const auto& c : cases) EXPECT_EQ(flagsOf(result, c.bill.number), c.flags) << c.bill.number;
  // High: DISCOUNT, DISCOUNT-HALF, QUICK-VOID and TWO. Medium: ROUND, AT-23 and AT-0559. Low:
  // CHANGE, TWO and VOID-LATE. That is ten flags on nine bills, as TWO counts twice.
  EXPECT_EQ(result["summary"], Json::parse(R"({"total": 10, "high": 4, "medium": 3, "low": 3})"));
  EXPECT_EQ(result["period"], Json::parse(R"({"start": "2026-03-04", "end": "2026-03-04"})"));
}

TEST_F(BillAuditTest, BillsOfTheLocalRangeNewestFirstWithTheirRows) {
  test::ScopedTimeZone india("IST-5:30");
  // Inserted out of time order, so that sorting by id would give another result than sorting by
  // time: NEW has id 2 and MID id 3.
  insert({"OLD", 100, 0, 99, 0, false, "2026-03-01 18:29:00"});  // 1 March 23:59 local
  insert({"NEW", 100, 0, 99, 0, false, "2026-03-02 18:30:00"});  // 3 March 00:00 local
  insert({"MID", 100, 0, 99, 0, false, "2026-03-01 18:30:00"});  // 2 March 00:00 local
  Json result = runBillAudit(getDatabase(), "2026-03-02", "2026-03-03");
  // NEW and MID were both made at local midnight without a salesman, so each brings AFTER_HOURS
  // and NO_SALESMAN. OLD lies one minute before the range.
  ASSERT_EQ(result["flaggedBills"].size(), 4u);
  // The detail speaks of the local hour, while created_at keeps the stored UTC text.
  EXPECT_EQ(result["flaggedBills"][0], Json::parse(R"j({
      "bill_id": 2, "bill_number": "NEW", "flag_type": "AFTER_HOURS", "severity": "MEDIUM",
      "detail": "Billed at 00:xx \u2014 outside normal hours (06:00\u201323:00)",
      "created_at": "2026-03-02 18:30:00"})j"));
  // The first two flags belong to NEW, so index 2 is where MID begins.
  EXPECT_EQ(result["flaggedBills"][2]["bill_number"], "MID");
  // A start after the end finds nothing.
  EXPECT_EQ(runBillAudit(getDatabase(), "2026-03-03", "2026-03-02")["summary"]["total"], 0);
}

}  // namespace
}  // namespace tw
