// The catalogue's commands: barcode rules, the product table, stock adjustments, suppliers
// with their purchase orders, and dead stock.
#include "app/catalogue/commands.hpp"

#include "app/catalogue/barcodes.hpp"
#include "app/catalogue/dead_stock.hpp"
#include "app/catalogue/products.hpp"
#include "app/catalogue/stock_adjustments.hpp"
#include "app/catalogue/suppliers.hpp"
#include "app/core/command_args.hpp"
#include "app/database/lifecycle.hpp"

namespace tw {

// Conversions like this one are found through the namespace of their type, so they must stay in
// that namespace and cannot move into an unrelated one.
void to_json(Json& json, const BarcodeCheck& check) {
  // The format starts as null, so the key is present in the result even when the code is not
  // valid.
  json = {{"valid", check.valid}, {"format", nullptr}, {"value", check.value}};
  if (check.format) json["format"] = *check.format;
}

// Reads the form field by field into the product it is given. A boolean is_quick_add becomes 1 or
// 0, since getQuickAddProducts compares the column with 1; any other kind of value goes through
// the ordinary number reading.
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
  // The supplier and the image key may stay unset; createProduct then stores them through orNull.
  optionalField(json, "supplier_id", p.supplier_id);
  optionalTextField(json, "image_key", p.image_key);
}

void from_json(const Json& json, StockAdjustment& a) {
  field(json, "product_id", a.product_id);
  field(json, "quantity_change", a.quantity_change);
  textField(json, "reason", a.reason);
}

// Name and phone are read as plain text, the remaining details as optional ones, so a supplier can
// be told apart from one whose details were left out.
void from_json(const Json& json, NewSupplier& s) {
  textField(json, "name", s.name);
  textField(json, "phone", s.phone);
  optionalTextField(json, "contact_person", s.contact_person);
  optionalTextField(json, "email", s.email);
  optionalTextField(json, "address", s.address);
  optionalTextField(json, "gstin", s.gstin);
  optionalField(json, "is_active", s.is_active);
}

void from_json(const Json& json, OrderLine& line) {
  field(json, "product_id", line.product_id);
  field(json, "quantity", line.quantity);
  field(json, "purchase_price", line.purchase_price);
}

// The order's lines travel inside the form under "items", whereas a receipt sends its lines beside
// the order id.
void from_json(const Json& json, OrderForm& form) {
  field(json, "supplier_id", form.supplier_id);
  field(json, "items", form.items);
}

// The id here belongs to the receipt line; the order's own id stands outside the list, in
// ReceiveOrderArgs.
void from_json(const Json& json, ReceiptLine& line) {
  field(json, "id", line.id);
  field(json, "received", line.received);
  field(json, "product_id", line.product_id);
  // Read as optional, unlike the price of an order line, so a receipt can come without one.
  optionalField(json, "purchase_price", line.purchase_price);
}

namespace {

// A format left unset equals none of the three GS1 names, so generateBarcode falls through to its
// SKU code.
struct FormatArgs {
  std::string format;
};
void from_json(const Json& json, FormatArgs& args) { optionalField(json, "format", args.format); }

// The code is held as JsText, so the handler reaches its characters through args.text.text; the
// format is a plain string.
struct FitsFormatArgs {
  JsText text;
  std::string format;
};
void from_json(const Json& json, FitsFormatArgs& args) {
  field(json, "text", args.text);
  field(json, "format", args.format);
}

// The arguments arrive as an object keyed by parameter name, so this wrapper takes off one level
// and leaves the inner object to the NewProduct reader above. The wrappers for adjustments,
// suppliers and orders work the same way.
struct CreateProductArgs {
  NewProduct product;
};
void from_json(const Json& json, CreateProductArgs& args) { field(json, "product", args.product); }

struct AdjustStockArgs {
  StockAdjustment adjustment;
};
void from_json(const Json& json, AdjustStockArgs& args) {
  field(json, "adjustment", args.adjustment);
}

struct AddSupplierArgs {
  NewSupplier supplier;
};
void from_json(const Json& json, AddSupplierArgs& args) { field(json, "supplier", args.supplier); }

struct CreateOrderArgs {
  OrderForm order;
};
void from_json(const Json& json, CreateOrderArgs& args) { field(json, "order", args.order); }

// The status is passed on as text without a check at this level.
struct OrderStatusArgs {
  long long id = 0;
  std::string status;
};
void from_json(const Json& json, OrderStatusArgs& args) {
  field(json, "id", args.id);
  field(json, "status", args.status);
}

// The list is converted line by line through the ReceiptLine reader, which therefore has to be
// visible to this type's conversion.
struct ReceiveOrderArgs {
  long long id = 0;
  std::vector<ReceiptLine> lines;
};
void from_json(const Json& json, ReceiveOrderArgs& args) {
  field(json, "id", args.id);
  field(json, "lines", args.lines);
}

// The 30 applies when the caller sends no minDays, because the optional read then leaves the
// member alone.
struct DeadStockReportArgs {
  long long minDays = 30;
};
void from_json(const Json& json, DeadStockReportArgs& args) {
  optionalField(json, "minDays", args.minDays);
}

}  // namespace

