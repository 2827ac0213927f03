// The customer CSV import through the commands the page calls.
#include "app/customers/customer_import.hpp"

#include "app/test_support.hpp"

namespace tw {
namespace {

using test::callCommand;
using test::callError;

class CustomerImportTest : public test::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    createFreshDatabase();
  }
  static Json import(const std::string& text) {
    return callCommand("customers.importCsv", {{"text", text}});
  }
  static std::vector<std::string> messages(const Json& result) {
    std::vector<std::string> out;
    for (const Json& entry : result["log"]) out.push_back(entry["message"].get<std::string>());
    return out;
  }
};

TEST_F(CustomerImportTest, RefusesFilesWithoutDataOrWithoutTheTwoColumns) {
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {"name,phone\n", "CSV must have a header row and at least one data row"},
      {"\n  \nname,phone\n \r\n", "CSV must have a header row and at least one data row"},
      {"name,mobile\nAsha,9876543210", "CSV must contain \"name\" and \"phone\" columns"},
      {"\"name\",\"phone\"\nAsha,9876543210", "CSV must contain \"name\" and \"phone\" columns"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(callError("customers.importCsv", {{"text", c.text}}), c.message) << c.text;
    EXPECT_EQ(callError("customers.previewCsv", {{"text", c.text}}), c.message) << c.text;
  }
}

TEST_F(CustomerImportTest, LogsEveryRowByItsPlaceAmongTheNonBlankLines) {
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

TEST_F(CustomerImportTest, ThePreviewShowsTheFirstFiveRowsUnderEveryHeaderName) {
  Json preview =
      callCommand("customers.previewCsv",
                  {{"text", "name,phone,city,segment\nA,1,Delhi,New\nB,2\n\nC,3\nD,4\nE,5\nF,6"}});
  EXPECT_EQ(preview["header"], Json::parse(R"(["name","phone","city","segment"])"));
  ASSERT_EQ(preview["rows"].size(), 5u);
  EXPECT_EQ(preview["rows"][0],
            Json::parse(R"({"name":"A","phone":"1","city":"Delhi","segment":"New"})"));
  EXPECT_EQ(preview["rows"][1], Json::parse(R"({"name":"B","phone":"2","city":"","segment":""})"));
  EXPECT_EQ(preview["rows"][4]["name"], "E");
}

}  // namespace
}  // namespace tw
