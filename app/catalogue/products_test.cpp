// The product table through the commands the page calls.
#include "app/catalogue/products.hpp"

#include "app/catalogue/barcodes.hpp"
#include "app/test_support.hpp"

namespace tw {
namespace {

using test::callCommand;
using test::callError;

// A complete product as the product form sends it.
Json productForm(const std::string& name, const Json& barcode = "") {
  // The blank barcode makes every product built from this form take its own internal code, so a
  // test can create many of them without meeting the UNIQUE constraint. Stock 10 over a reorder
  // point of 5 also keeps such a product off the low-stock list unless a test changes the figures.
  return {{"barcode", barcode},    {"barcode_format", ""},
          {"name", name},          {"short_name", ""},
          {"category", "General"}, {"sub_category", "Miscellaneous"},
          {"purchase_price", 10},  {"mrp", 20},
          {"selling_price", 18},   {"stock_quantity", 10},
          {"reorder_point", 5},    {"uom", "PC"},
          {"hsn_code", ""},        {"gst_rate", 5},
          {"company", ""},         {"brand", ""},
          {"is_quick_add", 0},     {"supplier_id", nullptr},
          {"image_key", nullptr}};
}

class ProductsTest : public test::CoreTest {
 protected:
  // Each test gets its own fresh database after the base fixture is up. Tests rely on this for
  // ids: the third product created in a test has id 3.
  void SetUp() override {
    CoreTest::SetUp();
    createFreshDatabase();
  }
  static long long create(Json product) {
    return callCommand("products.create", {{"product", std::move(product)}}).get<long long>();
  }
  // Reads the table directly, so a test sees the stored columns and not what a command makes of
  // them. The result is dereferenced unchecked, so the id must exist.
  static Json row(long long id) {
    return *getDatabase().queryOne("SELECT * FROM products WHERE id = ?", Json::array({id}));
  }
  // Keeps the order of the rows, so comparing with a list of names checks the sorting as well as
  // the content.
  static std::vector<std::string> names(const Json& rows) {
    std::vector<std::string> out;
    for (const auto& r : rows) out.push_back(r.at("name").get<std::string>());
    return out;
  }
};

// The cases cover trimming, the default format, and a blank or null barcode. When the internal
// code is used, its own format replaces the one sent: CODE128 or UPC-A in the form still ends as
// EAN-8.
TEST_F(ProductsTest, CreateChoosesTheBarcodeAndItsFormat) {
  const struct {
    Json barcode;
    std::string format;
    std::string storedBarcode;  // "internal" for the internal code of the new id
    std::string storedFormat;
  } cases[] = {
      {"  8901000000017 ", "", "8901000000017", "CODE128"},
      {"ABC-1", "CODE39", "ABC-1", "CODE39"},
      {"   ", "CODE128", "internal", "EAN-8"},
      {"", "", "internal", "EAN-8"},
      {nullptr, "UPC-A", "internal", "EAN-8"},
  };
  for (const auto& c : cases) {
    Json form = productForm("Soap");
    form["barcode"] = c.barcode;
    form["barcode_format"] = c.format;
    long long id = create(form);
    Json stored = row(id);
    // The internal code depends on the id, which is known only after the insert, so the expected
    // value is worked out here and not in the table of cases.
    std::string expected =
        c.storedBarcode == "internal" ? internalBarcodeForId(id) : c.storedBarcode;
    EXPECT_EQ(stored["barcode"], expected) << c.barcode;
    EXPECT_EQ(stored["barcode_format"], c.storedFormat) << c.barcode;
  }
  // A literal checks internalBarcodeForId itself, since the loop compares the stored code with
  // that same function. The third case is the first without a barcode and has id 3: the digits
  // 2000003 give a weighted sum of 3*2 + 3*3 = 15, and the check digit 5 brings it to 20.
  EXPECT_EQ(row(3)["barcode"], "20000035");
}

TEST_F(ProductsTest, ProductsFromIdOneHundredThousandGetAnEan13Code) {
  // SQLite takes the next AUTOINCREMENT id from this row, so 99998 makes the first product 99999
  // and the second 100000 without inserting the ones before.
  getDatabase().execute("INSERT INTO sqlite_sequence (name, seq) VALUES ('products', 99998)");
  long long last5 = create(productForm("Five digits"));
  long long first6 = create(productForm("Six digits"));
  EXPECT_EQ(last5, 99999);
  // Five digits still fit EAN-8: 2, then 0, then 99999 and the check digit 5.
  EXPECT_EQ(row(last5)["barcode"], "20999995");
  // The sixth digit moves the code to EAN-13: 200000 followed by 100000 makes twelve digits, whose
  // weighted sum is 2 + 1 = 3, so the check digit is 7.
  EXPECT_EQ(row(first6)["barcode"], "2000001000007");
  EXPECT_EQ(row(first6)["barcode_format"], "EAN-13");
}

TEST_F(ProductsTest, CreateStoresTheFormAndStampsTheRow) {
  Json form = productForm("Tea", "TEA-1");
  form["supplier_id"] = 4;
  form["image_key"] = "img-1";
  // A boolean is accepted for this whole-number field and is stored as 1.
  form["is_quick_add"] = true;
  Json stored = row(create(form));
  EXPECT_EQ(stored["supplier_id"], 4);
  EXPECT_EQ(stored["image_key"], "img-1");
  EXPECT_EQ(stored["is_quick_add"], 1);
  EXPECT_EQ(stored["selling_price"], 18);
  // The form has no such field, so the column keeps 0 and does not follow selling_price.
  EXPECT_EQ(stored["selling_price_1"], 0);
  // The stamp comes from the test platform's clock, which moves only when a test changes clockMs,
  // so an exact time can be expected.
  EXPECT_EQ(stored["created_at"], "2026-03-04 20:00:00");
}

TEST_F(ProductsTest, RefusalsLeaveTheTableAsItWas) {
  create(productForm("Soap", "SOAP-1"));
  Json form = productForm("Other soap");
  form.erase("short_name");
  // The missing field is refused while the arguments are read, and the message gives its full
  // path.
  EXPECT_EQ(callError("products.create", {{"product", form}}),
            "Invalid arguments for products.create: product.short_name is missing");
  // The barcode is trimmed before it is stored, so the padded text collides with the existing
  // SOAP-1.
  EXPECT_EQ(callError("products.create", {{"product", productForm("Copy", " SOAP-1 ")}}),
            "UNIQUE constraint failed: products.barcode");
  long long other = create(productForm("Shampoo", "SHAM-1"));
  EXPECT_EQ(callError("products.update", {{"id", other}, {"fields", {{"barcode", "SOAP-1"}}}}),
            "UNIQUE constraint failed: products.barcode");
  // An array has no column value, so it is refused even though name is a writable column.
  EXPECT_EQ(callError("products.update", {{"id", other}, {"fields", {{"name", {1, 2}}}}}),
            "Invalid arguments for products.update: fields.name must be text, a number, true or "
            "false or null");
  // Two names and the unchanged barcode below show that none of the four refusals left a row or a
  // partial edit.
  EXPECT_EQ(names(callCommand("products.getAll")), (std::vector<std::string>{"Shampoo", "Soap"}));
  EXPECT_EQ(row(other)["barcode"], "SHAM-1");
}

TEST_F(ProductsTest, UpdateWritesOnlyTheKnownColumnsAndStampsTheTime) {
  long long id = create(productForm("Soap", "SOAP-1"));
  // One minute later, so that updated_at can be told apart from created_at.
  platform.clockMs += 60'000;
  // Sends a whole row back, with changed values in writable and unwritable columns alike.
  // Category, supplier_id and image_key must land; the id, both times, selling_price_1 and the
  // unknown key must not.
  Json wholeRow = row(id);
  wholeRow["category"] = "Bath";
  wholeRow["supplier_id"] = 9;
  wholeRow["image_key"] = "pic";
  wholeRow["updated_at"] = "2001-01-01 00:00:00";
  wholeRow["created_at"] = "2001-01-01 00:00:00";
  wholeRow["selling_price_1"] = 77;
  wholeRow["id"] = 500;
  wholeRow["no_such_column"] = "x";
  callCommand("products.update", {{"id", id}, {"fields", wholeRow}});
  Json stored = row(id);
  EXPECT_EQ(stored["category"], "Bath");
  EXPECT_EQ(stored["supplier_id"], 9);
  EXPECT_EQ(stored["image_key"], "pic");
  EXPECT_EQ(stored["updated_at"], "2026-03-04 20:01:00");
  EXPECT_EQ(stored["created_at"], "2026-03-04 20:00:00");
  EXPECT_EQ(stored["selling_price_1"], 0);
  EXPECT_EQ(stored["id"], id);

  // No writable key: nothing runs, so nothing is stamped or saved.
  platform.clockMs += 60'000;
  // The full answer is needed here because its committed flag shows that the command had nothing
  // to save.
  Json answer = test::callAnswer("products.update", {{"id", id}, {"fields", {{"id", 3}}}});
  EXPECT_EQ(answer["committed"], false);
  EXPECT_EQ(row(id)["updated_at"], "2026-03-04 20:01:00");
  // A missing id is no error.
  callCommand("products.update", {{"id", 999}, {"fields", {{"name", "Ghost"}}}});
  // The update of id 999 matched no row and did not create one.
  EXPECT_EQ(callCommand("products.getCount"), 1);
}

TEST_F(ProductsTest, SearchMatchesNameShortNameOrBarcodeByName) {
  // Creates Item 160 down to Item 101, the reverse of name order, so a sorted result cannot come
  // from the order of insertion.
  for (int i = 60; i >= 1; --i) create(productForm("Item " + std::to_string(100 + i)));
  create(productForm("ABC Soap", "X-1"));
  Json withShortName = productForm("Zinc cream", "Z-1");
  // This product matches "abc" only through its short name, and Biscuits below only through its
  // barcode, so the first case covers all three searched columns.
  withShortName["short_name"] = "zabc";
  create(withShortName);
  create(productForm("Biscuits", "9-ABC-2"));
  create(productForm("Dal 50% off", "D-1"));
  create(productForm("Rice_5kg", "R-1"));

  // Lower-case texts find upper-case names because LIKE ignores case for ASCII letters.
  const struct {
    std::string text;
    std::vector<std::string> names;
  } cases[] = {
      {"abc", {"ABC Soap", "Biscuits", "Zinc cream"}},
      {"soap", {"ABC Soap"}},
      {"0% o", {"Dal 50% off"}},
      {"dal%off", {"Dal 50% off"}},  // "%" matches any run of characters
      {"e_5", {"Rice_5kg"}},         // "_" matches any one character
      {"Item 16", {"Item 160"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(names(callCommand("products.search", {{"text", c.text}})), c.names) << c.text;

  // An empty text matches all 65 products, so the limit of 50 shows. Index 2, not checked here, is
  // "Dal 50% off", which puts Item 101 at index 3.
  Json all = callCommand("products.search", {{"text", ""}});
  ASSERT_EQ(all.size(), 50u);
  EXPECT_EQ(all[0]["name"], "ABC Soap");
  EXPECT_EQ(all[1]["name"], "Biscuits");
  EXPECT_EQ(all[3]["name"], "Item 101");
  EXPECT_EQ(callCommand("products.search", {{"text", "%"}}).size(), 50u);
}

TEST_F(ProductsTest, QuickAddLowStockAndCategoryLists) {
  // Each product sits on one side of a limit: Edge has stock equal to its reorder point and is
  // listed, Plenty is one above and is not, and Owed is below zero and is left out.
  const struct {
    const char* name;
    int stock;
    int reorder;
    int quickAdd;
    const char* category;
  } products[] = {
      {"Empty", 0, 5, 1, "general"}, {"Owed", -2, 5, 0, "General"}, {"Plenty", 6, 5, 1, "General"},
      {"Edge", 5, 5, 0, ""},         {"Few", 2, 5, 0, "Bath"},
  };
  for (const auto& p : products) {
    Json form = productForm(p.name);
    form["stock_quantity"] = p.stock;
    form["reorder_point"] = p.reorder;
    form["is_quick_add"] = p.quickAdd;
    form["category"] = p.category;
    create(form);
  }
  EXPECT_EQ(names(callCommand("products.getQuickAdd")),
            (std::vector<std::string>{"Empty", "Plenty"}));
  EXPECT_EQ(names(callCommand("products.getLowStock")),
            (std::vector<std::string>{"Empty", "Few", "Edge"}));
  // Categories are told apart by case and sorted with capitals before small letters; the empty
  // category is kept and comes first.
  EXPECT_EQ(callCommand("products.getCategories"), Json({"", "Bath", "General", "general"}));
  EXPECT_EQ(callCommand("products.getCount"), 5);
}

TEST_F(ProductsTest, DeletingASoldProductKeepsItsSoldLines) {
  long long id = create(productForm("Soap", "SOAP-1"));
  // The first bill in a fresh database has id 1, which the line below refers to.
  getDatabase().execute("INSERT INTO bills (bill_number, net_amount) VALUES ('BILL-00001', 18)");
  getDatabase().execute(
      "INSERT INTO bill_items (bill_id, product_id, product_name, total) VALUES (1, ?, 'Soap', 18)",
      Json::array({id}));
  exportDatabaseImage();  // as after the first save: references are no longer enforced
  callCommand("products.delete", {{"id", id}});
  EXPECT_EQ(callCommand("products.getCount"), 0);
  // The sold line keeps both the old product id and the name, so the bill can still be shown
  // without the product row.
  EXPECT_EQ(
      getDatabase().queryAll("SELECT product_id, product_name FROM bill_items"),
      Json::parse(R"([{"product_id": )" + std::to_string(id) + R"(, "product_name": "Soap"}])"));
}

// Texts that would change a statement if they were pasted into it.
const std::string kSqlProbes[] = {
    "Robert'); DROP TABLE products;--",
    "' OR '1'='1",
    "\"; DELETE FROM customers; --",
    "x' -- ",
    "50%'; UPDATE products SET name = 'gone' WHERE '' = '",
    "a\\' || (SELECT pin FROM users) || '",
};

TEST_F(ProductsTest, QuotesDashesAndSemicolonsAreStoredAsTextAndChangeNothingElse) {
  long long bystander = create(productForm("Bystander", "B-1"));
  getDatabase().execute("INSERT INTO customers (name, phone) VALUES ('Asha', '9876543210')");
  // The whole row is kept for comparison, so a statement that touched other products would show in
  // any column, updated_at included.
  const Json before = row(bystander);
  for (const auto& probe : kSqlProbes) {
    SCOPED_TRACE(probe);
    Json form = productForm(probe);
    form["category"] = probe;
    form["short_name"] = probe;
    long long id = create(form);
    EXPECT_EQ(row(id)["name"], probe);
    EXPECT_EQ(row(id)["category"], probe);

    bool found = false;
    // The text may match more than one product, so the test looks for the id. The percent sign in
    // one probe acts as a wildcard, but it also matches itself, so the product is still found.
    for (const auto& match : callCommand("products.search", {{"text", probe}}))
      found = found || match["id"] == id;
    EXPECT_TRUE(found);

    callCommand("products.update", {{"id", id}, {"fields", {{"brand", probe}}}});
    EXPECT_EQ(row(id)["brand"], probe);
    EXPECT_EQ(row(bystander), before);
  }
  // The bystander and one product for each probe: a lost table or a deleted row would change this
  // count.
  EXPECT_EQ(callCommand("products.getCount"), 1 + std::size(kSqlProbes));
  EXPECT_EQ(getDatabase().queryAll("SELECT name FROM customers"),
            Json::parse(R"([{"name": "Asha"}])"));
  EXPECT_EQ(getDatabase().queryAll("SELECT COUNT(*) AS n FROM users"),
            Json::parse(R"([{"n": 3}])"));
}

}  // namespace
}  // namespace tw
