/*
 * Sends figures at and beyond their bounds through the real commands, against a database holding
 * one product, supplier, order and salesman. Small builders shape each command's arguments so that
 * a case states just the figure it tries. `stored` reads the affected columns back, which shows
 * both that a refusal wrote nothing and that an accepted figure arrived. The last test covers rows
 * that already hold a figure beyond its bound.
 */
#include "app/core/figure_bounds.hpp"

#include "app/test_support.hpp"

namespace tw {
namespace {

using test::callCommand;
using test::callError;

class FigureBoundsTest : public test::DatabaseTest {
 protected:
  // The order of steps matters: the base class sets up first, the order needs the product's id,
  // and the order line is looked up by the order's id.
  void SetUp() override {
    DatabaseTest::SetUp();
    product = callCommand("products.create", {{"product", productForm("Tea")}}).get<long long>();
    // The stock of 51 is set directly, and later sums start from it.
    db().execute("UPDATE products SET stock_quantity = 51 WHERE id = ?", Json::array({product}));
    // `orderArgs` names supplier 1 and `salesmanUpdate` names salesman 1, which counts on these
    // being the first rows of their tables.
    db().execute("INSERT INTO suppliers (name, phone) VALUES ('Arun Foods', '9000000002')");
    order = callCommand("purchaseOrders.create", orderArgs(10, 5)).get<long long>();
    orderLine = callCommand("purchaseOrders.getItems", {{"id", order}})[0]["id"].get<long long>();
    db().execute("INSERT INTO salesmen (name, default_commission_pct) VALUES ('Ravi', 2)");
  }

  // A product as the product form sends it, named `name`.
  static Json productForm(const char* name) {
    // Every figure here is within its bounds, so a refusal can come only from the one a case
    // replaces.
    return {{"barcode", ""},         {"barcode_format", ""},
            {"name", name},          {"short_name", ""},
            {"category", "General"}, {"sub_category", "Miscellaneous"},
            {"purchase_price", 5},   {"mrp", 12},
            {"selling_price", 10},   {"stock_quantity", 0},
            {"reorder_point", 5},    {"uom", "PC"},
            {"hsn_code", ""},        {"gst_rate", 0},
            {"company", ""},         {"brand", ""},
            {"is_quick_add", 0},     {"supplier_id", nullptr},
            {"image_key", nullptr}};
  }
  static Json newProduct(const char* key, Json value) {
    // The name Bounded is what `stored` searches for, so a product created in spite of a refusal
    // would show up.
    Json product = productForm("Bounded");
    product[key] = std::move(value);
    return {{"product", product}};
  }
  Json productUpdate(const char* key, Json value) const {
    // Sends a single field, so the product's other figures play no part in the check.
    return {{"id", product}, {"fields", {{key, std::move(value)}}}};
  }
  Json orderArgs(Json quantity, Json price) const {
    // The additional braces around the item make "items" a list of one object.
    return {{"order",
             {{"supplier_id", 1},
              {"items",
               {{{"product_id", product}, {"quantity", quantity}, {"purchase_price", price}}}}}}};
  }
  Json receipt(Json received, Json price) const {
    // Uses the order and line made in SetUp, so this works only after it has run.
    Json line = {{"id", orderLine}, {"received", received}, {"product_id", product}};
    // A null price leaves the key out instead of sending null.
    if (!price.is_null()) line["purchase_price"] = price;
    // Json::array is spelled out because braces around a single Json value can be taken as a copy
    // of that value instead of a list.
    return {{"id", order}, {"lines", Json::array({line})}};
  }
  static Json newSalesman(Json pct) {
    // Named Bounded to stand apart from Ravi, the salesman already there.
    return {{"fields", {{"name", "Bounded"}, {"default_commission_pct", pct}}}};
  }
  static Json salesmanUpdate(Json pct) {
    return {{"id", 1}, {"fields", {{"default_commission_pct", pct}}}};
  }
  Json adjustment(Json change) const {
    return {{"adjustment",
             {{"product_id", product}, {"quantity_change", change}, {"reason", "Stock In"}}}};
  }
  static Json expense(Json amount) { return {{"input", {{"amount", amount}, {"category", "1"}}}}; }

  // The snapshot covers the figures and row counts these tests look at. Comparing two of them
  // reveals a changed figure as well as an added row.
  Json stored() const {
    return Json{
        {"product", *db().queryOne("SELECT purchase_price, selling_price, stock_quantity, gst_rate "
                                   "FROM products WHERE id = ?",
                                   Json::array({product}))},
        {"orders", db().queryAll("SELECT total_amount FROM purchase_orders")},
        {"lines",
         db().queryAll("SELECT quantity, purchase_price, received_quantity FROM po_items")},
        {"salesmen", db().queryAll("SELECT name, default_commission_pct FROM salesmen")},
        {"expenses", db().queryAll("SELECT amount FROM expenses")},
        {"adjustments", db().queryAll("SELECT quantity_change FROM stock_adjustments")},
        {"newProducts", db().queryAll("SELECT id FROM products WHERE name = 'Bounded'")}};
  }

