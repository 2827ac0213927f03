/*
 * Holds the SQL that creates the shop's tables, a list of the columns each table requires, and the
 * seeding of default user accounts. Seeding reads and writes the users and settings tables, so the
 * schema must have run first. A row in settings marks seeding as done: while it stands,
 * seedDefaultUsers changes nothing, and forgetDefaultUsersSeeded removes it so that the next call
 * seeds again. Default PINs come from JSON text, checked once and cached. A missing account whose
 * default PIN is already in use is created with an empty one and reported to the caller.
 */
#include "app/database/schema.hpp"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>

#include "app/core/json.hpp"
#include "app/staff/pin.hpp"
#include "seed_users.hpp"

namespace tw {

const std::string_view kSchemaSql = R"sql(
PRAGMA foreign_keys = ON;

CREATE TABLE IF NOT EXISTS categories (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  name TEXT NOT NULL UNIQUE,
  parent_id INTEGER REFERENCES categories(id),
  created_at DATETIME DEFAULT CURRENT_TIMESTAMP
);

CREATE TABLE IF NOT EXISTS products (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  barcode TEXT,
  barcode_format TEXT DEFAULT 'CODE128',
  name TEXT NOT NULL,
  short_name TEXT DEFAULT '',
  category TEXT DEFAULT 'General',
  sub_category TEXT DEFAULT 'Miscellaneous',
  purchase_price REAL DEFAULT 0,
  mrp REAL DEFAULT 0,
  selling_price REAL DEFAULT 0,
  selling_price_1 REAL DEFAULT 0,
  selling_price_2 REAL DEFAULT 0,
  selling_price_3 REAL DEFAULT 0,
  stock_quantity INTEGER DEFAULT 0,
  reorder_point INTEGER DEFAULT 5,
  uom TEXT DEFAULT 'PC',
  hsn_code TEXT DEFAULT '',
  gst_rate REAL DEFAULT 0,
  company TEXT DEFAULT '',
  brand TEXT DEFAULT '',
  is_quick_add INTEGER DEFAULT 0,
  supplier_id INTEGER,
  image_key TEXT,
  created_at DATETIME DEFAULT CURRENT_TIMESTAMP,
  updated_at DATETIME DEFAULT CURRENT_TIMESTAMP
);

CREATE TABLE IF NOT EXISTS salesmen (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  name TEXT NOT NULL,
  phone TEXT DEFAULT '',
  pin TEXT DEFAULT '',
  base_salary REAL DEFAULT 0,
  default_commission_pct REAL DEFAULT 0,
  daily_allocation_pct REAL DEFAULT 0,
  weekly_allocation_pct REAL DEFAULT 0,
  monthly_allocation_pct REAL DEFAULT 0,
  yearly_allocation_pct REAL DEFAULT 0,
  custom_order_pct REAL DEFAULT 0,
  is_active INTEGER DEFAULT 1,
  created_at DATETIME DEFAULT CURRENT_TIMESTAMP
);

CREATE TABLE IF NOT EXISTS customers (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  name TEXT NOT NULL,
  phone TEXT UNIQUE NOT NULL,
  email TEXT DEFAULT '',
  address TEXT DEFAULT '',
  city TEXT DEFAULT '',
  state TEXT DEFAULT 'Karnataka',
  loyalty_tier TEXT DEFAULT 'Bronze',
  loyalty_points INTEGER DEFAULT 0,
  segment TEXT DEFAULT 'New',
  dob TEXT,
  anniversary TEXT,
  total_spend REAL DEFAULT 0,
  total_spent REAL DEFAULT 0,
  visit_count INTEGER DEFAULT 0,
  referrer_id INTEGER REFERENCES customers(id),
  last_purchase_date DATETIME,
  last_visit DATETIME,
  created_at DATETIME DEFAULT CURRENT_TIMESTAMP,
  updated_at DATETIME DEFAULT CURRENT_TIMESTAMP
);

CREATE TABLE IF NOT EXISTS suppliers (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  name TEXT NOT NULL,
  contact_person TEXT,
  phone TEXT UNIQUE NOT NULL,
  email TEXT,
  address TEXT,
  gstin TEXT,
  gst_number TEXT,
  is_active INTEGER DEFAULT 1,
  created_at DATETIME DEFAULT CURRENT_TIMESTAMP,
  updated_at DATETIME DEFAULT CURRENT_TIMESTAMP
);

CREATE TABLE IF NOT EXISTS purchase_orders (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  supplier_id INTEGER NOT NULL REFERENCES suppliers(id),
  status TEXT DEFAULT 'DRAFT',
  total_amount REAL DEFAULT 0,
  expected_date DATETIME,
  created_at DATETIME DEFAULT CURRENT_TIMESTAMP
);

CREATE TABLE IF NOT EXISTS po_items (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  po_id INTEGER NOT NULL REFERENCES purchase_orders(id),
  product_id INTEGER NOT NULL REFERENCES products(id),
  quantity INTEGER NOT NULL,
  purchase_price REAL NOT NULL,
  received_quantity INTEGER DEFAULT 0,
  created_at DATETIME DEFAULT CURRENT_TIMESTAMP
);

CREATE TABLE IF NOT EXISTS stock_adjustments (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  product_id INTEGER NOT NULL REFERENCES products(id),
  quantity_change INTEGER NOT NULL,
  reason TEXT NOT NULL DEFAULT '',
  created_at DATETIME DEFAULT CURRENT_TIMESTAMP
);

CREATE TABLE IF NOT EXISTS expenses (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  title TEXT NOT NULL DEFAULT '',
  amount REAL NOT NULL DEFAULT 0,
  category TEXT NOT NULL DEFAULT 'Miscellaneous',
  payment_mode TEXT NOT NULL DEFAULT 'CASH',
  date TEXT NOT NULL,
  reference_number TEXT DEFAULT '',
  notes TEXT DEFAULT '',
  description TEXT DEFAULT '',
  expense_date TEXT DEFAULT '',
  created_at DATETIME DEFAULT CURRENT_TIMESTAMP
);

CREATE TABLE IF NOT EXISTS expense_budgets (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  category TEXT UNIQUE NOT NULL,
  monthly_limit REAL NOT NULL DEFAULT 0
);

CREATE TABLE IF NOT EXISTS audit_log (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id TEXT NOT NULL,
  action TEXT NOT NULL,
  details TEXT,
  created_at DATETIME DEFAULT CURRENT_TIMESTAMP
);

CREATE TABLE IF NOT EXISTS coupons (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  code TEXT UNIQUE NOT NULL,
  type TEXT DEFAULT 'PERCENTAGE',
  value REAL DEFAULT 0,
  min_bill_amount REAL DEFAULT 0,
  max_discount REAL DEFAULT 0,
  usage_limit INTEGER DEFAULT 1,
  used_count INTEGER DEFAULT 0,
  customer_id INTEGER REFERENCES customers(id),
  expires_at DATETIME,
  discount_pct REAL DEFAULT 0,
  max_uses INTEGER DEFAULT 100,
  valid_from DATE,
  valid_to DATE,
  is_active INTEGER DEFAULT 1,
  created_at DATETIME DEFAULT CURRENT_TIMESTAMP
);

CREATE TABLE IF NOT EXISTS bills (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  bill_number TEXT UNIQUE NOT NULL,
  salesman_id INTEGER REFERENCES salesmen(id),
  salesman_name TEXT DEFAULT '',
  commission_pct REAL DEFAULT 0,
  gross_amount REAL DEFAULT 0,
  total_discount REAL DEFAULT 0,
  gst_amount REAL DEFAULT 0,
  net_amount REAL DEFAULT 0,
  payment_mode TEXT DEFAULT 'CASH',
  cash_received REAL DEFAULT 0,
  change_amount REAL DEFAULT 0,
  customer_id INTEGER REFERENCES customers(id),
  customer_name TEXT DEFAULT '',
  customer_state TEXT DEFAULT 'Karnataka',
  points_earned INTEGER DEFAULT 0,
  points_redeemed INTEGER DEFAULT 0,
  points_discount REAL DEFAULT 0,
  coupon_id INTEGER REFERENCES coupons(id),
  coupon_code TEXT DEFAULT '',
  coupon_discount REAL DEFAULT 0,
  send_whatsapp INTEGER DEFAULT 0,
  status TEXT DEFAULT 'COMPLETED',
  voided_at DATETIME,
  created_at DATETIME DEFAULT CURRENT_TIMESTAMP
);

CREATE TABLE IF NOT EXISTS bill_items (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  bill_id INTEGER NOT NULL REFERENCES bills(id),
  product_id INTEGER NOT NULL REFERENCES products(id),
  product_name TEXT NOT NULL,
  quantity INTEGER DEFAULT 1,
  mrp REAL DEFAULT 0,
  selling_price REAL DEFAULT 0,
  purchase_price REAL DEFAULT 0,
  discount REAL DEFAULT 0,
  gst_rate REAL DEFAULT 0,
  gst_amount REAL DEFAULT 0,
  total REAL NOT NULL
);

CREATE TABLE IF NOT EXISTS loyalty_config (
  key TEXT PRIMARY KEY,
  value TEXT,
  updated_at DATETIME DEFAULT CURRENT_TIMESTAMP
);

CREATE TABLE IF NOT EXISTS settings (
  key TEXT PRIMARY KEY,
  value TEXT,
  updated_at DATETIME DEFAULT CURRENT_TIMESTAMP
);

CREATE TABLE IF NOT EXISTS users (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  username TEXT UNIQUE NOT NULL,
  pin TEXT NOT NULL,
  role TEXT NOT NULL DEFAULT 'CASHIER',
  totp_secret TEXT DEFAULT '',
  totp_enrolled INTEGER DEFAULT 0,
  needs_pin_reset INTEGER DEFAULT 0,
  created_at DATETIME DEFAULT CURRENT_TIMESTAMP
);

CREATE TABLE IF NOT EXISTS loyalty_ledger (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  customer_id INTEGER,
  customer_name TEXT,
  customer_phone TEXT DEFAULT '',
  type TEXT NOT NULL,
  points INTEGER NOT NULL DEFAULT 0,
  value_equivalent REAL DEFAULT 0,
  bill_id INTEGER REFERENCES bills(id),
  note TEXT,
  created_at DATETIME DEFAULT CURRENT_TIMESTAMP
);

CREATE TABLE IF NOT EXISTS expense_categories (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  name TEXT NOT NULL UNIQUE,
  monthly_budget_limit REAL DEFAULT 0.0,
  created_at DATETIME DEFAULT CURRENT_TIMESTAMP
);

CREATE TABLE IF NOT EXISTS budgets (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  category TEXT NOT NULL,
  budgeted_amount REAL DEFAULT 0,
  month_year TEXT NOT NULL,
  created_at DATETIME DEFAULT CURRENT_TIMESTAMP
);

INSERT OR IGNORE INTO settings (key, value) VALUES ('store_name', 'HVQ Tillwick');
INSERT OR IGNORE INTO settings (key, value) VALUES ('store_logo_path', '');
INSERT OR IGNORE INTO settings (key, value) VALUES ('store_logo_variant', 'auto');
INSERT OR IGNORE INTO settings (key, value) VALUES ('currency_symbol', '₹');
INSERT OR IGNORE INTO settings (key, value) VALUES ('store_address', '');
INSERT OR IGNORE INTO settings (key, value) VALUES ('gstin', '');
INSERT OR IGNORE INTO settings (key, value) VALUES ('upi_id', '');

CREATE TABLE IF NOT EXISTS reward_transactions (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  customer_id INTEGER NOT NULL REFERENCES customers(id),
  bill_id INTEGER REFERENCES bills(id),
  type TEXT NOT NULL,
  points INTEGER NOT NULL,
  note TEXT,
  created_at DATETIME DEFAULT CURRENT_TIMESTAMP
);

INSERT OR IGNORE INTO loyalty_config (key, value) VALUES ('points_per_rupee', '1');
INSERT OR IGNORE INTO loyalty_config (key, value) VALUES ('rupees_per_point', '0.25');
INSERT OR IGNORE INTO loyalty_config (key, value) VALUES ('silver_threshold', '5000');
INSERT OR IGNORE INTO loyalty_config (key, value) VALUES ('gold_threshold', '15000');
INSERT OR IGNORE INTO loyalty_config (key, value) VALUES ('platinum_threshold', '50000');
)sql";

