/*
 * Keeps suppliers, the purchase orders placed with them and the receipts that turn ordered goods
 * into stock. An order starts as DRAFT with its lines stored beside it; each receipt then raises
 * the received units of a line and the stock of its product, and the order becomes RECEIVED when
 * no listed line is short. Figures are checked before rows are written, and writes that belong
 * together share a transaction.
 */
#include "app/catalogue/suppliers.hpp"

#include <array>
#include <string_view>

#include "app/core/errors.hpp"
#include "app/core/figure_bounds.hpp"
#include "app/database/row_update.hpp"

namespace tw {

namespace {

// The columns an edit may write. gst_number is not among them, so an edit can fill gstin but
// cannot change the older column.
constexpr std::array<std::string_view, 7> kSupplierColumns = {
    "name", "contact_person", "phone", "email", "address", "gstin", "is_active"};

// Null and the empty string count as blank; text made of spaces does not.
bool isBlank(const Json& value) {
  return value.is_null() || (value.is_string() && value.get<std::string>().empty());
}

}  // namespace

Json getSuppliers(const Database& db) {
  Json rows = db.queryAll("SELECT * FROM suppliers WHERE is_active = 1 ORDER BY name ASC");
  // The fallback changes only the returned rows, not the table. A null in both columns becomes an
  // empty string, so callers need not handle a null gstin.
  for (Json& row : rows) {
    if (!isBlank(row["gstin"])) continue;
    row["gstin"] = isBlank(row["gst_number"]) ? Json("") : row["gst_number"];
  }
  return rows;
}

void addSupplier(const Database& db, const NewSupplier& s) {
  // An absent is_active does not compare equal to 0, so it is stored as 1, as is any other figure
  // but 0.
  db.execute(
      "INSERT INTO suppliers (name, contact_person, phone, email, address, gstin, is_active) "
      "VALUES (?, ?, ?, ?, ?, ?, ?)",
      Json::array({s.name, s.contact_person, s.phone, s.email, s.address, s.gstin,
                   s.is_active == 0 ? 0 : 1}));
}

void updateSupplier(const Database& db, long long id, const Json& fields) {
  updateRowColumns(db, "suppliers", kSupplierColumns, id, fields);
}

// The row stays, so orders joined to this supplier keep their supplier_name and the phone remains
// taken.
void deactivateSupplier(const Database& db, long long id) {
  db.execute("UPDATE suppliers SET is_active = 0 WHERE id = ?", Json::array({id}));
}

Json getPurchaseOrders(const Database& db) {
  // The id settles the order of purchase orders that share a created_at value.
  return db.queryAll(
      "SELECT po.*, s.name AS supplier_name FROM purchase_orders po "
      "JOIN suppliers s ON s.id = po.supplier_id ORDER BY po.created_at DESC, po.id DESC");
}

long long createPurchaseOrder(const Database& db, const OrderForm& form) {
  if (form.supplier_id <= 0) throw UserError("Please select a supplier");
  if (form.items.empty()) throw UserError("Please add at least one item");
  double total = 0;
  // Every line is checked before anything is inserted, so one bad line refuses the whole order.
  // The total is summed here and not taken from the form: 2 at 50.5 and 3 at 10 give 131.
  for (const OrderLine& line : form.items) {
    refuseOutsideQuantity("Ordered quantity", static_cast<double>(line.quantity), 1);
    refuseOutsideAmount("Unit price", line.purchase_price);
    total += static_cast<double>(line.quantity) * line.purchase_price;
  }
  long long id = 0;
  db.inTransaction([&] {
    Json inserted = db.queryAll(
        "INSERT INTO purchase_orders (supplier_id, total_amount, status) VALUES (?, ?, 'DRAFT') "
        "RETURNING id",
        Json::array({form.supplier_id, total}));
    // The lines need the new order's id as their po_id, so the order row must go in first. The
    // variable lives outside the lambda so that it can be returned after the transaction.
    id = inserted.at(0).at("id").get<long long>();
    for (const OrderLine& line : form.items)
      db.execute(
          "INSERT INTO po_items (po_id, product_id, quantity, purchase_price) VALUES (?, ?, ?, ?)",
          Json::array({id, line.product_id, line.quantity, line.purchase_price}));
  });
  return id;
}

void setPurchaseOrderStatus(const Database& db, long long id, const std::string& status) {
  db.execute("UPDATE purchase_orders SET status = ? WHERE id = ?", Json::array({status, id}));
}

Json getPurchaseOrderItems(const Database& db, long long orderId) {
  return db.queryAll(
      "SELECT pi.*, p.name AS product_name FROM po_items pi "
      "JOIN products p ON p.id = pi.product_id WHERE pi.po_id = ? ORDER BY pi.id",
      Json::array({orderId}));
}

void receivePurchaseOrder(const Database& db, long long orderId,
                          const std::vector<ReceiptLine>& lines) {
  // A first pass over all lines, so that a bad figure in the last one is refused before the first
  // is written.
  for (const ReceiptLine& line : lines) {
    refuseOutsideQuantity("Received quantity", static_cast<double>(line.received));
    if (line.purchase_price) refuseOutsideAmount("Unit price", *line.purchase_price);
  }
  db.inTransaction([&] {
    for (const ReceiptLine& line : lines) {
      // The stock it leaves must be one a product may hold; read inside the transaction, so a
      // product received on two lines counts both.
      if (auto row = db.queryOne("SELECT stock_quantity FROM products WHERE id = ?",
                                 Json::array({line.product_id}))) {
        const Json& stock = row->at("stock_quantity");
        // A stock value that is not a number counts as 0. With stock 5, two lines of 4 and 6 for
        // the same product are checked as 9 and then 15.
        double after =
            (stock.is_number() ? stock.get<double>() : 0) + static_cast<double>(line.received);
        refuseOutsideQuantity("Stock after the receipt", after, -kMaxQuantity);
      }
      db.execute("UPDATE po_items SET received_quantity = received_quantity + ? WHERE id = ?",
                 Json::array({line.received, line.id}));
      // Without a price of its own the line takes its ordered unit cost; 0 keeps the product's.
      Json price = orNull(line.purchase_price);
      // The numbered placeholders let the price and the line id be bound once and used twice. With
      // a stored price of 40 and an ordered cost of 42, a receipt price of 45 stores 45, none
      // stores 42, and 0 keeps 40, because COALESCE skips null but not 0.
      db.execute(
          "UPDATE products SET stock_quantity = stock_quantity + ?1, purchase_price = CASE "
          "WHEN COALESCE(?2, (SELECT purchase_price FROM po_items WHERE id = ?3), 0) > 0 "
          "THEN COALESCE(?2, (SELECT purchase_price FROM po_items WHERE id = ?3)) "
          "ELSE purchase_price END, updated_at = CURRENT_TIMESTAMP WHERE id = ?4",
          Json::array({line.received, price, line.id, line.product_id}));
    }
  });
  // Read again after the receipt so that the new units count, along with lines this receipt did
  // not mention. One short line, such as 4 of 10, leaves the status alone; receiving more than was
  // ordered also counts as complete.
  Json items = getPurchaseOrderItems(db, orderId);
  bool complete = true;
  for (const Json& item : items)
    if (item.at("received_quantity").get<double>() < item.at("quantity").get<double>())
      complete = false;
  if (complete) setPurchaseOrderStatus(db, orderId, "RECEIVED");
}

}  // namespace tw
