/*
 * Checks the month's GST figures against sales whose sums can be worked out by hand. GstTest's
 * SetUp moves a fake clock and sells through the bills.create command, so the bills take the path
 * of real ones; the tests then read them through commands or direct calls and compare the rate
 * summary, the HSN rows, the GSTR-1 document and the register. Six bills exist before a test
 * starts, so the next one sold is BILL-00007. The last test puts the same rules to a whole
 * generated store.
 */
#include "app/reports/gst.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/core/json_text.hpp"
#include "app/core/numbers.hpp"
#include "app/core/time_text.hpp"
#include "app/settings/demo_store.hpp"
#include "app/test_support.hpp"

namespace tw {
namespace {

using test::callCommand;

// Binary mode keeps the line ends as they are stored. A file that can't be opened gives an empty
// text, so the comparison fails instead of passing unnoticed.
std::string expectedFile(const char* name) {
  // Kept beside this file.
  std::ifstream in(std::filesystem::path(__FILE__).parent_path() / "testdata" / name,
                   std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(GstHelpers, PeriodsMonthsAndRounding) {
  EXPECT_EQ(formatReturnPeriod(3, 2025), "032025");
  EXPECT_EQ(formatReturnPeriod(11, 2024), "112024");
  using Range = std::pair<std::string, std::string>;
  EXPECT_EQ(monthDateRange(2, 2024), (Range{"2024-02-01", "2024-02-29"}));
  // A century is a leap year only when 400 divides it: 2100 is not, 2000 is.
  EXPECT_EQ(monthDateRange(2, 2100), (Range{"2100-02-01", "2100-02-28"}));
  EXPECT_EQ(monthDateRange(2, 2000), (Range{"2000-02-01", "2000-02-29"}));
  EXPECT_EQ(monthDateRange(12, 2025), (Range{"2025-12-01", "2025-12-31"}));
  EXPECT_EQ(monthDateRange(4, 2025), (Range{"2025-04-01", "2025-04-30"}));
  // As the page's Math.round(x * 100) / 100 gives them: 1.005 is stored just below the tie.
  struct Case {
    // Ties go up, not away from zero: -0.125 * 100 is -12.5, which rounds to -12 and gives -0.12.
    double value, rounded;
  } cases[] = {{1.005, 1},      {1.015, 1.01},    {117.275, 117.28},
               {-0.125, -0.12}, {2345.5, 2345.5}, {0, 0}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(twoDecimals(c.value), c.rounded) << c.value;
}

// Each half is rounded by itself and both are equal, so together they can exceed the GST: 19.95 /
// 2 is 9.975, which gives 9.98 twice, or 19.96.
TEST(GstHelpers, CgstAndSgstAreEachHalfTheGstToPaise) {
  struct Case {
    double gst, half;
  } cases[] = {{19.95, 9.98}, {18, 9}, {0.01, 0.01}, {117.275, 58.64}, {0, 0}};
  for (const auto& c : cases) {
    GstHalves halves = splitGst(c.gst);
    EXPECT_DOUBLE_EQ(halves.cgst, c.half) << c.gst;
    EXPECT_DOUBLE_EQ(halves.sgst, c.half) << c.gst;
  }
}

// February 2024 in India: bills at both ends of the month, one from Maharashtra, one void,
// a product without HSN code, a product deleted since, and bills just outside the month.
class GstTest : public test::DatabaseTest {
 protected:
  // The days of this fixture are India's, whatever the machine's zone.
  test::ScopedTimeZone india{"IST-5:30"};

  // Times are UTC and India is 5:30 ahead, so the sales at 19:00 on 31 January and 18:29 on 29
  // February fall just inside the local month, and those at 18:29 and 18:30 just outside. Bills
  // are numbered in the order sold, not by their date; the tests that name a bill number depend on
  // this order.
  void SetUp() override {
    DatabaseTest::SetUp();
    db().execute("DELETE FROM products");
    soap = product("Soap", "3401", "PC");
    rice = product("Rice", "1006", "KG");
    tea = product("Tea \"Gold\", 250g", "", "PKT");
    gone = product("Mystery", "9999", "PC");
    sell("2024-01-31 19:00:00", {line(soap, 2, 100, 18)});  // 1 Feb 00:30
    // 5% of 2345.5 is 117.275, a figure that shows where rounding happens: the reports give
    // 117.28.
    sell("2024-02-29 18:29:00", {line(rice, 1, 2345.5, 5), line(soap, 1, 100, 18)},
         "Maharashtra");  // 29 Feb 23:59
    long long voided = sell("2024-02-10 06:00:00", {line(soap, 5, 100, 18)});
    sell("2024-02-15 06:00:00", {line(tea, 3, 33.333, 12), line(gone, 1, 50, 18)});
    sell("2024-01-31 18:29:00", {line(rice, 9, 100, 5)});  // 31 Jan 23:59
    sell("2024-02-29 18:30:00", {line(rice, 9, 100, 5)});  // 1 Mar 00:00
    callCommand("bills.void", {{"billId", voided}});
    // Lets the product row go while a sold line still carries its id.
    db().execute("PRAGMA foreign_keys = OFF");
    db().execute("DELETE FROM products WHERE id = ?", Json::array({gone}));
  }
  static long long product(const char* name, const char* hsn, const char* uom) {
    return db()
        .queryOne("INSERT INTO products (name, hsn_code, uom) VALUES (?, ?, ?) RETURNING id",
                  Json::array({name, hsn, uom}))
        ->at("id")
        .get<long long>();
  }
  // The line's product name is "x" on purpose of contrast: a report that shows "Soap" has read the
  // products table, not the bill line.
  static Json line(long long product, int qty, double price, double gst) {
    return {{"product_id", product}, {"product_name", "x"},    {"quantity", qty},
            {"mrp", price},          {"selling_price", price}, {"gst_rate", gst}};
  }
  // Sets the clock before the sale so that the bill is dated by it, and leaves it there
  // afterwards. The time has to be valid UTC text, since the parsed value is used without a check.
  // A state is written over the saved bill; without one the bill keeps what bills.create stored,
  // which the reports count as the home state.
  long long sell(const char* utc, Json lines, const char* state = nullptr) {
    platform.clockMs = *parseUtcText(utc);
    long long id =
        callCommand("bills.create", {{"lines", lines}, {"paymentMode", "UPI"}})["bill"]["id"];
    if (state)
      db().execute("UPDATE bills SET customer_state = ? WHERE id = ?", Json::array({state, id}));
    return id;
  }
  long long soap = 0, rice = 0, tea = 0, gone = 0;
};

// At 18% the home bills carry 36 + 9 = 45 of GST, split into 22.5 and 22.5, and the Maharashtra
// bill carries 18 as IGST. The tax payable is 117.28 + 12 + 45 + 18 = 192.28, and the void bill
// adds nothing.
TEST_F(GstTest, TheRateSummarySplitsHomeAndOtherStates) {
  // The deleted product's line still counts here (18%: 200 + 100 + 50).
  EXPECT_EQ(callCommand("gst.getGstr3bSummary", {{"month", 2}, {"year", 2024}}), Json::parse(R"({
      "period": "022024", "outward_taxable_supplies": 2795.5, "outward_zero_rated": 0,
      "inward_reverse_charge": 0, "itc_eligible": 0, "net_tax_payable": 192.28,
      "tax_by_rate": [
        {"rate": 5.0, "taxable": 2345.5, "cgst": 0.0, "sgst": 0.0, "igst": 117.28},
        {"rate": 12.0, "taxable": 100.0, "cgst": 6.0, "sgst": 6.0, "igst": 0.0},
        {"rate": 18.0, "taxable": 350.0, "cgst": 22.5, "sgst": 22.5, "igst": 18.0}]})"));
}

// Rows come with the largest total value first: 2462.78, 354, 112. Soap joins a home bill of 200
// and a Maharashtra bill of 100, so one row has CGST, SGST and IGST together.
TEST_F(GstTest, HsnSummariesUseTheProductsCurrentRowAndDropDeletedProducts) {
  db().execute("UPDATE products SET name = 'Bath Soap' WHERE id = ?", Json::array({soap}));
  EXPECT_EQ(callCommand("gst.getHsnSummary", {{"start", "2024-02-01"}, {"end", "2024-02-29"}}),
            Json::parse(R"([
      {"hsn_code": "1006", "description": "Rice", "uom": "KG", "quantity": 1,
       "total_value": 2462.78, "taxable_value": 2345.5, "cgst": 0.0, "sgst": 0.0,
       "igst": 117.28, "total_tax": 117.28},
      {"hsn_code": "3401", "description": "Bath Soap", "uom": "PC", "quantity": 3,
       "total_value": 354.0, "taxable_value": 300.0, "cgst": 18.0, "sgst": 18.0,
       "igst": 18.0, "total_tax": 54.0},
      {"hsn_code": "MISSING_HSN", "description": "Tea \"Gold\", 250g", "uom": "PKT",
       "quantity": 3, "total_value": 112.0, "taxable_value": 100.0, "cgst": 6.0, "sgst": 6.0,
       "igst": 0.0, "total_tax": 12.0}])"));
  // The file is ordered by code instead, so the product with the empty code comes first. Text
  // cells are quoted with inner quotes doubled; numbers and the rate are not quoted.
  EXPECT_EQ(callCommand("gst.buildHsnCsv", {{"start", "2024-02-01"}, {"end", "2024-02-29"}}),
            "HSN Code,Description,GST Rate,UOM,Quantity,Taxable Value,CGST,SGST,IGST,Total Tax,"
            "Total Value\n"
            "\"MISSING_HSN\",\"Tea \"\"Gold\"\", 250g\",12%,\"PKT\",3,100.00,6.00,6.00,0.00,"
            "12.00,112.00\n"
            "\"1006\",\"Rice\",5%,\"KG\",1,2345.50,0.00,0.00,117.28,117.28,2462.78\n"
            "\"3401\",\"Bath Soap\",18%,\"PC\",3,300.00,18.00,18.00,18.00,54.00,354.00");
}

TEST_F(GstTest, HsnByRateOrdersByCodeThenHighestRate) {
  db().execute("INSERT INTO products (name, hsn_code, uom) VALUES ('Loose', NULL, 'PC')");
  long long loose = db().queryOne("SELECT MAX(id) AS id FROM products")->at("id");
  // Gives soap a second rate besides 18%, and a sale to the product whose code is NULL.
  sell("2024-02-20 06:00:00", {line(soap, 1, 10, 5), line(loose, 1, 10, 0)});
  Json rows = getHsnSummaryByRate(db(), "2024-02-01", "2024-02-29");
  std::vector<std::string> keys;
  for (const auto& row : rows)
    keys.push_back(row["hsn_code"].get<std::string>() + "@" + row["gst_rate"].dump());
  // NULL first, then '' (both shown as missing), then the codes; within a code, highest rate.
  EXPECT_EQ(keys, (std::vector<std::string>{"MISSING_HSN@0.0", "MISSING_HSN@12.0", "1006@5.0",
                                            "3401@18.0", "3401@5.0"}));
  // The columns have to keep the order they were added in; sorted by name, "cgst" would come
  // first.
  EXPECT_EQ(rows[0].begin().key(), "hsn_code");
  EXPECT_EQ(std::next(rows[0].begin(), 2).key(), "gst_rate");
}

// The GSTR-1 document's rate rows and HSN rows come from one pass over the lines: its rate rows
// are the return's, and a product sold at two rates is one HSN row.
TEST_F(GstTest, TheGstr1RatesAreTheReturnsAndAProductAtTwoRatesIsOneHsnRow) {
  sell("2024-02-20 06:00:00", {line(soap, 1, 10, 5)});
  Json document = Json::parse(
      callCommand("gst.buildGstr1JsonText", {{"month", 2}, {"year", 2024}}).get<std::string>());
  // The return's rows serve as the reference, taken from a separate pass over the same lines.
  Json returned = getGstr3bSummary(db(), 2, 2024)["tax_by_rate"];
  // The rows of each rate, one per place of supply, add up to the return's row of that rate.
  for (const Json& rate : returned) {
    // At 18% the document has two rows, 250 at the home code with 22.5 and 22.5, and 100 for
    // Maharashtra with 18 of IGST, which add up to the return's 350, 22.5, 22.5 and 18.
    double txval = 0, camt = 0, samt = 0, iamt = 0;
    for (const Json& row : document["b2cs"]) {
      if (row["rt"] != rate["rate"]) continue;
      txval += row["txval"].get<double>();
      camt += row["camt"].get<double>();
      samt += row["samt"].get<double>();
      iamt += row["iamt"].get<double>();
    }
    EXPECT_EQ((Json::array({txval, camt, samt, iamt})),
              (Json::array({rate["taxable"], rate["cgst"], rate["sgst"], rate["igst"]})))
        << rate;
  }
  // The 5% row is 2345.5 from Maharashtra plus the new home sale of 10, whose 0.5 of GST gives
  // 0.25 and 0.25.
  EXPECT_EQ(returned[0], Json::parse(R"({"rate": 5.0, "taxable": 2355.5, "cgst": 0.25,
      "sgst": 0.25, "igst": 117.28})"));
  Json soapRows = Json::array();
  for (const auto& row : document["hsn"]["data"])
    if (row["hsn_code"] == "3401") soapRows.push_back(row);
  // Soap's quantity is 2 + 1 at 18% plus 1 at 5%, and its value 354 + 10.5 = 364.5.
  EXPECT_EQ(soapRows, Json::parse(R"([{"hsn_code": "3401", "description": "Soap", "uom": "PC",
      "quantity": 4, "total_value": 364.5, "taxable_value": 310.0, "cgst": 18.25, "sgst": 18.25,
      "igst": 18.0, "total_tax": 54.5}])"));
}

TEST_F(GstTest, TheGstr1DocumentAndRegisterMatchTheirFiles) {
  // Compares the whole text, so a change in key order, indentation or number format fails here
  // too.
  EXPECT_EQ(callCommand("gst.buildGstr1JsonText",
                        {{"month", 2}, {"year", 2024}, {"gstin", "29ABCDE1234F1Z5"}}),
            expectedFile("gstr1_2024_02.json"));
  EXPECT_EQ(callCommand("gst.buildGstr1RegisterCsv", {{"month", 2}, {"year", 2024}}),
            expectedFile("register_2024_02.csv"));
}

TEST_F(GstTest, AGstOfOddPaiseHasEqualHalvesInEveryFigure) {
  // 133 at 15 %: 19.95 of GST, on a day of its own in March.
  sell("2024-03-10 06:00:00", {line(soap, 1, 133, 15)});
  // One day as both start and end covers that whole day.
  const Json day = {{"start", "2024-03-10"}, {"end", "2024-03-10"}};
  // The rate has another key in each document, "rate" or "rt", so the caller names it. Gives a
  // null Json when no row is at 15%.
  auto atFifteen = [](const Json& rows, const char* key) {
    for (const auto& row : rows)
      if (row[key] == 15.0) return row;
    return Json();
  };
  auto halves = [](const Json& row, const char* cgst, const char* sgst) {
    return Json::array({row[cgst], row[sgst]});
  };
  const Json equal = {9.98, 9.98};
  EXPECT_EQ(halves(atFifteen(callCommand("gst.getGstr3bSummary",
                                         {{"month", 3}, {"year", 2024}})["tax_by_rate"],
                             "rate"),
                   "cgst", "sgst"),
            equal);
  EXPECT_EQ(halves(atFifteen(Json::parse(callCommand("gst.buildGstr1JsonText",
                                                     {{"month", 3}, {"year", 2024}})
                                             .get<std::string>())["b2cs"],
                             "rt"),
                   "camt", "samt"),
            equal);
  EXPECT_EQ(halves(callCommand("gst.getHsnSummary", day)[0], "cgst", "sgst"), equal);
  // The leading line break ties the match to the start of a row. The net amount is 133 + 19.95 =
  // 152.95.
  EXPECT_NE(callCommand("gst.buildGstr1RegisterCsv", {{"month", 3}, {"year", 2024}})
                .get<std::string>()
                .find("\n\"BILL-00007\",\"2024-03-10\",133.00,9.98,9.98,0.00,19.95,152.95,\"UPI\""),
            std::string::npos);
  // These figures come from other commands, which have to halve the GST in the same way as the
  // returns.
  EXPECT_EQ(halves(callCommand("bills.getGSTSummaryForPeriod", day), "cgst", "sgst"), equal);
  EXPECT_EQ(halves(callCommand("reports.getGstr1InvoiceRows", day)[0], "cgst", "sgst"), equal);
  EXPECT_EQ(callCommand("core.splitGst", {{"gst", 19.95}}),
            Json::parse(R"({"cgst": 9.98, "sgst": 9.98})"));
}

// Only a bill of the home state splits its GST: one without a state is inter-state.
TEST_F(GstTest, ABillWithoutAStateIsInterState) {
  // This bill's 36 of GST becomes IGST once its state is NULL; the next one keeps its state, and
  // its 18 splits into 9 and 9.
  long long bill = sell("2024-04-10 06:00:00", {line(soap, 2, 100, 18)});
  sell("2024-04-11 06:00:00", {line(soap, 1, 100, 18)});
  db().execute("UPDATE bills SET customer_state = NULL WHERE id = ?", Json::array({bill}));
  EXPECT_EQ(getGstr3bSummary(db(), 4, 2024)["tax_by_rate"], Json::parse(R"([
      {"rate": 18.0, "taxable": 300.0, "cgst": 9.0, "sgst": 9.0, "igst": 36.0}])"));
  Json hsn = getHsnSummary(db(), "2024-04-01", "2024-04-30")[0];
  EXPECT_EQ((Json::array({hsn["cgst"], hsn["sgst"], hsn["igst"], hsn["total_tax"]})),
            Json::parse("[9.0, 9.0, 36.0, 54.0]"));
}

TEST_F(GstTest, AMonthWithoutBillsAndAMonthOfOnlyVoidBills) {
  Json empty = getGstr3bSummary(db(), 6, 2024);
  EXPECT_EQ(empty["tax_by_rate"], Json::array());
  EXPECT_EQ(empty["outward_taxable_supplies"], 0.0);
  EXPECT_EQ(empty["net_tax_payable"], 0.0);
  // Without bills the document still has its one docdet entry, with empty bill numbers and zero
  // counts rather than nulls.
  EXPECT_EQ(indentedJsonText(buildGstr1Json(db(), 6, 2024, "")),
            "{\n  \"gstin\": \"\",\n  \"fp\": \"062024\",\n  \"b2cs\": [],\n  \"hsn\": {\n"
            "    \"data\": []\n  },\n  \"doc\": {\n    \"docdet\": [\n      {\n"
            "        \"doc_num\": 1,\n        \"from\": \"\",\n        \"to\": \"\",\n"
            "        \"totnum\": 0,\n        \"cancel\": 0,\n        \"net_issue\": 0\n"
            "      }\n    ]\n  }\n}");
  // The header stands alone, with no line break after it.
  EXPECT_EQ(buildGstr1RegisterCsv(db(), 6, 2024),
            "Bill No,Date,Taxable Value,CGST,SGST,IGST,Total GST,Net Amount,Payment Mode");

  long long lone = sell("2024-06-10 06:00:00", {line(soap, 1, 100, 18)});
  long long other = sell("2024-06-11 06:00:00", {line(soap, 1, 100, 18)});
  // Both bills are voided, which takes them out of the rates and the HSN rows but not out of the
  // document counts: 2 issued, 2 cancelled, 0 net.
  callCommand("bills.void", {{"billId", lone}});
  callCommand("bills.void", {{"billId", other}});
  Json document = buildGstr1Json(db(), 6, 2024, "");
  EXPECT_EQ(document["b2cs"], Json::array());
  EXPECT_EQ(document["hsn"]["data"], Json::array());
  EXPECT_EQ(document["doc"]["docdet"][0], Json::parse(R"({"doc_num": 1, "from": "BILL-00007",
      "to": "BILL-00008", "totnum": 2, "cancel": 2, "net_issue": 0})"));
  EXPECT_EQ(getGstr3bSummary(db(), 6, 2024)["net_tax_payable"], 0.0);
}

TEST_F(GstTest, WestOfUtcTheMonthFollowsTheLocalDate) {
  // Replaces the fixture's Indian time for this test. In this notation a positive number lies
  // west, so local time is UTC minus five hours.
  test::ScopedTimeZone zone("<-05>5");
  // There 19:00 UTC on 31 January is still January, and 18:30 UTC on 29 February is February.
  Json docs = buildGstr1Json(db(), 2, 2024, "")["doc"]["docdet"][0];
  EXPECT_EQ(docs["from"], "BILL-00002");
  EXPECT_EQ(docs["to"], "BILL-00006");
  // Bills 2, 3, 4 and 6 are February's here, the void one included. Bill 5 is January's although
  // its number lies between the first and the last.
  EXPECT_EQ(docs["totnum"], 4);
}

}  // namespace
}  // namespace tw

namespace tw {
namespace {

// Each bill's rows go to the place of supply of its customer_state: never IGST at the home
// state's code, whatever a bill names.
TEST_F(GstTest, InterStateRowsCarryThePlaceOfSupplyOfTheirBill) {
  // " delhi " shows that blanks and case don't matter to the code. "karnataka" does not equal the
  // stored "Karnataka", so its GST is IGST; its code would be 29, which takes no IGST, and the row
  // moves to 97.
  const std::pair<const char*, const char*> states[] = {
      {"Tamil Nadu", "33"}, {" delhi ", "07"}, {"Atlantis", "97"}, {"karnataka", "97"}};
  for (const auto& [state, code] : states) {
    sell("2024-05-10 06:00:00", {line(soap, 1, 100, 18)}, state);
    Json rows = buildGstr1Json(db(), 5, 2024, "")["b2cs"];
    // Removed before the check so that the next state again finds May with a single bill.
    db().execute("DELETE FROM bills WHERE customer_state = ?", Json::array({state}));
    EXPECT_EQ(rows, Json::array({{{"typ", "OE"},
                                  {"pos", code},
                                  {"txval", 100.0},
                                  {"rt", 18.0},
                                  {"iamt", 18.0},
                                  {"camt", 0.0},
                                  {"samt", 0.0}}}))
        << state;
  }
}

// The portal's rules over every month of the demonstration store, whose walk-in bills come
// from several states: no IGST at the home state's code, CGST equal to SGST and no IGST beside
// them, a two-digit place, at most two decimals.
class DemoStoreGstTest : public test::DatabaseTest {
 protected:
  test::ScopedTimeZone india{"IST-5:30"};
};

TEST_F(DemoStoreGstTest, TheGstr1KeepsThePortalsRules) {
  generateDemoStore(db(), 42, test::kFixedNowMs);
  // Counts the digits after the point in the number's text: 22.5 has one and passes, 22.505 has
  // three and fails.
  auto twoDecimalsAtMost = [](const Json& value) {
    std::string text = jsNumberText(value.get<double>());
    auto point = text.find('.');
    return point == std::string::npos || text.size() - point - 1 <= 2;
  };
  // Months are taken in local time, as the reports pick their bills; in UTC a bill near midnight
  // could name the wrong month.
  Json months = db().queryAll(
      "SELECT DISTINCT CAST(strftime('%m', created_at, 'localtime') AS INTEGER) AS month, "
      "CAST(strftime('%Y', created_at, 'localtime') AS INTEGER) AS year FROM bills");
  // An empty store would skip the loop and check nothing.
  ASSERT_GT(months.size(), 0u);
  int interState = 0;
  for (const Json& month : months) {
    Json rows = buildGstr1Json(db(), month["month"], month["year"], "")["b2cs"];
    for (const Json& row : rows) {
      SCOPED_TRACE(row.dump());
      EXPECT_EQ(row["pos"].get<std::string>().size(), 2u);
      EXPECT_EQ(row["camt"], row["samt"]);
      for (const char* figure : {"txval", "iamt", "camt", "samt"})
        EXPECT_TRUE(twoDecimalsAtMost(row[figure])) << figure;
      // A row is either inter-state or intra-state. The count shows at the end that the
      // inter-state checks really ran.
      if (row["iamt"].get<double>() != 0) {
        ++interState;
        EXPECT_NE(row["pos"], "29");
        EXPECT_EQ(row["camt"], 0.0);
      }
      if (row["pos"] == "29") {
        EXPECT_EQ(row["iamt"], 0.0);
      }
    }
  }
  EXPECT_GT(interState, 0);  // the store does sell to other states
}

}  // namespace
}  // namespace tw
