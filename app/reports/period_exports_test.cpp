/*
 * Checks both period reports through their registered commands, on bills and expenses that are
 * themselves entered through commands. The fixture's helpers build a sale, and each test sets its
 * data around the edges of the period asked for. Expected figures are worked out by hand, so a
 * change in rounding, grouping or day limits shows up as a different number.
 */
#include "app/reports/period_exports.hpp"

#include "app/core/time_text.hpp"
#include "app/test_support.hpp"

namespace tw {
namespace {

using test::callCommand;

class PeriodExportsTest : public test::DatabaseTest {
 protected:
  static long long sell(Json lines, double coupon = 0) {
    Json sale = {{"lines", std::move(lines)}, {"paymentMode", "UPI"}};
    // The coupon fields are added only for a positive discount, so a plain sale carries neither of
    // them.
    if (coupon > 0) sale.update({{"couponCode", "TEN"}, {"couponDiscount", coupon}});
    return callCommand("bills.create", sale)["bill"]["id"];
  }
  static Json line(double price, double gst, int qty = 1) {
    // The lines borrow the lowest product id for their reference, while price and rate come from
    // the arguments.
    long long product = getDatabase().queryOne("SELECT MIN(id) AS id FROM products")->at("id");
    return {{"product_id", product}, {"product_name", "x"},    {"quantity", qty},
            {"mrp", price},          {"selling_price", price}, {"gst_rate", gst}};
  }
};

TEST_F(PeriodExportsTest, InvoiceRowsOfTheLocalPeriodByBillAndTheirLinesRates) {
  // POSIX zone strings count westward, so IST-5:30 means five and a half hours ahead of UTC, and
  // 18:30 UTC is the next local midnight.
  test::ScopedTimeZone india("IST-5:30");
  platform.clockMs = *parseUtcText("2026-01-04 18:30:00");  // 5 January 00:00 local
  sell(Json::array({line(100, 5)}));
  platform.clockMs = *parseUtcText("2026-01-05 10:00:00");
  // Lines of 225 plus 24.25 of GST make 249.25, and the coupon's 30 brings the bill to 219.25.
  sell(Json::array({line(100, 18), line(100, 5), line(12.5, 5, 2)}), 30);
  // The voided sale uses up number 3, which is why the expected rows go from BILL-00004 to
  // BILL-00002. Those two share one clock time, so their order rests on the bill id.
  long long voided = sell(Json::array({line(50, 0)}));
  callCommand("bills.void", {{"billId", voided}});
  sell(Json::array({line(50, 0)}));
  platform.clockMs = *parseUtcText("2026-01-04 18:29:00");  // 4 January, outside
  sell(Json::array({line(500, 18)}));

  Json rows =
      callCommand("reports.getGstr1InvoiceRows", {{"start", "2026-01-05"}, {"end", "2026-01-05"}});
  auto figures = [](const Json& row) {
    return Json::array({row["bill_number"], row["gst_rate"], row["taxable"], row["cgst"],
                        row["sgst"], row["total_tax"], row["invoice_value"]});
  };
  Json got = Json::array();
  for (const Json& row : rows) got.push_back(figures(row));
  // Newest first, a bill's rates upwards. The coupon's 30 lowers the bill's value, not the
  // value its lines were taxed on: 125 at 5 % (6.25 of GST, halves of 3.13) and 100 at 18 %.
  EXPECT_EQ(got, Json::parse(R"([
      ["BILL-00004", 0.0, 50.0, 0.0, 0.0, 0.0, 50.0],
      ["BILL-00002", 5.0, 125.0, 3.13, 3.13, 6.25, 219.25],
      ["BILL-00002", 18.0, 100.0, 9.0, 9.0, 18.0, 219.25],
      ["BILL-00001", 5.0, 100.0, 2.5, 2.5, 5.0, 105.0]])"));
  EXPECT_EQ(rows[3]["created_at"], "2026-01-04 18:30:00");
}

TEST_F(PeriodExportsTest, CreditEstimateCountsThreeCategoriesByExactName) {
  struct Expense {
    const char* category;
    double amount;
    const char* date;
  } expenses[] = {{"Marketing", 1180, "2026-02-01"},
                  {"Miscellaneous", 1050, "2026-02-28"},
                  {"MARKETING", 1180, "2026-02-10"},
                  {"Rent", 5000, "2026-02-10"},
                  {"Utilities", 1180, "2026-03-01"}};  // outside the period
  for (const auto& e : expenses)
    callCommand("expenses.add",
                {{"input", {{"amount", e.amount}, {"category", e.category}, {"date", e.date}}}});
  // Marketing gives 1180 - 1000 = 180 and Miscellaneous 1050 - 1000 = 50. The latter is dated on
  // the end day, which shows that the end is included.
  EXPECT_NEAR(callCommand("reports.getInputCreditEstimate",
                          {{"start", "2026-02-01"}, {"end", "2026-02-28"}})
                  .get<double>(),
              230, 1e-9);
}

}  // namespace
}  // namespace tw