  long long product = 0, order = 0, orderLine = 0;
};

// Each text begins with a blank because `refusal` puts it straight after the figure's name. They
// are written out by hand, not built from the constants, so a changed bound or a changed digit
// grouping fails the test.
constexpr const char* kAmount = " must be between ₹0 and ₹1,00,00,00,000";
// The signed forms are for figures that may go below zero: here an expense, a stock level and a
// change of stock.
constexpr const char* kSignedAmount = " must be between ₹-1,00,00,00,000 and ₹1,00,00,00,000";
constexpr const char* kCount = " must be between 0 and 1,00,00,000";
constexpr const char* kSignedCount = " must be between -1,00,00,000 and 1,00,00,000";
constexpr const char* kPercent = " must be between 0% and 100%";

std::string refusal(const char* what, const char* bounds) { return std::string(what) + bounds; }

// Every command that stores a figure a screen types refuses one just beyond its bound, by name
// and with the bounds as the screens write figures, and writes nothing.
TEST_F(FigureBoundsTest, AFigureBeyondItsBoundIsRefusedByNameAndWritesNothing) {
  // An order must ask for at least 1, so a quantity of 0 is refused here although a received
  // quantity may be 0.
  const std::string orderedQuantity = "Ordered quantity must be between 1 and 1,00,00,000";
  // Many cases lie just past a bound, such as 1000000000.01 or 100.5; others, such as 1e308, are
  // far out but still finite. The text "NaN" is refused with the usual bounds for products and
  // salesmen, while expenses have a message of their own. The receipt of 10000000 is within the
  // bound for a quantity, but 51 + 10000000 = 10000051 is more than the stock may be.
  struct Case {
    const char* command;
    Json args;
    std::string error;
  } cases[] = {
      {"products.create", newProduct("selling_price", 1e308), refusal("Selling price", kAmount)},
      {"products.create", newProduct("selling_price", 1000000000.01),
       refusal("Selling price", kAmount)},
      {"products.create", newProduct("purchase_price", -1000000),
       refusal("Purchase price", kAmount)},
      {"products.create", newProduct("mrp", -0.01), refusal("MRP", kAmount)},
      {"products.create", newProduct("gst_rate", -18), refusal("GST rate", kPercent)},
      {"products.create", newProduct("stock_quantity", 9e15), refusal("Stock", kSignedCount)},
      {"products.create", newProduct("stock_quantity", -10000001), refusal("Stock", kSignedCount)},
      {"products.update", productUpdate("purchase_price", 2e9), refusal("Purchase price", kAmount)},
      {"products.update", productUpdate("selling_price", "NaN"), refusal("Selling price", kAmount)},
      {"products.update", productUpdate("gst_rate", 100.5), refusal("GST rate", kPercent)},
      {"products.update", productUpdate("stock_quantity", 10000001),
       refusal("Stock", kSignedCount)},
      {"purchaseOrders.create", orderArgs(10000001, 5), orderedQuantity},
      {"purchaseOrders.create", orderArgs(0, 5), orderedQuantity},
      {"purchaseOrders.create", orderArgs(-3, 5), orderedQuantity},
      {"purchaseOrders.create", orderArgs(10, 2e9), refusal("Unit price", kAmount)},
      {"purchaseOrders.create", orderArgs(10, -1), refusal("Unit price", kAmount)},
      {"purchaseOrders.create", orderArgs(10, 1e308), refusal("Unit price", kAmount)},
      {"purchaseOrders.receive", receipt(10000001, 5), refusal("Received quantity", kCount)},
      {"purchaseOrders.receive", receipt(-1, 5), refusal("Received quantity", kCount)},
      {"purchaseOrders.receive", receipt(1, 2e9), refusal("Unit price", kAmount)},
      {"purchaseOrders.receive", receipt(1, -0.01), refusal("Unit price", kAmount)},
      // 51 in stock: a full crore more would leave more than any product may hold.
      {"purchaseOrders.receive", receipt(10000000, 5),
       refusal("Stock after the receipt", kSignedCount)},
      {"salesmen.add", newSalesman(250), refusal("Commission rate", kPercent)},
      {"salesmen.add", newSalesman(-40), refusal("Commission rate", kPercent)},
      {"salesmen.add", newSalesman(1e308), refusal("Commission rate", kPercent)},
      {"salesmen.add", newSalesman(100.5), refusal("Commission rate", kPercent)},
      {"salesmen.update", salesmanUpdate(1e6), refusal("Commission rate", kPercent)},
      {"salesmen.update", salesmanUpdate(-0.5), refusal("Commission rate", kPercent)},
      {"salesmen.update", salesmanUpdate("NaN"), refusal("Commission rate", kPercent)},
      {"products.adjustStock", adjustment(10000001), refusal("Quantity change", kSignedCount)},
      {"products.adjustStock", adjustment(-10000001), refusal("Quantity change", kSignedCount)},
      {"expenses.add", expense(1e308), refusal("Amount", kSignedAmount)},
      {"expenses.add", expense("NaN"), "Amount must be a finite number"},
      {"expenses.add", expense(1000000000.5), refusal("Amount", kSignedAmount)},
      {"expenses.add", expense(-1000000001), refusal("Amount", kSignedAmount)},
  };
  // Taken after SetUp, so its rows are part of what must stay the same.
  const Json before = stored();
  for (const auto& c : cases) {
    // Names the command and its arguments when a case fails, as all cases share one check.
    SCOPED_TRACE(std::string(c.command) + " " + c.args.dump());
    EXPECT_EQ(callError(c.command, c.args), c.error);
  }
  // One comparison after the loop is enough: a write by any case to these columns would still
  // show.
  EXPECT_EQ(stored(), before);
}

// The bounds themselves, and every figure inside them, are figures a shop may store.
TEST_F(FigureBoundsTest, FiguresAtTheirBoundsAreStored) {
  callCommand("products.update", productUpdate("selling_price", kMaxAmount));
  // Tries the lowest stock allowed, then goes back to 51, which the receipt below builds on.
  callCommand("products.update", productUpdate("stock_quantity", -kMaxQuantity));
  callCommand("products.update", productUpdate("stock_quantity", 51));
  // Quantity and unit price are both at their upper bounds in one order; the next order has both
  // at their lowest.
  callCommand("purchaseOrders.create", orderArgs(10000000, 1e9));
  callCommand("purchaseOrders.create", orderArgs(1, 0));
  // 51 + 9999949 = 10000000, exactly the most a product may hold.
  callCommand("purchaseOrders.receive", receipt(9999949, 0.01));
  callCommand("salesmen.add", newSalesman(0));
  callCommand("salesmen.add", newSalesman(100));
  callCommand("salesmen.update", salesmanUpdate(99.5));
  // The largest reduction allowed, which takes the full stock down to zero.
  callCommand("products.adjustStock", adjustment(-10000000));
  callCommand("expenses.add", expense(-1000000000));
  callCommand("expenses.add", expense(0));
  callCommand("expenses.add", expense(1000000000));

  Json after = stored();
  // 51 + 9999949 - 10000000 = 0. The orders created above add nothing to stock; only the receipt
  // does.
  EXPECT_EQ(after["product"]["stock_quantity"], 0);
  // The receipt's unit price has become the product's purchase price, in place of the form's 5.
  EXPECT_EQ(after["product"]["purchase_price"], 0.01);
  EXPECT_EQ(after["orders"].back()["total_amount"], 0.0);
  // Index 0 is the order from SetUp, so 1 is the first one created here: 10000000 x 1e9 = 1e16.
  // The bound on amounts holds for the unit price, not for the total.
  EXPECT_EQ(after["orders"][1]["total_amount"], 1e16);
  EXPECT_EQ(after["salesmen"][0]["default_commission_pct"], 99.5);
  // The amounts come back in the order they were added, both signed bounds among them.
  EXPECT_EQ(after["expenses"],
            Json::parse(R"([{"amount": -1e9}, {"amount": 0.0}, {"amount": 1e9}])"));
}

// A figure stored before the bounds held (an older receipt's price, a salesman's rate) does not
// lock its row: an edit that keeps it saves, one that changes it is held to the bound.
TEST_F(FigureBoundsTest, AStoredFigureBeyondTheBoundKeepsItsRowEditable) {
  // Written by SQL because the commands would refuse these figures.
  db().execute("UPDATE products SET purchase_price = 2e9 WHERE id = ?", Json::array({product}));
  db().execute("UPDATE salesmen SET default_commission_pct = 250");
  // The edit sends the stored 2e9 along with the new name, as a form that returns all its fields
  // would. It must pass because the figure is unchanged, not because it is in range.
  callCommand("products.update",
              {{"id", product}, {"fields", {{"name", "Green Tea"}, {"purchase_price", 2e9}}}});
  callCommand("salesmen.update",
              {{"id", 1}, {"fields", {{"name", "Ravi K"}, {"default_commission_pct", 250}}}});
  // The new names show that the edits were saved and not just let through without an error.
  EXPECT_EQ(
      db().queryOne("SELECT name FROM products WHERE id = ?", Json::array({product}))->at("name"),
      "Green Tea");
  EXPECT_EQ(db().queryOne("SELECT name FROM salesmen")->at("name"), "Ravi K");
  // One more than the stored figure is a change, so the bound applies again: a row already beyond
  // it gives no room to move further out.
  EXPECT_EQ(callError("products.update", productUpdate("purchase_price", 2e9 + 1)),
            refusal("Purchase price", kAmount));
  EXPECT_EQ(callError("salesmen.update", salesmanUpdate(251)),
            refusal("Commission rate", kPercent));
}

}  // namespace
}  // namespace tw