// Ties each command name to an argument type and a handler. The names are what callers use, so
// renaming one breaks them. Handlers that need the database ask for it when they run and do not
// capture it here, so registering needs no open database. Handlers without a return statement give
// no result.
void registerCatalogueCommands(CommandRegistry& registry) {
  // The result becomes JSON through the BarcodeCheck conversion above.
  registry.add<TextArgs>("barcodes.detect",
                         [](const TextArgs& args) { return detectBarcodeFormat(args.text.text); });
  registry.add<FormatArgs>("barcodes.generate",
                           [](const FormatArgs& args) { return generateBarcode(args.format); });
  registry.add<FitsFormatArgs>("barcodes.fitsFormat", [](const FitsFormatArgs& args) {
    return fitsBarcodeFormat(args.text.text, args.format);
  });
  // An id that is negative or has more than eleven digits makes this throw a UserError.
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
  // Returns the new row's id. A product sent without a barcode gets its internal code in the same
  // call, so a caller who wants to show the code must read the row back.
  registry.add<CreateProductArgs>("products.create", [](const CreateProductArgs& args) {
    return createProduct(getDatabase(), args.product);
  });
  // The changed fields stay raw JSON, because the update has to tell a field that was not sent
  // from one that was.
  registry.add<UpdateRowArgs>("products.update", [](const UpdateRowArgs& args) {
    updateProduct(getDatabase(), args.id, args.fields.values);
  });
  // Runs the bounds check of products.update without writing, so a screen can test its figures
  // before it saves. It still reads the stored row, since unchanged figures are let through.
  registry.add<UpdateRowArgs>("products.checkFigures", [](const UpdateRowArgs& args) {
    refuseProductFigures(getDatabase(), args.id, args.fields.values);
  });
  registry.add<IdArgs>("products.delete",
                       [](const IdArgs& args) { deleteProduct(getDatabase(), args.id); });
  registry.add<AdjustStockArgs>("products.adjustStock", [](const AdjustStockArgs& args) {
    adjustStock(getDatabase(), args.adjustment);
  });

  registry.add("suppliers.getAll", [] { return getSuppliers(getDatabase()); });
  registry.add<AddSupplierArgs>("suppliers.add", [](const AddSupplierArgs& args) {
    addSupplier(getDatabase(), args.supplier);
  });
  registry.add<UpdateRowArgs>("suppliers.update", [](const UpdateRowArgs& args) {
    updateSupplier(getDatabase(), args.id, args.fields.values);
  });
  registry.add<IdArgs>("suppliers.deactivate",
                       [](const IdArgs& args) { deactivateSupplier(getDatabase(), args.id); });

  registry.add("purchaseOrders.getAll", [] { return getPurchaseOrders(getDatabase()); });
  registry.add<CreateOrderArgs>("purchaseOrders.create", [](const CreateOrderArgs& args) {
    return createPurchaseOrder(getDatabase(), args.order);
  });
  registry.add<OrderStatusArgs>("purchaseOrders.setStatus", [](const OrderStatusArgs& args) {
    setPurchaseOrderStatus(getDatabase(), args.id, args.status);
  });
  registry.add<IdArgs>("purchaseOrders.getItems", [](const IdArgs& args) {
    return getPurchaseOrderItems(getDatabase(), args.id);
  });
  registry.add<ReceiveOrderArgs>("purchaseOrders.receive", [](const ReceiveOrderArgs& args) {
    receivePurchaseOrder(getDatabase(), args.id, args.lines);
  });

  registry.add("deadStock.get", [] { return getDeadStock(getDatabase()); });
  // A larger minDays shortens the list: a product idle for 95 days is reported at 90 but not at
  // 96.
  registry.add<DeadStockReportArgs>("deadStock.report", [](const DeadStockReportArgs& args) {
    return getDeadStockReport(getDatabase(), args.minDays);
  });
}

}  // namespace tw