// Each entry names a table's primary key and its NOT NULL columns that have no default. For
// example, stock_adjustments lists quantity_change but not reason, which is NOT NULL yet defaults
// to ''. Keep the list in step with kSchemaSql: a new table, or a new column of that kind, needs
// its place here too.
const std::vector<RequiredColumns> kSchemaRequiredColumns = {
    {"audit_log", {"id", "user_id", "action"}},
    {"bill_items", {"id", "bill_id", "product_id", "product_name", "total"}},
    {"bills", {"id", "bill_number"}},
    {"budgets", {"id", "category", "month_year"}},
    {"categories", {"id", "name"}},
    {"coupons", {"id", "code"}},
    {"customers", {"id", "name", "phone"}},
    {"expense_budgets", {"id", "category"}},
    {"expense_categories", {"id", "name"}},
    {"expenses", {"id", "date"}},
    {"loyalty_config", {"key"}},
    {"loyalty_ledger", {"id", "type"}},
    {"po_items", {"id", "po_id", "product_id", "quantity", "purchase_price"}},
    {"products", {"id", "name"}},
    {"purchase_orders", {"id", "supplier_id"}},
    {"reward_transactions", {"id", "customer_id", "type", "points"}},
    {"salesmen", {"id", "name"}},
    {"settings", {"key"}},
    {"stock_adjustments", {"id", "product_id", "quantity_change"}},
    {"suppliers", {"id", "name", "phone"}},
    {"users", {"id", "username", "pin"}},
};

