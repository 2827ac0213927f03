// The catalogue's commands: barcode rules and the product table.
#include "app/catalogue/commands.hpp"

#include "app/catalogue/barcodes.hpp"
#include "app/catalogue/products.hpp"
#include "app/core/command_args.hpp"
#include "app/database/lifecycle.hpp"

namespace tw {

void to_json(Json& json, const BarcodeCheck& check) {
  json = {{"valid", check.valid}, {"format", nullptr}, {"value", check.value}};
  if (check.format) json["format"] = *check.format;
}

void from_json(const Json& json, NewProduct& p) {
  optionalTextField(json, "barcode", p.barcode);
  optionalTextField(json, "barcode_format", p.barcode_format);
  textField(json, "name", p.name);
  textField(json, "short_name", p.short_name);
  textField(json, "category", p.category);
  textField(json, "sub_category", p.sub_category);
  field(json, "purchase_price", p.purchase_price);
  field(json, "mrp", p.mrp);
  field(json, "selling_price", p.selling_price);
  field(json, "stock_quantity", p.stock_quantity);
  field(json, "reorder_point", p.reorder_point);
  textField(json, "uom", p.uom);
  textField(json, "hsn_code", p.hsn_code);
  field(json, "gst_rate", p.gst_rate);
  textField(json, "company", p.company);
  textField(json, "brand", p.brand);
  // The form's tick box may send true or false.
  if (auto flag = json.find("is_quick_add"); flag != json.end() && flag->is_boolean())
    p.is_quick_add = flag->get<bool>() ? 1 : 0;
  else
    field(json, "is_quick_add", p.is_quick_add);
  optionalField(json, "supplier_id", p.supplier_id);
  optionalTextField(json, "image_key", p.image_key);
}

namespace {

struct TextArgs {
  JsText text;
};
void from_json(const Json& json, TextArgs& args) { optionalField(json, "text", args.text); }

struct FormatArgs {
  std::string format;
};
void from_json(const Json& json, FormatArgs& args) { optionalField(json, "format", args.format); }

struct CreateProductArgs {
  NewProduct product;
};
void from_json(const Json& json, CreateProductArgs& args) { field(json, "product", args.product); }

struct UpdateProductArgs {
  long long id = 0;
  ColumnValues fields;
};
void from_json(const Json& json, UpdateProductArgs& args) {
  field(json, "id", args.id);
  field(json, "fields", args.fields);
}

}  // namespace

void registerCatalogueCommands(CommandRegistry& registry) {
  registry.add<TextArgs>("barcodes.detect",
                         [](const TextArgs& args) { return detectBarcodeFormat(args.text.text); });
  registry.add<FormatArgs>("barcodes.generate",
                           [](const FormatArgs& args) { return generateBarcode(args.format); });
  registry.add<IdArgs>("barcodes.internalForId",
                       [](const IdArgs& args) { return internalBarcodeForId(args.id); });

  registry.add("products.getAll", [] { return getAllProducts(getDatabase()); });
  registry.add<TextArgs>("products.search", [](const TextArgs& args) {
    return searchProducts(getDatabase(), args.text.text);
  });
  registry.add("products.getQuickAdd", [] { return getQuickAddProducts(getDatabase()); });
  registry.add("products.getLowStock", [] { return getLowStockProducts(getDatabase()); });
  registry.add("products.getCategories", [] { return getProductCategories(getDatabase()); });
  registry.add("products.getCount", [] { return getProductCount(getDatabase()); });
  registry.add<CreateProductArgs>("products.create", [](const CreateProductArgs& args) {
    return createProduct(getDatabase(), args.product);
  });
  registry.add<UpdateProductArgs>("products.update", [](const UpdateProductArgs& args) {
    updateProduct(getDatabase(), args.id, args.fields.values);
  });
  registry.add<IdArgs>("products.delete",
                       [](const IdArgs& args) { deleteProduct(getDatabase(), args.id); });
}

}  // namespace tw
