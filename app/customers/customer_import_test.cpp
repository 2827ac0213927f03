// The customer CSV import through the commands the page calls.
#include "app/customers/customer_import.hpp"

#include "app/test_support.hpp"

namespace tw {
namespace {

using test::callCommand;
using test::callError;

// Plays the page against a fresh database for each test. import() reads a file once and sends its
// rows on in parts, and messages() reduces the joined result to its log texts, so a test can
// compare texts and their order in one step.
class CustomerImportTest : public test::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    createFreshDatabase();
  }
  // As the page imports: the file read once, then its rows in parts of `batch`.
  static Json import(const std::string& text, std::size_t batch = 200) {
    const Json csv = callCommand("customers.readCsv", {{"text", text}});
    Json result = {{"log", Json::array()}, {"imported", 0}, {"failed", 0}};
    const Json& rows = csv["rows"];
    // Row 1 is the header, so the data row at index `first` is row first + 2: with seven rows and
    // a batch of 2 the parts start at rows 2, 4, 6 and 8. A wrong offset here would show up as
    // wrong numbers in the log.
    for (std::size_t first = 0; first < rows.size(); first += batch) {
      const Json part = callCommand(
          "customers.importCsvRows",
          {{"header", csv["header"]},
           {"rows",
            Json(rows.begin() + first, rows.begin() + std::min(first + batch, rows.size()))},
           {"firstRow", first + 2}});
      // The parts are joined into the shape of a single answer, so results reached with different
      // batch sizes can be compared as whole values.
      for (const Json& entry : part["log"]) result["log"].push_back(entry);
      result["imported"] = result["imported"].get<int>() + part["imported"].get<int>();
      result["failed"] = result["failed"].get<int>() + part["failed"].get<int>();
    }
    return result;
  }
  static std::vector<std::string> messages(const Json& result) {
    std::vector<std::string> out;
    for (const Json& entry : result["log"]) out.push_back(entry["message"].get<std::string>());
    return out;
  }
};

// Reading and previewing must refuse a file with the same message, before a row is written. Row
// numbers in the messages count as in the log: the unclosed quote of "Ravi Kumar" stands in row 3,
// after the header and Asha.
TEST_F(CustomerImportTest, RefusesFilesWithoutDataOrWithoutTheTwoColumns) {
  // The second case shows that blank lines neither serve as the header nor count as data. In the
  // address case the quote opened at "Flat 4" runs on into Eshan's line, which makes four cells
  // under three headers; a line break within an address is otherwise accepted, while one within a
  // name or phone is refused.
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {"name,phone\n", "CSV must have a header row and at least one data row"},
      {"\n  \nname,phone\n \r\n", "CSV must have a header row and at least one data row"},
      {"name,mobile\nAsha,9876543210", "CSV must contain \"name\" and \"phone\" columns"},
      {"\"full name\",\"phone\"\nAsha,9876543210",
       "CSV must contain \"name\" and \"phone\" columns"},
      {"name,phone\nAsha,9876543210\n\"Ravi Kumar, 9123456780",
       "CSV row 3 has a quoted cell that is never closed"},
      // A stray quote would take the rows up to the next quote into one name, or one cell of
      // many rows into more cells than the header.
      {"name,phone\r\nOm,9800000040\r\n\"Bunty,9800000041\r\nEshan,9800000042\r\nRaj\","
       "9800000043\r\n",
       "CSV row 3 has its name over two lines; check its quotes"},
      {"name,phone\nOm,\"9800000040\nEshan\"\nRaj,9800000042",
       "CSV row 2 has its phone over two lines; check its quotes"},
      {"name,phone,address\nOm,9800000040,\"Flat 4\nEshan,9800000042,\"Rose Apts\",x",
       "CSV row 2 runs over two lines into more cells than the header has; check its quotes"},
      {"name,phone\n\"Bunty\r\nSingh\",9876500014\nLata,9876500015",
       "CSV row 2 has its name over two lines; check its quotes"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(callError("customers.readCsv", {{"text", c.text}}), c.message) << c.text;
    EXPECT_EQ(callError("customers.previewCsv", {{"text", c.text}}), c.message) << c.text;
  }
  // Checked after the loop, so one query covers the refusals of all the cases.
  EXPECT_TRUE(getDatabase().queryAll("SELECT id FROM customers").empty());
}