namespace {

// Seeding tests only whether this settings row exists; its value is not read.
constexpr const char* kSeededMarkerKey = "default_users_seeded";

// Builds the map from username to PIN on the first call and keeps it for the rest of the program.
// If a check throws, the static stays uninitialised and the next call tries again, so one bad
// entry makes the lookup fail for every default user. The std::less<> comparator lets find take a
// string_view without building a string.
const std::map<std::string, std::string, std::less<>>& defaultPins() {
  static const auto pins = [] {
    std::map<std::string, std::string, std::less<>> result;
    Json config = Json::parse(kSeedUsersJson);
    for (const auto& user : kDefaultUsers) {
      // Both at calls throw if the key is missing, and the conversion throws unless the PIN is a
      // JSON string, so an unquoted number is refused too.
      std::string pin = config.at("default_pins").at(std::string(user.username));
      // The range test accepts ASCII digits only, whatever the locale: "12a4" fails on its third
      // character and "12345" on its length.
      bool fourDigits = pin.size() == 4 && std::all_of(pin.begin(), pin.end(),
                                                       [](char c) { return c >= '0' && c <= '9'; });
      if (!fourDigits)
        throw std::logic_error("seed PIN of " + std::string(user.username) + " is not 4 digits");
      result.emplace(std::string(user.username), pin);
    }
    return result;
  }();
  return pins;
}

}  // namespace

