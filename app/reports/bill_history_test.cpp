/*
 * Checks the three steps of sending a saved bill's receipt again: finding the phone, writing the
 * text and building the chat link. The first two are called directly with bills made up as JSON,
 * so odd combinations need no sale; the link goes through the registered commands, with a bill
 * that is really saved. The tests share the customers that SetUp adds after the base class has
 * prepared its database.
 */
#include "app/reports/bill_history.hpp"

#include "app/test_support.hpp"

namespace tw {
namespace {

using test::callCommand;
using test::callError;

class BillHistoryTest : public test::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    // Customers 1 and 2 share a name and differ in phone, so a lookup by name can be told from one
    // by row.
    for (const char* row :
         {"(1, 'Asha', '9000000001')", "(2, 'Asha', '9000000002')", "(3, 'Ravi', '9000000003')"})
      getDatabase().execute(std::string("INSERT INTO customers (id, name, phone) VALUES ") + row);
  }
};

TEST_F(BillHistoryTest, ThePhoneIsTheBillsCustomerRowAndTheNameOnlyWithoutOne) {
  getDatabase().execute("PRAGMA foreign_keys = OFF");
  struct Case {
    Json customerId;
    const char* name;
    const char* phone;
  } cases[] = {
      {1, "Asha", "9000000001"},   // the older of two namesakes: her own phone, not the newer one
      {3, "Asha", "9000000003"},   // the row decides, whatever name the bill carries
      {99, "Asha", "9000000002"},  // the row is gone: the newest customer of that name
      {nullptr, "Asha", "9000000002"}, {nullptr, "Nobody", ""}, {nullptr, "", ""},
  };
  for (const auto& c : cases) {
    Json bill = {{"customer_id", c.customerId}, {"customer_name", c.name}};
    EXPECT_EQ(billHistoryPhone(getDatabase(), bill), c.phone) << bill.dump();
  }
}

TEST_F(BillHistoryTest, TheReceiptNamesItsCouponAndPointsOnlyWhenThereAreAny) {
  Json bill = {{"bill_number", "BILL-00007"}, {"customer_name", "Asha"}, {"net_amount", 450},
               {"payment_mode", "UPI"},       {"coupon_code", "FEST50"}, {"coupon_discount", 50},
               {"points_earned", 4},          {"points_redeemed", 0}};
  Json lines = Json::parse(R"([{"product_name": "Soap", "quantity": 2, "total": 500}])");
  EXPECT_EQ(billHistoryWhatsappText(getDatabase(), bill, lines, "5/1/2026"),
            "*Receipt from HVQ Tillwick*\nBill No: BILL-00007\nDate: 5/1/2026\nCustomer: Asha\n"
            "--------------------------\nSoap x 2 = ₹500\n--------------------------\n"
            "*Total: ₹450*\nMode: UPI\nCoupon: FEST50 (-₹50)\nPoints Earned: 4\n\nThank you!");
  bill["customer_name"] = "";
  // The coupon_discount of 50 stays in the bill, yet the receipt below has no coupon line: the
  // code decides, not the amount.
  bill["coupon_code"] = "";
  bill["points_earned"] = 0;
  bill["points_redeemed"] = 120;
  EXPECT_EQ(billHistoryWhatsappText(getDatabase(), bill, Json::array(), "5/1/2026"),
            "*Receipt from HVQ Tillwick*\nBill No: BILL-00007\nDate: 5/1/2026\n"
            "--------------------------\n--------------------------\n"
            "*Total: ₹450*\nMode: UPI\nPoints Redeemed: 120\n\nThank you!");
}

TEST_F(BillHistoryTest, TheLinkGoesToTheCustomersPhone) {
  // The result is read without a check, so the test database has to hold a product already.
  long long product = getDatabase().queryOne("SELECT MIN(id) AS id FROM products")->at("id");
  Json line = {{"product_id", product},
               {"product_name", "Soap"},
               {"quantity", 1},
               {"mrp", 10},
               {"selling_price", 10}};
  long long id = callCommand("bills.create", {{"lines", Json::array({line})},
                                              {"paymentMode", "CASH"},
                                              {"cashReceived", 10},
                                              {"customerId", 1},
                                              {"customerName", "Asha"}})["bill"]["id"];
  std::string link = callCommand("reports.billWhatsappLink", {{"billId", id}, {"date", "x"}});
  // rfind with position 0 matches only at the start, so this is a prefix test. The stored
  // 9000000001 gets 91 in front, and blanks in the text become %20.
  EXPECT_EQ(link.rfind("https://wa.me/919000000001?text=*Receipt%20from", 0), 0u) << link;
  EXPECT_EQ(callError("reports.billWhatsappLink", {{"billId", 999}, {"date", "x"}}),
            "Bill not found");
}

}  // namespace
}  // namespace tw
