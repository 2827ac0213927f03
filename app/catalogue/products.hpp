#pragma once
// The catalogue table `products`: listing, searching, creating, editing and deleting products,
// and the lists other subsystems show. Rows are records keyed by column name; a refused
// statement passes on with the engine's own message.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/json.hpp"
#include "app/database/database.hpp"

namespace tw {

// A product as the product form saves it; every field but the four optional ones is required.
struct NewProduct {
  std::optional<std::string> barcode;         // blank: the product gets its internal code
  std::optional<std::string> barcode_format;  // blank: CODE128 with a barcode
  std::string name;
  std::string short_name;
  std::string category;
  std::string sub_category;
  double purchase_price = 0;
  double mrp = 0;
  double selling_price = 0;
  long long stock_quantity = 0;
  long long reorder_point = 0;
  std::string uom;
  std::string hsn_code;
  double gst_rate = 0;
  std::string company;
  std::string brand;
  long long is_quick_add = 0;
  std::optional<long long> supplier_id;
  std::optional<std::string> image_key;
};

Json getAllProducts(const Database& db);
// Name, barcode or short name containing the text ("%" and "_" act as wildcards), by name,
// at most 50 rows.
Json searchProducts(const Database& db, std::string_view text);
Json getQuickAddProducts(const Database& db);
// 0 <= stock <= reorder point, lowest stock first.
Json getLowStockProducts(const Database& db);
std::vector<std::string> getProductCategories(const Database& db);
long long getProductCount(const Database& db);

// Inserts the product and returns its id; without a barcode it gets internalBarcodeForId.
// A barcode another product carries fails with the engine's UNIQUE message, nothing written.
long long createProduct(const Database& db, const NewProduct& product);
// Writes the given fields that are columns of the product form (NewProduct's; any other key is
// ignored), as text, numbers, true/false or null, and stamps updated_at; with none of them
// nothing runs.
void updateProduct(const Database& db, long long id, const Json& fields);
// Refuses, as a save would, a figure of `fields` outside its bounds; a figure the product of
// that id (0: a new one) already holds passes. Writes nothing.
void refuseProductFigures(const Database& db, long long id, const Json& fields);
void deleteProduct(const Database& db, long long id);

}  // namespace tw
