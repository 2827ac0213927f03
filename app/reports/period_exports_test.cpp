#include "app/reports/period_exports.hpp"

#include "app/core/time_text.hpp"
#include "app/test_support.hpp"

namespace tw {
namespace {

using test::callCommand;

class PeriodExportsTest : public test::DatabaseTest {
 protected:
  static long long sell(Json lines) {
    return callCommand("bills.create",
                       {{"lines", std::move(lines)}, {"paymentMode", "UPI"}})["bill"]["id"];
  }
  static Json line(double price, double gst, int qty = 1) {
    long long product = getDatabase().queryOne("SELECT MIN(id) AS id FROM products")->at("id");
    return {{"product_id", product}, {"product_name", "x"},    {"quantity", qty},
            {"mrp", price},          {"selling_price", price}, {"gst_rate", gst}};
  }
};

TEST_F(PeriodExportsTest, InvoiceRowsOfTheLocalPeriodWithTheirBlendedRate) {
  test::ScopedTimeZone india("IST-5:30");
  platform.clockMs = *parseUtcText("2026-01-04 18:30:00");  // 5 January 00:00 local
  sell(Json::array({line(100, 5)}));
  platform.clockMs = *parseUtcText("2026-01-05 10:00:00");
  sell(Json::array({line(100, 18), line(100, 5)}));
  long long voided = sell(Json::array({line(50, 0)}));
  callCommand("bills.void", {{"billId", voided}});
  sell(Json::array({line(50, 0)}));
  platform.clockMs = *parseUtcText("2026-01-04 18:29:00");  // 4 January, outside
  sell(Json::array({line(500, 18)}));

  Json rows =
      callCommand("reports.getGstr1InvoiceRows", {{"start", "2026-01-05"}, {"end", "2026-01-05"}});
  ASSERT_EQ(rows.size(), 3u);
  // Newest first: the bill without GST, the blended one (23 on 200, 11.5 % rounds to 12),
  // then the 5 % bill.
  EXPECT_EQ(rows[0]["gst_rate"], 0);
  EXPECT_EQ(rows[0]["total_tax"], 0);
  EXPECT_EQ(rows[1]["taxable"], 200);
  EXPECT_EQ(rows[1]["gst_rate"], 12);
  EXPECT_EQ(rows[2], Json::parse(R"({"bill_number": "BILL-00001",
      "created_at": "2026-01-04 18:30:00", "taxable": 100.0, "gst_rate": 5.0, "cgst": 2.5,
      "sgst": 2.5, "total_tax": 5.0, "invoice_value": 105.0})"))
      << rows[2].dump();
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
  EXPECT_NEAR(callCommand("reports.getInputCreditEstimate",
                          {{"start", "2026-02-01"}, {"end", "2026-02-28"}})
                  .get<double>(),
              230, 1e-9);
}

}  // namespace
}  // namespace tw