TEST_F(CustomerImportTest, LogsEveryRowByItsPlaceAmongTheNonBlankLines) {
  // The header carries a byte-order mark, padding and capitals, and still has to match the
  // lower-case column names. The empty line and the line of spaces take no number, so
  // ",9123456780", the fourth line of the text, is logged as row 3.
  Json result = import(
      "\xEF\xBB\xBF Name , PHONE ,email,dob,anniversary,city,tier,points\r\n"
      "Asha,9876543210,asha@example.in,1990-04-01,2015-11-20,Delhi,Gold,900\r\n"
      "\n"
      ",9123456780\n"
      "Ravi,\n"
      "Meena,98765 43210\n"
      "   \n"
      "Kiran,98765432101\n"
      "Dup,9876543210\n"
      "Lata,9123456780,,,,,,,extra,cells\n"
      "Om");
  // Trimming leaves the blank inside "98765 43210", so that phone is refused. Row 7 fails because
  // row 2 is already stored. Row 8 succeeds because its phone was seen before only in row 3, which
  // was not stored for want of a name. Lata's ten cells under eight headers do no harm on a single
  // line, and the lone cell "Om" counts as a row without a phone.
  EXPECT_EQ(messages(result), (std::vector<std::string>{
                                  "Row 2: \"Asha\" imported successfully",
                                  "Row 3: Missing 'name' field",
                                  "Row 4: Missing 'phone' field",
                                  "Row 5: Invalid phone \"98765 43210\" — must be 10 digits",
                                  "Row 6: Invalid phone \"98765432101\" — must be 10 digits",
                                  "Row 7: Failed — phone \"9876543210\" already exists",
                                  "Row 8: \"Lata\" imported successfully",
                                  "Row 9: Missing 'phone' field",
                              }));
  // Two imported and six failed add up to the eight log entries: a row that fails does not stop
  // the ones after it.
  EXPECT_EQ(result["imported"], 2);
  EXPECT_EQ(result["failed"], 6);
  EXPECT_EQ(result["log"][1]["status"], "error");
  EXPECT_EQ(result["log"][1]["row"], 3);

  // Only name, phone, email, dob and anniversary are stored; tier and points stay as new.
  Json asha = *getDatabase().queryOne("SELECT * FROM customers WHERE phone = '9876543210'");
  EXPECT_EQ(asha["name"], "Asha");
  EXPECT_EQ(asha["email"], "asha@example.in");
  EXPECT_EQ(asha["dob"], "1990-04-01");
  EXPECT_EQ(asha["anniversary"], "2015-11-20");
  // The file says Delhi, but city belongs to the columns that are shown in the preview and not
  // stored.
  EXPECT_EQ(asha["city"], "");
  EXPECT_EQ(asha["loyalty_tier"], "Bronze");
  EXPECT_EQ(asha["loyalty_points"], 0);

  // The same file again adds nobody and names each stored phone as taken.
  Json again = import("name,phone\nAsha,9876543210\nLata,9123456780");
  EXPECT_EQ(messages(again), (std::vector<std::string>{
                                 "Row 2: Failed — phone \"9876543210\" already exists",
                                 "Row 3: Failed — phone \"9123456780\" already exists",
                             }));
  EXPECT_EQ(again["imported"], 0);
}

