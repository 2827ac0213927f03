#include "app/core/figure_bounds.hpp"

#include "app/test_support.hpp"

namespace tw {
namespace {

using test::callCommand;
using test::callError;

class FigureBoundsTest : public test::DatabaseTest {};

// A product as the product form sends it, named `name`.
Json productForm(const char* name) {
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

// Every command that stores a figure a screen types refuses one beyond its bound, by name, and
// writes nothing.
TEST_F(FigureBoundsTest, FiguresNoScreenMaySendAreRefusedByName) {
  long long product =
      callCommand("products.create", {{"product", productForm("Tea")}}).get<long long>();
  auto newProduct = [](const char* key, Json value) {
    Json product = productForm("Bounded");
    product[key] = value;
    return Json{{"product", product}};
  };
  auto update = [&](const char* key, Json value) {
    return Json{{"id", product}, {"fields", {{key, value}}}};
  };
  struct Case {
    const char* command;
    Json args;
    const char* error;
  } cases[] = {
      {"products.create", newProduct("selling_price", 1e308),
       "Selling price must be from 0 to 1000000000"},
      {"products.create", newProduct("gst_rate", -18), "GST rate must be from 0 to 100"},
      {"products.create", newProduct("purchase_price", -1000000),
       "Purchase price must be from 0 to 1000000000"},
      {"products.create", newProduct("mrp", -1), "MRP must be from 0 to 1000000000"},
      {"products.create", newProduct("stock_quantity", 9e15), "Stock must be from 0 to 10000000"},
      {"products.update", update("selling_price", -399),
       "Selling price must be from 0 to 1000000000"},
      {"products.update", update("gst_rate", 128), "GST rate must be from 0 to 100"},
      {"products.update", update("stock_quantity", 9e15), "Stock must be from 0 to 10000000"},
      {"products.adjustStock",
       {{"adjustment",
         {{"product_id", product}, {"quantity_change", 20000000}, {"reason", "Stock In"}}}},
       "Quantity change must be from 0 to 10000000"},
      {"expenses.add",
       {{"input", {{"amount", 1e308}, {"category", "1"}}}},
       "Amount must be from 0 to 1000000000"},
      {"expenses.add",
       {{"input", {{"amount", -5000}, {"category", "1"}}}},
       "Amount must be from 0 to 1000000000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.dump());
    EXPECT_EQ(callError(c.command, c.args), c.error);
  }
  EXPECT_EQ(db().queryOne("SELECT COUNT(*) AS n FROM products WHERE name = 'Bounded'")->at("n"), 0);
  EXPECT_EQ(
      db().queryOne("SELECT selling_price, gst_rate, stock_quantity FROM products WHERE id = ?",
                    Json::array({product}))
          .value(),
      Json::parse(R"({"selling_price": 10.0, "gst_rate": 0.0, "stock_quantity": 0})"));
  EXPECT_EQ(db().queryOne("SELECT COUNT(*) AS n FROM expenses")->at("n"), 0);
  EXPECT_EQ(db().queryOne("SELECT COUNT(*) AS n FROM stock_adjustments")->at("n"), 0);
  // The bounds themselves are figures a shop may store.
  callCommand("products.update", update("selling_price", kMaxAmount));
  callCommand("expenses.add", {{"input", {{"amount", 0}, {"category", "1"}}}});
}

}  // namespace
}  // namespace tw
