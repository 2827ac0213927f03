#pragma once
// Suppliers and their purchase orders: the shop's suppliers (deactivated, never deleted), the
// orders placed with them, and the goods receipts that book delivered units into stock.
#include <optional>
#include <string>
#include <vector>

#include "app/core/json.hpp"
#include "app/database/database.hpp"

namespace tw {

struct NewSupplier {
  std::string name;
  std::string contact_person;
  std::string phone;
  std::string email;
  std::string address;
  std::string gstin;
  std::optional<long long> is_active;  // only 0 deactivates
};

// Active suppliers by name; `gstin` falls back to the older `gst_number` column, else ''.
Json getSuppliers(const Database& db);
// One supplier per phone, active or not: a taken phone fails with the engine's UNIQUE message.
void addSupplier(const Database& db, const NewSupplier& supplier);
// Writes the given fields among name, contact_person, phone, email, address, gstin, is_active.
void updateSupplier(const Database& db, long long id, const Json& fields);
void deactivateSupplier(const Database& db, long long id);

struct OrderLine {
  long long product_id = 0;
  long long quantity = 0;
  double purchase_price = 0;
};

struct OrderForm {
  long long supplier_id = 0;
  std::vector<OrderLine> items;
};

struct ReceiptLine {
  long long id = 0;  // the po_items row
  long long received = 0;
  long long product_id = 0;
  std::optional<double> purchase_price;  // absent: the order line's unit cost
};

// Orders with `supplier_name`, newest first; orders of a supplier row that is gone are left out.
Json getPurchaseOrders(const Database& db);
// Inserts the DRAFT order and its lines in one transaction and returns the order's id. Refuses
// an order without supplier or lines, and a line outside the figure bounds (a quantity from 1).
long long createPurchaseOrder(const Database& db, const OrderForm& form);
void setPurchaseOrderStatus(const Database& db, long long id, const std::string& status);
// The order's lines with `product_name`; lines whose product is gone are left out.
Json getPurchaseOrderItems(const Database& db, long long orderId);
// Adds each line's received units to the line and to its product's stock and takes its unit
// price as the product's purchase price (a price of 0 keeps the stored one), all in one
// transaction; then marks the order RECEIVED once every line is fully received. A received
// quantity, unit price or resulting stock outside the figure bounds is refused, writing nothing.
void receivePurchaseOrder(const Database& db, long long orderId,
                          const std::vector<ReceiptLine>& lines);

}  // namespace tw