// The reference points into the cached map, so it stays valid after the call. An unknown name is
// treated as a programming error and throws, since the map has an entry for each name in
// kDefaultUsers.
const std::string& defaultPinOf(std::string_view username) {
  auto found = defaultPins().find(username);
  if (found == defaultPins().end())
    throw std::logic_error("not a default user: " + std::string(username));
  return found->second;
}

// Adds only those default users who are missing and whose default PIN a stored user already has,
// and returns their usernames. A missing user whose PIN is free is left out, both from the table
// and from the result; seedDefaultUsers adds those itself.
Json insertPinlessDefaultUsers(const Database& db) {
  Json withoutPin = Json::array();
  for (const auto& user : kDefaultUsers) {
    // An existing account is left alone, whatever its PIN or role, which also makes the plain
    // INSERT below free of username conflicts.
    if (db.queryOne("SELECT 1 FROM users WHERE username = ?", Json::array({user.username})))
      continue;
    const std::string& pin = defaultPinOf(user.username);
    // The PINs are read again for each missing user, so rows added earlier in this loop are
    // compared as well.
    Json pins = db.queryAll("SELECT pin FROM users");
    bool taken = std::any_of(pins.begin(), pins.end(), [&](const Json& row) {
      // The kind is tested first because get would throw on a stored PIN that is not text.
      return row.at("pin").is_string() && storedPinMatches(row.at("pin").get<std::string>(), pin);
    });
    if (!taken) continue;
    // The empty string satisfies the column's NOT NULL, and needs_pin_reset is set to 1 so the
    // account is marked as still lacking a PIN of its own.
    db.execute("INSERT INTO users (username, pin, role, needs_pin_reset) VALUES (?, '', ?, 1)",
               Json::array({user.username, user.role}));
    withoutPin.push_back(user.username);
  }
  return withoutPin;
}

// Creates the missing default users once per database and returns the usernames that got no PIN.
// An empty array means either that seeding was already done or that no account had to go without.
Json seedDefaultUsers(const Database& db) {
  // With the marker in place, a default user who was deleted later is not brought back.
  if (db.queryOne("SELECT 1 FROM settings WHERE key = ?", Json::array({kSeededMarkerKey})))
    return Json::array();
  // This has to come before the loop below. Run afterwards, it would find every default user
  // present and do nothing, and an account could have been given a PIN that another user already
  // holds.
  Json withoutPin = insertPinlessDefaultUsers(db);
  for (const auto& user : kDefaultUsers) {
    // OR IGNORE skips usernames already in the table, including those just added without a PIN, so
    // their empty PIN is not overwritten. If one default user exists, one was added without a PIN
    // and a third is missing, only the third is inserted here.
    db.execute(
        "INSERT OR IGNORE INTO users (username, pin, role, needs_pin_reset) VALUES (?, ?, ?, ?)",
        Json::array({user.username, defaultPinOf(user.username), user.role, 1}));
  }
  // The marker is written last, so a run that throws earlier does not count as done. Repeating it
  // does no harm to the rows already added, since both steps pass over existing usernames.
  db.execute("INSERT OR IGNORE INTO settings (key, value) VALUES (?, '1')",
             Json::array({kSeededMarkerKey}));
  return withoutPin;
}

// Removes only the marker and leaves the users as they are. The next seedDefaultUsers call then
// restores the default accounts that are missing, while those present keep their PIN and role.
// Without a marker the DELETE matches no row.
void forgetDefaultUsersSeeded(const Database& db) {
  db.execute("DELETE FROM settings WHERE key = ?", Json::array({kSeededMarkerKey}));
}

}  // namespace tw