TEST_F(CustomerImportTest, ReadsFilesAsSpreadsheetsWriteThem) {
  // A date that cannot be read does not fail its row: the field is stored empty and the message
  // quotes the text. 1-2-2015 is read day first and padded to 2015-02-01; 2016-02-29 stands
  // because 2016 is a leap year, while 31/02/2015 does not. A line of bare commas is a row and
  // takes a number, so Ravi after two of them is row 5, but a line holding just a wide blank is
  // dropped.
  const struct {
    const char* what;
    std::string text;
    const char* stored;  // name, phone, email, dob and anniversary of each stored customer
    std::vector<std::string> log;
  } cases[] = {
      {"Windows line endings and a byte-order mark",
       "\xEF\xBB\xBFname,phone,email\r\nAsha,9876500001,asha@example.in\r\n\r\n",
       R"([["Asha", "9876500001", "asha@example.in", "", ""]])",
       {"Row 2: \"Asha\" imported successfully"}},
      {"a quoted name holding a comma",
       "name,phone\n\"Sharma, Ravi\",9876500002",
       R"([["Sharma, Ravi", "9876500002", "", "", ""]])",
       {"Row 2: \"Sharma, Ravi\" imported successfully"}},
      {"a quoted city before the email",
       "name,phone,city,email,dob\nRavi,9876500003,\"Pune, MH\",ravi@example.in,1988-08-15",
       R"([["Ravi", "9876500003", "ravi@example.in", "1988-08-15", ""]])",
       {"Row 2: \"Ravi\" imported successfully"}},
      {"every cell quoted",
       "\"Name\",\"Phone\",\"Email\"\r\n\"Meena\",\"9876500004\",\"meena@example.in\"\r\n",
       R"([["Meena", "9876500004", "meena@example.in", "", ""]])",
       {"Row 2: \"Meena\" imported successfully"}},
      {"a quoted address over two lines, numbered as one row",
       "name,phone,address,email\nKiran,9876500005,\"12 MG Road\r\nPune\",kiran@example.in\n"
       "Lata,9876500006,,lata@example.in",
       R"([["Kiran", "9876500005", "kiran@example.in", "", ""],
           ["Lata", "9876500006", "lata@example.in", "", ""]])",
       {"Row 2: \"Kiran\" imported successfully", "Row 3: \"Lata\" imported successfully"}},
      {"a spreadsheet's addresses typed with a line break, each line holding a comma",
       "name,phone,address\r\nAsha,9876500016,\"Flat 4, Rose Apts\r\nJayanagar, Bengaluru\"\r\n"
       "Ravi,9876500017,\"12, MG Road\r\nPune, MH\"\r\nLata,9876500018,\r\n",
       R"([["Asha", "9876500016", "", "", ""], ["Ravi", "9876500017", "", "", ""],
           ["Lata", "9876500018", "", "", ""]])",
       {"Row 2: \"Asha\" imported successfully", "Row 3: \"Ravi\" imported successfully",
        "Row 4: \"Lata\" imported successfully"}},
      {"doubled quotes inside a cell",
       "name,phone\n\"Ravi \"\"RK\"\" Kumar\",9876500007",
       R"([["Ravi \"RK\" Kumar", "9876500007", "", "", ""]])",
       {"Row 2: \"Ravi \"RK\" Kumar\" imported successfully"}},
      {"dates written day first, and dates that are none",
       "name,phone,dob,anniversary\nAsha,9876500008,15/08/1988,1-2-2015\n"
       "Ravi,9876500009,15.08.1988,31/02/2015\nOm,9876500010,1990-13-01,2016-02-29",
       R"([["Asha", "9876500008", "", "1988-08-15", "2015-02-01"],
           ["Ravi", "9876500009", "", "", ""], ["Om", "9876500010", "", "", "2016-02-29"]])",
       {"Row 2: \"Asha\" imported successfully",
        "Row 3: \"Ravi\" imported successfully (not a date, left empty: dob \"15.08.1988\", "
        "anniversary \"31/02/2015\")",
        "Row 4: \"Om\" imported successfully (not a date, left empty: dob \"1990-13-01\")"}},
      {"an empty spreadsheet row, which is not a blank line",
       "name,phone,email\nAsha,9876500011,\n,,\n\"\",\"\",\"\"\nRavi,9876500012,",
       R"([["Asha", "9876500011", "", "", ""], ["Ravi", "9876500012", "", "", ""]])",
       {"Row 2: \"Asha\" imported successfully", "Row 3: Missing 'name' field",
        "Row 4: Missing 'name' field", "Row 5: \"Ravi\" imported successfully"}},
      {"cells padded with other blanks than spaces",
       "name,phone\n\u00A0Asha\u3000,\u00A09876500013\u00A0\n\u2003\n",
       R"([["Asha", "9876500013", "", "", ""]])",
       {"Row 2: \"Asha\" imported successfully"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The stored customers are compared as a complete list, so those of the case before must be
    // gone.
    getDatabase().execute("DELETE FROM customers");
    EXPECT_EQ(messages(import(c.text)), c.log);
    // Each customer becomes an array in the column order of `stored`, sorted by id, so a missing,
    // additional or misplaced customer fails the comparison.
    Json stored = Json::array();
    for (const Json& row : getDatabase().queryAll(
             "SELECT name, phone, email, dob, anniversary FROM customers ORDER BY id"))
      stored.push_back({row["name"], row["phone"], row["email"], row["dob"], row["anniversary"]});
    EXPECT_EQ(stored, Json::parse(c.stored));
  }
}

TEST_F(CustomerImportTest, AFileImportedInPartsKeepsTheRowNumbersOfTheWhole) {
  std::string text = "name,phone\n";
  for (int i = 0; i < 7; ++i)
    text += (i == 4 ? "" : "Guest " + std::to_string(i)) + ",98765000" + std::to_string(20 + i) +
            "\n\n";
  const Json whole = import(text);
  // Without this the second import would find the phones taken and log failures instead of the
  // same messages.
  getDatabase().execute("DELETE FROM customers");
  // Parts of two split the seven rows as 2, 2, 2 and 1; the comparison takes in the log with its
  // row numbers and both counts.
  EXPECT_EQ(import(text, 2), whole);
  EXPECT_EQ(whole["log"][4]["message"], "Row 6: Missing 'name' field");
  EXPECT_EQ(whole["log"][6]["message"], "Row 8: \"Guest 6\" imported successfully");
  EXPECT_EQ(whole["imported"], 6);
}

// The preview does not check phones, so one-digit ones pass. B's short row is filled up with '' so
// that each header name has a value, and the blank line does not use up one of the five places,
// which makes E the last row and leaves F out.
TEST_F(CustomerImportTest, ThePreviewShowsTheFirstFiveRowsUnderEveryHeaderName) {
  Json preview =
      callCommand("customers.previewCsv",
                  {{"text", "name,phone,city,segment\nA,1,Delhi,New\nB,2\n\nC,3\nD,4\nE,5\nF,6"}});
  EXPECT_EQ(preview["header"], Json::parse(R"(["name","phone","city","segment"])"));
  // ASSERT ends the test on a wrong count, before the lines below index into rows that may not be
  // there.
  ASSERT_EQ(preview["rows"].size(), 5u);
  EXPECT_EQ(preview["rows"][0],
            Json::parse(R"({"name":"A","phone":"1","city":"Delhi","segment":"New"})"));
  EXPECT_EQ(preview["rows"][1], Json::parse(R"({"name":"B","phone":"2","city":"","segment":""})"));
  EXPECT_EQ(preview["rows"][4]["name"], "E");
}

}  // namespace
}  // namespace tw
