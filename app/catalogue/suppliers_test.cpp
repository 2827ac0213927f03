// Suppliers, purchase orders and goods receipts through the commands the page calls.
#include "app/catalogue/suppliers.hpp"

#include "app/test_support.hpp"

namespace tw {
namespace {

using test::callCommand;
using test::callError;

class SuppliersTest : public test::CoreTest {
 protected:
  // Clearing the table leaves only the products a test inserts itself.
  void SetUp() override {
    CoreTest::SetUp();
    createFreshDatabase();
    getDatabase().execute("DELETE FROM products");
  }
  // Sends only the name and phone; the command accepts the form without the other fields, and the
  // first test checks what they become.
  static void addSupplier(const std::string& name, const std::string& phone) {
    callCommand("suppliers.add", {{"supplier", {{"name", name}, {"phone", phone}}}});
  }
  // The add command is not read for an id, so the supplier is looked up by phone, which is unique
  // even among deactivated suppliers. The phone must exist, as the result is used unchecked.
  static long long supplierId(const std::string& phone) {
    return getDatabase()
        .queryOne("SELECT id FROM suppliers WHERE phone = ?", Json::array({phone}))
        ->at("id")
        .get<long long>();
  }
  // Inserts directly, so a test sets the purchase price and stock it starts from without going
  // through the product form.
  static long long product(const std::string& name, double purchasePrice, long long stock) {
    return getDatabase()
        .queryAll(
            "INSERT INTO products (name, purchase_price, stock_quantity) VALUES (?, ?, ?) "
            "RETURNING id",
            Json::array({name, purchasePrice, stock}))
        .at(0)
        .at("id")
        .get<long long>();
  }
  static Json productRow(long long id) {
    return *getDatabase().queryOne("SELECT * FROM products WHERE id = ?", Json::array({id}));
  }
  static Json order(long long supplier, Json items) {
    return {{"order", {{"supplier_id", supplier}, {"items", std::move(items)}}}};
  }
  static Json line(long long productId, Json quantity, double price) {
    return {{"product_id", productId}, {"quantity", quantity}, {"purchase_price", price}};
  }
};

TEST_F(SuppliersTest, ListsActiveSuppliersByNameWithTheGstinFallback) {
  addSupplier("Zenith Traders", "9000000001");
  addSupplier("Arun Foods", "9000000002");
  addSupplier("Gone Ltd", "9000000003");
  // Plain SQL is needed to set up this row, since neither adding nor updating a supplier writes
  // gst_number.
  getDatabase().execute(
      "UPDATE suppliers SET gstin = NULL, gst_number = '29OLD' WHERE phone = '9000000001'");
  callCommand("suppliers.deactivate", {{"id", supplierId("9000000003")}});

  Json list = callCommand("suppliers.getAll");
  ASSERT_EQ(list.size(), 2u);
  // Arun Foods was added second but comes first, which shows the sorting by name; its gstin is
  // empty because neither number column holds a value.
  EXPECT_EQ(list[0]["name"], "Arun Foods");
  EXPECT_EQ(list[0]["gstin"], "");
  EXPECT_EQ(list[0]["contact_person"], "");
  EXPECT_EQ(list[0]["is_active"], 1);
  EXPECT_EQ(list[1]["gstin"], "29OLD");

  // Saving the row as shown moves the older number into gstin.
  callCommand("suppliers.update",
              {{"id", list[1]["id"]}, {"fields", {{"gstin", list[1]["gstin"]}, {"name", "Z2"}}}});
  // Looked up by phone because the edit has just changed the name.
  Json stored = *getDatabase().queryOne("SELECT * FROM suppliers WHERE phone = '9000000001'");
  EXPECT_EQ(stored["gstin"], "29OLD");
  EXPECT_EQ(stored["name"], "Z2");
}

TEST_F(SuppliersTest, APhoneStaysTakenByADeactivatedSupplier) {
  addSupplier("Old", "9000000001");
  callCommand("suppliers.deactivate", {{"id", supplierId("9000000001")}});
  // Deactivating keeps the row, so its phone still blocks a new supplier. The test looks for the
  // constraint text within the message and does not compare the whole of it.
  std::string error =
      callError("suppliers.add", {{"supplier", {{"name", "New"}, {"phone", "9000000001"}}}});
  EXPECT_NE(error.find("UNIQUE constraint failed: suppliers.phone"), std::string::npos) << error;
}

TEST_F(SuppliersTest, AnOrderAndItsLinesAreStoredTogether) {
  addSupplier("Arun Foods", "9000000002");
  long long s = supplierId("9000000002");
  long long a = product("Rice", 40, 0);
  long long b = product("Dal", 80, 0);
  long long id = callCommand("purchaseOrders.create", order(s, {line(a, 2, 50.5), line(b, 3, 10)}))
                     .get<long long>();

  Json orders = callCommand("purchaseOrders.getAll");
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(orders[0]["id"], id);
  // 2 * 50.5 + 3 * 10 = 131; the order's own prices count, not the products' 40 and 80.
  EXPECT_EQ(orders[0]["total_amount"], 131.0);
  EXPECT_EQ(orders[0]["status"], "DRAFT");
  EXPECT_EQ(orders[0]["supplier_name"], "Arun Foods");
  Json items = callCommand("purchaseOrders.getItems", {{"id", id}});
  ASSERT_EQ(items.size(), 2u);
  // Lines come back in the order they were entered, because they are sorted by their id.
  EXPECT_EQ(items[0]["product_name"], "Rice");
  EXPECT_EQ(items[1]["po_id"], id);
  EXPECT_EQ(items[1]["received_quantity"], 0);

  // A deactivated supplier's orders stay listed.
  callCommand("suppliers.deactivate", {{"id", s}});
  EXPECT_EQ(callCommand("purchaseOrders.getAll").size(), 1u);
}

TEST_F(SuppliersTest, RefusedOrdersWriteNothing) {
  addSupplier("Arun Foods", "9000000002");
  long long s = supplierId("9000000002");
  long long a = product("Rice", 40, 0);
  // The third case puts a good line before one with quantity 0, to show that the good line is not
  // saved on its own.
  const struct {
    Json args;
    std::string message;
  } cases[] = {
      {order(0, {line(a, 1, 5)}), "Please select a supplier"},
      {order(s, Json::array()), "Please add at least one item"},
      {order(s, {line(a, 2, 5), line(a, 0, 5)}),
       "Ordered quantity must be between 1 and 1,00,00,000"},
      {order(s, {line(a, -3, 5)}), "Ordered quantity must be between 1 and 1,00,00,000"},
  };
  for (const auto& c : cases) EXPECT_EQ(callError("purchaseOrders.create", c.args), c.message);
  // Both tables are counted, since an order row without lines would be a leftover just as lines
  // without an order would.
  EXPECT_EQ(getDatabase().queryOne("SELECT COUNT(*) AS n FROM po_items")->at("n"), 0);
  EXPECT_EQ(callCommand("purchaseOrders.getAll").size(), 0u);
}

TEST_F(SuppliersTest, PartialReceiptsRaiseStockUntilTheOrderIsReceived) {
  addSupplier("Arun Foods", "9000000002");
  long long rice = product("Rice", 40, 5);
  long long id =
      callCommand("purchaseOrders.create", order(supplierId("9000000002"), {line(rice, 10, 42)}))
          .get<long long>();
  // Creating an order returns only the order's id, while a receipt must name the line's own id, so
  // it is read back here.
  long long lineId = callCommand("purchaseOrders.getItems", {{"id", id}})[0]["id"].get<long long>();
  // A null price leaves the key out of the line altogether, which is how a receipt asks for the
  // ordered unit cost.
  auto receive = [&](long long received, Json price) {
    Json l = {{"id", lineId}, {"received", received}, {"product_id", rice}};
    if (!price.is_null()) l["purchase_price"] = price;
    callCommand("purchaseOrders.receive", {{"id", id}, {"lines", Json::array({l})}});
  };

  // 4 of the 10 units arrive: stock goes from 5 to 9, the order stays DRAFT, and the receipt's
  // price of 45 replaces the product's 40 although the order said 42.
  receive(4, 45);
  Json item = callCommand("purchaseOrders.getItems", {{"id", id}})[0];
  EXPECT_EQ(item["received_quantity"], 4);
  EXPECT_EQ(callCommand("purchaseOrders.getAll")[0]["status"], "DRAFT");
  EXPECT_EQ(productRow(rice)["stock_quantity"], 9);
  EXPECT_EQ(productRow(rice)["purchase_price"], 45.0);

  // Nothing received at a new price still sets the purchase price.
  receive(0, 47.5);
  EXPECT_EQ(productRow(rice)["purchase_price"], 47.5);
  EXPECT_EQ(productRow(rice)["stock_quantity"], 9);

  // The last 6 units complete the line, 4 + 0 + 6 = 10, and bring the stock from 9 to 15. The
  // price falls back to the order's 42 and not to the 47.5 the product held.
  receive(6, nullptr);  // no price given: the ordered unit cost
  EXPECT_EQ(callCommand("purchaseOrders.getAll")[0]["status"], "RECEIVED");
  EXPECT_EQ(productRow(rice)["stock_quantity"], 15);
  EXPECT_EQ(productRow(rice)["purchase_price"], 42.0);
}

TEST_F(SuppliersTest, AReceiptPriceOfZeroKeepsThePurchasePriceAndNegativeUnitsAreRefused) {
  addSupplier("Arun Foods", "9000000002");
  long long rice = product("Rice", 40, 5);
  long long dal = product("Dal", 70, 2);
  long long id = callCommand("purchaseOrders.create",
                             order(supplierId("9000000002"), {line(rice, 3, 42), line(dal, 2, 75)}))
                     .get<long long>();
  Json items = callCommand("purchaseOrders.getItems", {{"id", id}});
  // Builds a receipt for both lines of the order; the price of the second line is fixed at its
  // ordered 75, so the tests vary only the rice price and the units.
  auto receipt = [&](long long riceUnits, double ricePrice, long long dalUnits) {
    return Json{{"id", id},
                {"lines",
                 {{{"id", items[0]["id"]},
                   {"received", riceUnits},
                   {"product_id", rice},
                   {"purchase_price", ricePrice}},
                  {{"id", items[1]["id"]},
                   {"received", dalUnits},
                   {"product_id", dal},
                   {"purchase_price", 75}}}}};
  };

  // The rice line is valid and comes first, so this shows that a bad later line stops the whole
  // receipt.
  EXPECT_EQ(callError("purchaseOrders.receive", receipt(3, 42, -1)),
            "Received quantity must be between 0 and 1,00,00,000");
  EXPECT_EQ(productRow(rice)["stock_quantity"], 5);  // the first line was not written either
  EXPECT_EQ(callCommand("purchaseOrders.getItems", {{"id", id}})[0]["received_quantity"], 0);

  // The rice price of 0 keeps the stored 40 and does not fall back to the ordered 42, as an absent
  // price would. Its units still count: stock goes from 5 to 8, and 3 of 3 with 2 of 2 completes
  // the order.
  callCommand("purchaseOrders.receive", receipt(3, 0, 2));
  EXPECT_EQ(productRow(rice)["purchase_price"], 40.0);
  EXPECT_EQ(productRow(rice)["stock_quantity"], 8);
  EXPECT_EQ(productRow(dal)["purchase_price"], 75.0);
  EXPECT_EQ(callCommand("purchaseOrders.getAll")[0]["status"], "RECEIVED");
}

}  // namespace
}  // namespace tw
