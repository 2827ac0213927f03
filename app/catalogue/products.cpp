/*
 * Reads and writes the product table, with a bounds check on the figures before a write. Creating
 * and updating share one template for the bounds; each hands it a small function that looks a
 * figure up by name, from the typed product or from the raw JSON of changed fields. Creating also
 * settles the barcode, which for a product without one depends on the id the insert returns.
 */
#include "app/catalogue/products.hpp"

#include <array>
#include <cmath>
#include <optional>

#include "app/catalogue/barcodes.hpp"
#include "app/core/errors.hpp"
#include "app/core/figure_bounds.hpp"
#include "app/core/text.hpp"
#include "app/database/row_update.hpp"

namespace tw {

namespace {

// The columns handed to the row update; id and created_at are not among them. The size must match
// the list: too small does not compile, and too large leaves empty names at the end.
constexpr std::array<std::string_view, 19> kUpdateColumns = {
    "barcode",       "barcode_format", "name",           "short_name",
    "category",      "sub_category",   "purchase_price", "mrp",
    "selling_price", "stock_quantity", "reorder_point",  "uom",
    "hsn_code",      "gst_rate",       "company",        "brand",
    "is_quick_add",  "supplier_id",    "image_key"};

std::string trimmedText(const std::optional<std::string>& text) {
  return text ? trimmed(*text) : std::string();
}

// The product's figures as a screen may send them; `figure(name)` is the one given, if any.
template <typename Figure>
void refuseOutsideProductBounds(Figure figure) {
  // A figure that comes back empty is skipped, so a partial update is checked just on what it
  // changes.
  if (auto price = figure("purchase_price")) refuseOutsideAmount("Purchase price", *price);
  if (auto mrp = figure("mrp")) refuseOutsideAmount("MRP", *mrp);
  if (auto price = figure("selling_price")) refuseOutsideAmount("Selling price", *price);
  if (auto rate = figure("gst_rate")) refuseOutsidePercent("GST rate", *rate);
  // Sales may take the stock below 0; a screen sets it within the bound either way.
  if (auto stock = figure("stock_quantity")) refuseOutsideQuantity("Stock", *stock, -kMaxQuantity);
  if (auto reorder = figure("reorder_point")) refuseOutsideQuantity("Reorder level", *reorder);
}

}  // namespace

Json getAllProducts(const Database& db) {
  return db.queryAll("SELECT * FROM products ORDER BY name");
}

Json searchProducts(const Database& db, std::string_view text) {
  // Empty text gives "%%", which matches any name that is not NULL, so the first 50 products by
  // name come back.
  std::string pattern = "%" + std::string(text) + "%";
  return db.queryAll(
      "SELECT * FROM products WHERE name LIKE ? OR barcode LIKE ? OR short_name LIKE ? "
      "ORDER BY name LIMIT 50",
      Json::array({pattern, pattern, pattern}));
}

Json getQuickAddProducts(const Database& db) {
  return db.queryAll("SELECT * FROM products WHERE is_quick_add = 1 ORDER BY name");
}

Json getLowStockProducts(const Database& db) {
  // Stock equal to the reorder point already counts as low; stock below 0 is left out.
  return db.queryAll(
      "SELECT * FROM products WHERE stock_quantity <= reorder_point AND stock_quantity >= 0 "
      "ORDER BY stock_quantity ASC");
}

std::vector<std::string> getProductCategories(const Database& db) {
  std::vector<std::string> out;
  for (const auto& row : db.queryAll(
           "SELECT DISTINCT category FROM products WHERE category IS NOT NULL ORDER BY category")) {
    const Json& category = row.at("category");
    // The column's text affinity keeps typed numbers as text; anything else is written out.
    out.push_back(category.is_string() ? category.get<std::string>() : category.dump());
  }
  return out;
}

long long getProductCount(const Database& db) {
  // COUNT without grouping gives one row even for an empty table, so the result can be read
  // directly.
  return db.queryOne("SELECT COUNT(*) AS count FROM products")->at("count").get<long long>();
}

// Checks the figures, settles barcode and format, then inserts. The new id is returned; a figure
// out of bounds throws before anything is written.
long long createProduct(const Database& db, const NewProduct& p) {
  refuseOutsideProductBounds([&](std::string_view name) -> std::optional<double> {
    if (name == "purchase_price") return p.purchase_price;
    if (name == "mrp") return p.mrp;
    if (name == "selling_price") return p.selling_price;
    if (name == "gst_rate") return p.gst_rate;
    if (name == "stock_quantity") return static_cast<double>(p.stock_quantity);
    // Reached for the reorder point, the one name left. A figure added to the shared bounds check
    // needs its own branch above, or it would be tested with this value.
    return static_cast<double>(p.reorder_point);
  });
  // A barcode of white space alone counts as missing.
  const std::string barcode = trimmedText(p.barcode);
  const bool hasBarcode = !barcode.empty();
  std::string format = trimmedText(p.barcode_format);
  // EAN-8 is a placeholder for a product without a barcode: the update below replaces it, and any
  // format that was sent, with the one detected for the internal code.
  if (format.empty()) format = std::string(hasBarcode ? kCode128 : kEan8);

  long long id = 0;
  // The internal code needs the id, which exists after the insert, so insert and update share a
  // transaction and no product is left without its code.
  db.inTransaction([&] {
    Json inserted = db.queryAll(
        "INSERT INTO products (barcode, name, short_name, category, sub_category, "
        "purchase_price, mrp, selling_price, stock_quantity, reorder_point, uom, hsn_code, "
        "gst_rate, company, brand, is_quick_add, supplier_id, barcode_format, image_key) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id",
        Json::array({hasBarcode ? Json(barcode) : Json(nullptr), p.name, p.short_name, p.category,
                     p.sub_category, p.purchase_price, p.mrp, p.selling_price, p.stock_quantity,
                     p.reorder_point, p.uom, p.hsn_code, p.gst_rate, p.company, p.brand,
                     p.is_quick_add, orNull(p.supplier_id), format, orNull(p.image_key)}));
    if (inserted.empty() || !inserted[0].at("id").is_number_integer())
      throw UserError("Failed to retrieve inserted product id");
    id = inserted[0].at("id").get<long long>();
    if (!hasBarcode) {
      std::string code = internalBarcodeForId(id);
      // An internal code is made of digits with a valid check digit, so a format is found and can
      // be dereferenced. Id 7 gives "20000073" as EAN-8, id 100000 gives "2000001000007" as
      // EAN-13.
      db.execute("UPDATE products SET barcode = ?, barcode_format = ? WHERE id = ?",
                 Json::array({code, *detectBarcodeFormat(code).format, id}));
    }
  });
  return id;
}

// Throws when a changed figure is out of bounds and writes nothing. With no stored row for the id,
// each figure given is checked.
void refuseProductFigures(const Database& db, long long id, const Json& fields) {
  auto stored = db.queryOne("SELECT * FROM products WHERE id = ?", Json::array({id}));
  refuseOutsideProductBounds([&](std::string_view name) -> std::optional<double> {
    auto given = fields.find(name);
    // Missing and null fields are passed over here.
    if (given == fields.end() || given->is_null()) return std::nullopt;
    // A figure the product already holds is kept as it is, so a row stored before the bounds
    // (or by an older receipt) stays editable.
    const std::string column(name);
    // The values are compared as doubles, so a stored 5 and a sent 5.0 count as the same figure.
    if (stored && given->is_number() && stored->value(column, Json()).is_number() &&
        given->get<double>() == stored->at(column).get<double>())
      return std::nullopt;
    // NaN and infinities reach us as null or as text; only a finite number is a figure.
    return given->is_number() ? given->get<double>() : std::nan("");
  });
}

void updateProduct(const Database& db, long long id, const Json& fields) {
  // The check comes first, so a refused figure leaves the row as it was.
  refuseProductFigures(db, id, fields);
  updateRowColumns(db, "products", kUpdateColumns, id, fields);
}

void deleteProduct(const Database& db, long long id) {
  // An id that matches no row deletes nothing, which SQL does not treat as an error.
  db.execute("DELETE FROM products WHERE id = ?", Json::array({id}));
}

}  // namespace tw
