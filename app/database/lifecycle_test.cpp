// Opening stored images: migrations, repairs, the default users and refusal of unusable images.
#include "app/database/lifecycle.hpp"

#include <algorithm>
#include <chrono>

#include "app/core/errors.hpp"
#include "app/database/image_digest.hpp"
#include "app/database/schema.hpp"
#include "app/staff/pin.hpp"
#include "app/test_support.hpp"

namespace tw {
namespace {

// Builds whole SQLite images from SQL scripts, sends them through the load sequence, and then
// reads the resulting store back with plain queries, commands and the log. What the tests share is
// the one open database and the lines the test platform collects. Both outlive a single load, so a
// test that opens more than once clears platform.lines before it claims that something was not
// logged. An image is made by imageOf or storeImageOf, opened by open, and taken through a save
// and a second load by restart, which needs a database to be open already.
class LifecycleTest : public test::CoreTest {
 protected:
  // An image made by running `script` on an empty database.
  static Bytes imageOf(std::string_view script) {
    // A plain database, not the open one: the script runs without the load sequence, so the image
    // keeps exactly the shape and rows the script gives it, however old or odd.
    Database db = Database::createEmpty();
    db.runScript(script);
    auto image = db.image();
    // The bytes are copied out because db, which the image was taken from, is destroyed when the
    // function returns.
    return Bytes(image.begin(), image.end());
  }
  // An image of this system: `script`, then whichever of the tables every store has it lacks,
  // in their oldest shape.
  static Bytes storeImageOf(std::string_view script) {
    // The script runs first, so a table it makes in its own shape wins and IF NOT EXISTS passes
    // over that name. A script with only a products table, for example, keeps it and gains users,
    // settings, bills and bill_items. The two texts are simply joined, so the script must end its
    // last statement with a semicolon.
    return imageOf(std::string(script) + std::string(kOldestStoreTables));
  }
  // This also serves as the first shape in the test that sweeps over every later column: a column
  // listed here counts as one that old stores have, and is not tried as a missing one. Adding a
  // column here therefore narrows that test.
  static constexpr std::string_view kOldestStoreTables = R"sql(
CREATE TABLE IF NOT EXISTS users (id INTEGER PRIMARY KEY AUTOINCREMENT,
  username TEXT UNIQUE NOT NULL, pin TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY, value TEXT);
CREATE TABLE IF NOT EXISTS products (id INTEGER PRIMARY KEY AUTOINCREMENT, barcode TEXT,
  name TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS bills (id INTEGER PRIMARY KEY AUTOINCREMENT,
  bill_number TEXT UNIQUE NOT NULL);
CREATE TABLE IF NOT EXISTS bill_items (id INTEGER PRIMARY KEY AUTOINCREMENT,
  bill_id INTEGER NOT NULL REFERENCES bills(id), product_id INTEGER NOT NULL REFERENCES products(id),
  product_name TEXT NOT NULL, total REAL NOT NULL);
)sql";
  // No digests are passed, so images opened this way go through the integrity check. Tests about
  // skipping it call openStoredImage themselves.
  static void open(const Bytes& image) { openStoredImage(Database::fromImage(image)); }
  // Saves and loads again, as a restart of the page would.
  static void restart() {
    // The exported span is valid only until the next statement and belongs to the connection about
    // to be closed, so it is copied before closeDatabase. Exporting also ends foreign key
    // enforcement on the old connection; the one opened from the copy enforces them again.
    auto image = exportDatabaseImage();
    Bytes copy(image.begin(), image.end());
    closeDatabase();
    open(copy);
  }
  static Json rows(const std::string& sql) { return getDatabase().queryAll(sql); }
  static bool hasBarcodeIndex() {
    return !rows("SELECT 1 FROM sqlite_master WHERE name = 'idx_products_barcode'").empty();
  }
  // The columns of the index a sale's customer figures are read through.
  static Json customerBillsIndex() {
    return rows(
        "SELECT m.tbl_name AS tbl, i.name AS col FROM sqlite_master AS m, "
        "pragma_index_info(m.name) AS i WHERE m.name = 'idx_bills_customer_id'");
  }
  // The columns of an index, by its name.
  static Json indexColumns(const std::string& name) {
    // Ordering by seqno gives the columns in the order the index holds them, so a comparison with
    // a JSON array also checks that order. An index that does not exist gives an empty array,
    // which the tests use as proof of absence. The name is pasted into the SQL, so it must be a
    // plain literal without quotes.
    return rows(
        "SELECT m.tbl_name AS tbl, i.name AS col FROM sqlite_master AS m, "
        "pragma_index_info(m.name) AS i WHERE m.name = '" +
        name + "' ORDER BY i.seqno");
  }
  // The columns of the indexes that bound bills by their time: the plain one over every bill,
  // and the covering one over those that count in takings (none where an older image lacks a
  // column it holds).
  static Json billTimesIndex() { return indexColumns("idx_bills_created_at"); }
  static Json billPeriodsIndex() { return indexColumns("idx_bills_open_period"); }
};

// Each odd row feeds a migration. Users have no role column, and no Cashier is among them. Prices
// stand in selling_price_1 alone. Oil has a NULL purchase price, and the third bill line points at
// product 77, which does not exist, so the cost backfill meets both a missing cost and a missing
// product. The bill's 305 is the sum of its lines, 35 + 150 + 120.
constexpr std::string_view kOlderImage = R"sql(
CREATE TABLE users (id INTEGER PRIMARY KEY AUTOINCREMENT, username TEXT UNIQUE NOT NULL,
  pin TEXT NOT NULL, totp_secret TEXT DEFAULT '', totp_enrolled INTEGER DEFAULT 0,
  created_at DATETIME DEFAULT CURRENT_TIMESTAMP);
INSERT INTO users (username, pin) VALUES ('Owner', '9876'), ('Ravi', '4321'), ('Admin', '5555');
CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT);
CREATE TABLE products (id INTEGER PRIMARY KEY AUTOINCREMENT, barcode TEXT, name TEXT NOT NULL,
  purchase_price REAL DEFAULT 0, selling_price_1 REAL DEFAULT 0, stock_quantity INTEGER DEFAULT 0);
INSERT INTO products (barcode, name, purchase_price, selling_price_1) VALUES
  ('111', 'Soap', 20, 35), ('222', 'Oil', NULL, 150), ('333', 'Rice', 40, 60);
CREATE TABLE bills (id INTEGER PRIMARY KEY AUTOINCREMENT, bill_number TEXT UNIQUE NOT NULL,
  net_amount REAL DEFAULT 0, status TEXT DEFAULT 'COMPLETED',
  created_at DATETIME DEFAULT CURRENT_TIMESTAMP);
INSERT INTO bills (bill_number, net_amount) VALUES ('BILL-00001', 305);
CREATE TABLE bill_items (id INTEGER PRIMARY KEY AUTOINCREMENT,
  bill_id INTEGER NOT NULL REFERENCES bills(id), product_id INTEGER NOT NULL REFERENCES products(id),
  product_name TEXT NOT NULL, quantity INTEGER DEFAULT 1, total REAL NOT NULL);
INSERT INTO bill_items (bill_id, product_id, product_name, total) VALUES
  (1, 1, 'Soap', 35), (1, 2, 'Oil', 150), (1, 77, 'Gone', 120);
)sql";

TEST_F(LifecycleTest, OlderImageGainsItsColumnsAndKeepsItsRows) {
  open(imageOf(kOlderImage));

  // The log is the evidence that a column was added by this load, since the queries further down
  // would give the same answer for a column the image had brought along.
  EXPECT_TRUE(platform.logged("[Migration] ✓ users.role"));
  EXPECT_TRUE(platform.logged("[Migration] ✓ users.needs_pin_reset"));
  EXPECT_TRUE(platform.logged("[Migration] ✓ bills.customer_state"));
  EXPECT_TRUE(platform.logged("[Migration] ✓ bill_items_backfill"));

  // Stored users stay: the owner and the administrator in their roles, everyone else with the
  // new column's default; the missing default user is added.
  EXPECT_EQ(rows("SELECT username, pin, role, needs_pin_reset FROM users ORDER BY id"),
            Json::parse(R"([
    {"username": "Owner", "pin": "9876", "role": "SUPERADMIN", "needs_pin_reset": 0},
    {"username": "Ravi", "pin": "4321", "role": "CASHIER", "needs_pin_reset": 0},
    {"username": "Admin", "pin": "5555", "role": "ADMIN", "needs_pin_reset": 0},
    {"username": "Cashier", "pin": "3333", "role": "CASHIER", "needs_pin_reset": 1}])"));
  // The owner's PIN signs in as the owner, whom every screen and the user management admit.
  EXPECT_EQ(test::callCommand("users.findUserByPin", {{"pin", "9876"}})["role"], "SUPERADMIN");

  // Zero selling prices come from the older price column.
  EXPECT_EQ(rows("SELECT selling_price, barcode_format FROM products ORDER BY id"),
            Json::parse(R"([{"selling_price": 35.0, "barcode_format": "CODE128"},
                            {"selling_price": 150.0, "barcode_format": "CODE128"},
                            {"selling_price": 60.0, "barcode_format": "CODE128"}])"));
  // Line costs come from the product; a NULL cost or a deleted product gives 0, never NULL.
  EXPECT_EQ(rows("SELECT purchase_price FROM bill_items ORDER BY id"),
            Json::parse(R"([{"purchase_price": 20.0}, {"purchase_price": 0},
                            {"purchase_price": 0}])"));
  EXPECT_EQ(rows("SELECT customer_state, points_earned, voided_at FROM bills"),
            Json::parse(R"([{"customer_state": "Karnataka", "points_earned": 0,
                             "voided_at": null}])"));
  // sqlite_sequence is left out because SQLite makes it by itself for AUTOINCREMENT tables. The
  // image brought 5 tables, so the load made the other 16; a table added to the schema changes
  // this number.
  EXPECT_EQ(rows("SELECT count(*) AS n FROM sqlite_master WHERE type = 'table' "
                 "AND name != 'sqlite_sequence'")[0]["n"],
            21);
  EXPECT_TRUE(hasBarcodeIndex());
  // The customer column the index covers is itself a migration of this image.
  EXPECT_EQ(customerBillsIndex(), Json::parse(R"([{"tbl": "bills", "col": "customer_id"}])"));
  // The GST columns its bills lacked came with their defaults, and the covering index with them.
  EXPECT_EQ(billTimesIndex(), Json::parse(R"([{"tbl": "bills", "col": "created_at"}])"));
  EXPECT_FALSE(billPeriodsIndex().empty());

  // A second load finds nothing left to migrate, and a role given since stays.
  getDatabase().execute("UPDATE users SET role = 'ADMIN' WHERE username = 'Ravi'");
  // Both roles are now the opposite of what the first migration gave or left. If roles were set by
  // user name on every load, and not just when the role column is added, Admin would come back as
  // ADMIN.
  getDatabase().execute("UPDATE users SET role = 'CASHIER' WHERE username = 'Admin'");
  // The first load logged its migrations here too; without clearing them the checks for absent
  // lines would fail on old entries.
  platform.lines.clear();
  restart();
  // The bare prefix covers any column of users, not just role.
  EXPECT_FALSE(platform.logged("✓ users."));
  EXPECT_FALSE(platform.logged("skipped/error"));
  EXPECT_EQ(rows("SELECT role FROM users ORDER BY id"), Json::parse(R"([{"role": "SUPERADMIN"},
    {"role": "ADMIN"}, {"role": "CASHIER"}, {"role": "CASHIER"}])"));
}

// What a shop does first with a store it opens: signs in, finds a product, sells it and looks
// at the month's GST. Each refusal is reported with the shape's name.
void walkTheTill(const std::string& shape) {
  // Needs an open database in which PIN 1111 belongs to the owner and no product has "Shape" in
  // its name. The default Owner has that PIN, and scripts that bring their own Owner must give him
  // the same one.
  SCOPED_TRACE(shape);
  Json owner = test::callCommand("users.findUserByPin", {{"pin", "1111"}});
  // An ASSERT in this helper ends only the helper, so a caller looping over shapes goes on to the
  // next one.
  ASSERT_TRUE(owner.is_object());
  EXPECT_EQ(owner["role"], "SUPERADMIN");
  // Where the second-factor columns were missing from the image, this reads what the migration put
  // there: an owner who never enrolled must not be asked for a code.
  EXPECT_EQ(test::callCommand("users.isTotpEnrolled", {{"id", owner["id"]}}), false);
  // The statement names columns the first shape lacks, such as selling_price, gst_rate and
  // hsn_code, so it fails by itself if the load left one of them out.
  getDatabase().execute(
      "INSERT INTO products (barcode, name, selling_price, stock_quantity, gst_rate, hsn_code) "
      "VALUES ('7001', 'Shape Soap', 40, 5, 18, '3401')");
  // The product is looked up as the till would do it, and its id is taken from the answer, because
  // the image may already hold products and the new id is not known beforehand.
  Json found = test::callCommand("products.search", {{"text", "Shape"}});
  ASSERT_EQ(found.size(), 1u);
  Json line = {{"product_id", found[0]["id"]},
               {"product_name", "Shape Soap"},
               {"quantity", 1},
               {"mrp", 40},
               {"selling_price", 40},
               {"purchase_price", 20},
               {"discount", 0},
               {"gst_rate", 18}};
  // One piece at 40 is paid with exactly 40 in cash. Creating the bill writes to the bills and
  // bill_items tables, whose older shapes are the ones most changed by the load.
  Json bill = test::callCommand(
      "bills.create",
      {{"lines", Json::array({line})}, {"paymentMode", "CASH"}, {"cashReceived", 40}});
  ASSERT_TRUE(bill.is_object());
  // The figures of this call, and of the invoice rows and the profit and loss below, are not
  // compared. They are made because their statements read columns that an older shape may lack.
  test::callCommand("gst.getGstr3bSummary", {{"month", 3}, {"year", 2026}});
  Json hsn =
      test::callCommand("gst.getHsnSummary", {{"start", "2026-03-01"}, {"end", "2026-03-31"}});
  test::callCommand("reports.getGstr1InvoiceRows",
                    {{"start", "2026-03-01"}, {"end", "2026-03-31"}});
  test::callCommand("bills.getPnL", {{"start", "2026-03-01"}, {"end", "2026-03-31"}});
  // The sale made above has to fall in March 2026 for this to hold, so the check depends on the
  // test platform's clock as well as on the bill having been given a time.
  EXPECT_FALSE(hsn.empty());
}

TEST_F(LifecycleTest, EveryOlderShapeOfTheStoreSignsInSellsAndShowsItsGst) {
  // Every column the schema has gained since the first shape: the first shape lacks them all,
  // and each is also taken away alone from a store of today's shape.
  std::vector<std::pair<std::string, std::string>> shapes = {
      {"the first shape", std::string(kOldestStoreTables)}};
  // Today's shape comes from the schema script itself, so a column added there later is tried
  // without a change to this test.
  Database today = Database::createEmpty();
  today.runScript(kSchemaSql);
  // The table and column pairs of the first shape, read back from a real database and not listed
  // by hand.
  Json oldest = [] {
    Database first = Database::createEmpty();
    first.runScript(kOldestStoreTables);
    return first.queryAll(
        "SELECT m.name AS tbl, c.name AS col FROM sqlite_master AS m "
        "JOIN pragma_table_info(m.name) AS c WHERE m.type = 'table'");
  }();
  // The name notnull is quoted because NOTNULL is a keyword in SQLite. SQLite's own tables are
  // left out, as they cannot be altered. dflt is null for a column without a default, which the
  // loop uses to tell which columns every row must supply.
  Json columns = today.queryAll(
      "SELECT m.name AS tbl, c.name AS col, c.pk AS pk, c.\"notnull\" AS required, "
      "c.dflt_value AS dflt FROM sqlite_master AS m "
      "JOIN pragma_table_info(m.name) AS c WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite_%'");
  int dropped = 0;
  for (const auto& column : columns) {
    // The key and the columns no row can be written without are in every image it opens.
    if (column["pk"] != 0 || (column["required"] != 0 && column["dflt"].is_null())) continue;
    bool first = false;
    // Table and column are compared together, since names such as id and name occur in more than
    // one table.
    for (const auto& old : oldest)
      first = first || (old["tbl"] == column["tbl"] && old["col"] == column["col"]);
    if (first) continue;
    std::string table = column["tbl"].get<std::string>(), name = column["col"].get<std::string>();
    std::string script = std::string(kSchemaSql);
    // A column that an index or a constraint names cannot be dropped, and is covered by the
    // first shape alone.
    Database probe = Database::createEmpty();
    // Each column gets a probe of its own, because a drop that succeeds changes the database and
    // the next shape must lack one column only.
    probe.runScript(script);
    try {
      probe.execute("ALTER TABLE " + table + " DROP COLUMN " + name);
    } catch (const SqlError&) {
      // SQLite refused the drop, so no shape is made and the column is not counted.
      continue;
    }
    // Counts only the columns that really became a shape; the check after the loop uses it to show
    // that the sweep did not quietly shrink to nothing.
    ++dropped;
    // The name has the form "products without short_name". The loops below find particular shapes
    // by exactly this text, so its wording must stay in step with theirs.
    shapes.push_back({table + " without " + name,
                      script + "ALTER TABLE " + table + " DROP COLUMN " + name + ";"});
  }
  EXPECT_GT(dropped, 50);
  for (const auto& [name, script] : shapes) {
    if (name == "users without totp_secret") {
      // Both second-factor columns came together.
      shapes.push_back({"users without the second factor",
                        script + "ALTER TABLE users DROP COLUMN totp_enrolled;"});
      // The loop has to end here: push_back may move the vector's elements, after which the loop's
      // iterators and the references name and script no longer point at anything.
      break;
    }
  }
  bool sawShortName = false;
  for (const auto& [name, script] : shapes) {
    // Noted before the image is opened, so it tells whether the sweep reached this column at all,
    // apart from whether its image loaded.
    sawShortName = sawShortName || name == "products without short_name";
    // With nothing open beforehand, the walk can be answered only by the image just loaded, never
    // by the store of the previous shape.
    closeDatabase();
    try {
      open(imageOf(script));
    } catch (const std::exception& error) {
      // A failure is recorded and the loop goes on, so one run reports every shape that does not
      // open and not just the first.
      ADD_FAILURE() << name << ": " << error.what();
      continue;
    }
    walkTheTill(name);
  }
  EXPECT_TRUE(sawShortName);
}

// A store as shops have it after years of older versions: every table in an older shape, with
// rows that today's constraints would refuse and ids whose rows were deleted.
constexpr std::string_view kShopsOlderShapes = R"sql(
CREATE TABLE users (id INTEGER PRIMARY KEY AUTOINCREMENT, username TEXT UNIQUE NOT NULL,
  pin TEXT NOT NULL);
INSERT INTO users (username, pin) VALUES ('Owner', '1111'), ('Ravi', '3333'), ('Admin', '2222'),
  ('Gone', '5555');
DELETE FROM users WHERE username = 'Gone';
CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT);
CREATE TABLE products (id INTEGER PRIMARY KEY AUTOINCREMENT, barcode TEXT, name TEXT,
  selling_price REAL DEFAULT 0, stock_quantity INTEGER DEFAULT 0);
INSERT INTO products (barcode, name, selling_price, stock_quantity) VALUES
  ('111', 'Soap', 35, 10), ('222', NULL, 50, 4);
CREATE TABLE customers (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL,
  phone TEXT NOT NULL, loyalty_points INTEGER DEFAULT 0);
INSERT INTO customers (name, phone) VALUES ('Asha', '9800000001'), ('Asha Husband', '9800000001'),
  ('Left', '9800000003');
DELETE FROM customers WHERE name = 'Left';
CREATE TABLE expenses (id INTEGER PRIMARY KEY AUTOINCREMENT, title TEXT, amount REAL, date TEXT);
INSERT INTO expenses (title, amount, date) VALUES ('Rent', 5000, '2025-04-01'), ('Tea', 40, NULL);
CREATE TABLE reward_transactions (id INTEGER PRIMARY KEY AUTOINCREMENT, type TEXT NOT NULL,
  points INTEGER NOT NULL);
INSERT INTO reward_transactions (type, points) VALUES ('EARN', 10), ('REDEEM', -4);
CREATE TABLE bills (id INTEGER PRIMARY KEY AUTOINCREMENT, bill_number TEXT UNIQUE NOT NULL,
  net_amount REAL DEFAULT 0, customer_id INTEGER);
INSERT INTO bills (bill_number, net_amount, customer_id) VALUES ('BILL-00001', 35, 1),
  ('BILL-00002', 50, 2), ('BILL-00003', 10, NULL);
DELETE FROM bills WHERE id = 3;
CREATE TABLE bill_items (id INTEGER PRIMARY KEY AUTOINCREMENT,
  bill_id INTEGER NOT NULL REFERENCES bills(id), product_id INTEGER NOT NULL REFERENCES products(id),
  product_name TEXT NOT NULL, quantity INTEGER DEFAULT 1, total REAL NOT NULL);
INSERT INTO bill_items (bill_id, product_id, product_name, total) VALUES (1, 1, 'Soap', 35),
  (2, 2, 'Loose oil', 50);
)sql";

// Reads every old row before the load and compares it value by value afterwards, then checks what
// must go on working: roles, sign-in, a sale, the id counters and a second load.
TEST_F(LifecycleTest, OlderShapesOpenWithEveryRowIdCounterAndRole) {
  const Json before = [] {
    // Database::fromImage alone does not run the load sequence, so these are the rows as the
    // script wrote them.
    Database old = Database::fromImage(imageOf(kShopsOlderShapes));
    Json tables = Json::object();
    // settings is not among them: it has no id column to order by and the script gives it no rows.
    for (std::string table : {"users", "products", "customers", "expenses", "reward_transactions",
                              "bills", "bill_items"})
      tables[table] = old.queryAll("SELECT * FROM " + table + " ORDER BY id");
    return tables;
  }();
  open(imageOf(kShopsOlderShapes));
  for (const auto& [table, oldRows] : before.items()) {
    SCOPED_TRACE(table);
    Json now = rows("SELECT * FROM " + table + " ORDER BY id");
    // The store may have more rows than before, since the load adds the missing default Cashier,
    // but not fewer. The test stops here if rows are gone, so that the loop below does not read
    // past the end.
    ASSERT_GE(now.size(), oldRows.size());
    // Rows are matched by position, which works because an added row takes a higher id and sorts
    // last. Only the columns of the old row are compared; those gained since are ignored here.
    for (std::size_t i = 0; i < oldRows.size(); ++i)
      for (const auto& [column, value] : oldRows[i].items()) EXPECT_EQ(now[i][column], value);
  }
  // The rows the current constraints refuse are the reason each kept its own.
  EXPECT_TRUE(platform.logged("customers keeps its own constraints"));
  // The product with barcode 222 has a NULL name, just as two customers share the phone
  // 9800000001. Putting today's rules on such a table would mean losing or changing a row.
  EXPECT_TRUE(platform.logged("products keeps its own constraints"));
  // No time was stored: none is made up, so the old sales are in no day's takings.
  EXPECT_EQ(rows("SELECT count(*) AS n FROM bills WHERE created_at IS NULL")[0]["n"], 2);
  // Two, not three: the customer Left was deleted before the image was made.
  EXPECT_EQ(rows("SELECT count(*) AS n FROM customers WHERE created_at IS NULL")[0]["n"], 2);
  // The first shape's owner and administrator keep their roles; the default cashier, whose PIN
  // Ravi holds, waits for one.
  EXPECT_EQ(rows("SELECT id, username, pin, role, needs_pin_reset FROM users ORDER BY id"),
            Json::parse(R"([
    {"id": 1, "username": "Owner", "pin": "1111", "role": "SUPERADMIN", "needs_pin_reset": 0},
    {"id": 2, "username": "Ravi", "pin": "3333", "role": "CASHIER", "needs_pin_reset": 0},
    {"id": 3, "username": "Admin", "pin": "2222", "role": "ADMIN", "needs_pin_reset": 0},
    {"id": 5, "username": "Cashier", "pin": "", "role": "CASHIER", "needs_pin_reset": 1}])"));
  // PIN 3333 is also the built-in PIN of the default cashier. Had the load given it to the new
  // Cashier as well, Ravi's PIN would stand for two users.
  EXPECT_EQ(test::callCommand("users.findUserByPin", {{"pin", "3333"}})["username"], "Ravi");

  walkTheTill("every table in an older shape");
  // Each table's next row takes an id no deleted row had: never a departed customer's bills.
  getDatabase().execute("INSERT INTO customers (name, phone) VALUES ('New', '9800000009')");
  // Ids 1 and 2 are in use and 3 belonged to the deleted customer, so the counter must have
  // survived the remaking of the table for the next id to be 4. The same rule gave the new Cashier
  // id 5, after the deleted user's 4.
  EXPECT_EQ(rows("SELECT max(id) AS id FROM customers")[0]["id"], 4);
  // Bill 3 was deleted, so the sale made by the walk is bill 4.
  EXPECT_EQ(rows("SELECT max(id) AS id FROM bills")[0]["id"], 4);
  // Only the sale just made has a time; the two old bills must still have none.
  EXPECT_EQ(rows("SELECT count(*) AS n FROM bills WHERE created_at IS NOT NULL")[0]["n"], 1);
  // The old expenses table had no created_at. SQLite does not allow ALTER TABLE to add a column
  // whose default is the current time, so a new row that is stamped by itself shows the table was
  // given the schema's own definition.
  getDatabase().execute(
      "INSERT INTO expenses (title, amount, date) VALUES ('Ink', 9, '2026-03-02')");
  EXPECT_FALSE(
      rows("SELECT created_at FROM expenses WHERE title = 'Ink'")[0]["created_at"].is_null());

  // The next start finds nothing left to make again, and every row still there.
  platform.lines.clear();
  // The two customers with one phone are still there, so this load meets the same rows again and
  // must see that the tables already have their final shape.
  restart();
  EXPECT_FALSE(platform.logged("keeps its own constraints"));
  // Asha, Asha Husband and the customer New added above.
  EXPECT_EQ(rows("SELECT count(*) AS n FROM customers")[0]["n"], 3);
  EXPECT_EQ(rows("SELECT role FROM users WHERE username = 'Owner'")[0]["role"], "SUPERADMIN");
}

TEST_F(LifecycleTest, ARequiredColumnTheOldRowsLackIsFilledNotRefused) {
  // The first shape has neither customers nor expenses, so both are created here without phone and
  // date, columns the schema requires of each row.
  std::string script = std::string(kOldestStoreTables) + R"sql(
CREATE TABLE customers (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL);
INSERT INTO customers (name) VALUES ('Asha'), ('Meera');
CREATE TABLE expenses (id INTEGER PRIMARY KEY AUTOINCREMENT, title TEXT, amount REAL);
INSERT INTO expenses (title, amount) VALUES ('Rent', 5000);
)sql";
  open(imageOf(script));
  // Both customers get the same empty phone, so the filler must be accepted more than once.
  EXPECT_EQ(rows("SELECT id, name, phone FROM customers ORDER BY id"), Json::parse(R"([
    {"id": 1, "name": "Asha", "phone": ""}, {"id": 2, "name": "Meera", "phone": ""}])"));
  EXPECT_EQ(rows("SELECT title, date FROM expenses"),
            Json::parse(R"([{"title": "Rent", "date": ""}])"));
  // The log names the column and the value put in, which is the one trace telling a filled blank
  // from a blank that was typed.
  EXPECT_TRUE(platform.logged("filled customers.phone with ''"));
  EXPECT_TRUE(platform.logged("filled expenses.date with ''"));
  // What was filled for the old rows is still required of a new one.
  EXPECT_THROW(getDatabase().execute("INSERT INTO expenses (title) VALUES ('Tea')"), SqlError);
}

TEST_F(LifecycleTest, AStoreSeededBeforeItsMarkerGivesEachPinToItsOwnUserOnly) {
  // The built-in PINs of the two missing default users are already taken, in both stored forms:
  // 2222 by Meera as a hash, 3333 by Ravi as plain text. Comparing the stored text alone would
  // miss Meera.
  std::string script = std::string(kSchemaSql) +
                       "INSERT INTO users (username, pin, role) VALUES "
                       "('Owner', '1111', 'SUPERADMIN'), ('Ravi', '3333', 'CASHIER'), ('Meera', '" +
                       hashPin("2222") + "', 'ADMIN');";
  open(imageOf(script));
  restart();  // the PIN resets of the next start give nobody a PIN another holds
  // Both users exist, but with an empty PIN and the reset flag set, so they wait for a PIN in
  // place of sharing one. The second load must leave this as it is, although the flag is what
  // normally brings the built-in PIN back.
  EXPECT_EQ(rows("SELECT username, pin, needs_pin_reset FROM users WHERE username IN "
                 "('Admin', 'Cashier') ORDER BY id"),
            Json::parse(R"([{"username": "Admin", "pin": "", "needs_pin_reset": 1},
                            {"username": "Cashier", "pin": "", "needs_pin_reset": 1}])"));
  struct Case {
    const char* pin;
    const char* username;
  } cases[] = {{"1111", "Owner"}, {"2222", "Meera"}, {"3333", "Ravi"}};
  // Each PIN is looked up through the command used for signing in, which shows that the hashed PIN
  // is still found as well as the plain ones.
  for (const auto& c : cases)
    EXPECT_EQ(test::callCommand("users.findUserByPin", {{"pin", c.pin}})["username"], c.username)
        << c.pin;
  EXPECT_TRUE(platform.logged("Cashier came back without a PIN"));
}

TEST_F(LifecycleTest, AnImageCutShortOrLongerThanItsPagesIsRefusedAsDamaged) {
  createNewDatabase();
  auto saved = exportDatabaseImage();
  // Copied at once, because the exported span does not outlive the next statement.
  const Bytes good(saved.begin(), saved.end());
  // Bytes 16 and 17 of the SQLite header hold the page size, high byte first: 0x10 and 0x00 give
  // 4096.
  const std::size_t pageSize = (std::size_t(good[16]) << 8) | good[17];
  // The last byte missing, 16 bytes missing, all but one byte of the last page missing, and one
  // byte too many. With pages of 4096 the third is -4095. None of them leaves a whole number of
  // pages.
  for (long change : {-1L, -16L, -long(pageSize) + 1, 1L}) {
    SCOPED_TRACE(change);
    Bytes image(good);
    image.resize(static_cast<std::size_t>(long(good.size()) + change));
    try {
      open(image);
      // Reached only when open did not throw.
      ADD_FAILURE() << "the image was opened";
    } catch (const SqlError& error) {
      // The text is checked as well as the type, since an SqlError could come from another step of
      // the load.
      EXPECT_NE(std::string(error.what()).find("the stored image is damaged"), std::string::npos);
    }
  }
  // One whole page fewer, as an older engine that kept no page count wrote it, is whole.
  Bytes older(good);
  // Bytes 28 to 31 of the header hold the page count. With zero there SQLite goes by the length of
  // the file, and as this copy keeps its full length it must open.
  std::fill(older.begin() + 28, older.begin() + 32, 0);
  ASSERT_NO_THROW(open(older));
}

TEST_F(LifecycleTest, ANewStoreInPlaceOfARefusedOneNumbersItsBillsOnFromTheRefusedOnes) {
  // Bill 9000 is written and then deleted, so the highest row left is 8999 while SQLite's
  // AUTOINCREMENT counter stays at 9000. Numbering on from the rows alone would give BILL-09000
  // out a second time.
  std::string script = std::string(kSchemaSql) +
                       "INSERT INTO products (name) VALUES ('Tea');"
                       "INSERT INTO bills (id, bill_number) VALUES (8999, 'BILL-08999'), "
                       "(9000, 'BILL-09000');"
                       "DELETE FROM bills WHERE id = 9000;";
  Bytes refused = imageOf(script);
  refused.pop_back();  // cut short: refused, though its bills can still be read
  EXPECT_THROW(open(refused), SqlError);
  EXPECT_THROW(open(Bytes(4096, 0x5a)), SqlError);  // one whose bills cannot be read lowers nothing
  // The counter's 9000, not the 8999 of the last row, and not set back to 0 by the second refusal,
  // whose bills could not be read.
  EXPECT_EQ(refusedStoreBillCounter(), 9000);

  createStoreAfterRefusal();
  // Only the numbering is carried over; none of the refused bills come along.
  EXPECT_EQ(rows("SELECT count(*) AS n FROM bills")[0]["n"], 0);
  Json line = {{"product_id", 1},     {"product_name", "Tea"}, {"quantity", 1}, {"mrp", 10},
               {"selling_price", 10}, {"purchase_price", 5},   {"discount", 0}, {"gst_rate", 0}};
  // The new store has no products, so this one gets id 1, which the bill line above refers to.
  getDatabase().execute("INSERT INTO products (name) VALUES ('Tea')");
  // Two sales, to show that the number moves on from 9000 and does not just start there once.
  for (const char* number : {"BILL-09001", "BILL-09002"}) {
    Json bill = test::callCommand(
        "bills.create",
        {{"lines", Json::array({line})}, {"paymentMode", "CASH"}, {"cashReceived", 10}});
    EXPECT_EQ(bill["bill"]["bill_number"], std::string(number));
  }
  // A fresh store of a first start still begins at one.
  createFreshDatabase();
  // The refused counter is remembered for as long as the program runs, so this also checks that
  // createFreshDatabase does not apply it. The store was replaced, hence Tea is added once more.
  getDatabase().execute("INSERT INTO products (name) VALUES ('Tea')");
  EXPECT_EQ(test::callCommand("bills.create", {{"lines", Json::array({line})},
                                               {"paymentMode", "CASH"},
                                               {"cashReceived", 10}})["bill"]["bill_number"],
            "BILL-00001");
}

TEST_F(LifecycleTest, IndexesTheImageBringsAreDroppedSoWalkInSalesAreStored) {
  // One bill already has the empty customer name of a walk-in sale, so the unique index
  // one_walk_in would refuse the next. The second index bears the system's own name but covers
  // other columns and is unique, so a check by name would wrongly keep it. The third is harmless
  // to sales and is dropped all the same.
  std::string script = std::string(kSchemaSql) + R"sql(
INSERT INTO products (name) VALUES ('Tea');
INSERT INTO bills (bill_number, customer_name) VALUES ('BILL-00001', '');
CREATE UNIQUE INDEX one_walk_in ON bills(customer_name);
CREATE UNIQUE INDEX idx_bills_created_at ON bills(customer_name, status);
CREATE INDEX idx_customers_name ON customers(name);
)sql";
  open(imageOf(script));
  EXPECT_TRUE(platform.logged("Dropped the index one_walk_in on bills"));
  EXPECT_TRUE(platform.logged("Dropped the index idx_customers_name on customers"));
  EXPECT_EQ(rows("SELECT name FROM sqlite_master WHERE name IN ('one_walk_in', "
                 "'idx_customers_name')"),
            Json::array());
  // The system's own name stands for its own index again.
  EXPECT_EQ(billTimesIndex(), Json::parse(R"([{"tbl": "bills", "col": "created_at"}])"));
  Json line = {{"product_id", 1},     {"product_name", "Tea"}, {"quantity", 1}, {"mrp", 10},
               {"selling_price", 10}, {"purchase_price", 5},   {"discount", 0}, {"gst_rate", 0}};
  // Neither sale names a customer, so each stores an empty customer name. With the one in the
  // image that makes the 3 expected below.
  for (int sale = 0; sale < 2; ++sale)
    test::callCommand(
        "bills.create",
        {{"lines", Json::array({line})}, {"paymentMode", "CASH"}, {"cashReceived", 10}});
  EXPECT_EQ(rows("SELECT count(*) AS n FROM bills WHERE customer_name = ''")[0]["n"], 3);
  // Its own indexes survive the next start.
  platform.lines.clear();
  // The image saved now holds the system's indexes; a rule that dropped too much would show up
  // here as a fresh log line.
  restart();
  EXPECT_FALSE(platform.logged("Dropped the index"));
}

TEST_F(LifecycleTest, TriggersAndViewsTheImageBringsAreDroppedBeforeAnythingIsWritten) {
  // The image has no users, so the load itself inserts the default ones. If the trigger promote
  // were still there at that moment, all of them would become SUPERADMIN, which is why triggers
  // have to go before the first write. The trigger wipe would empty bills on each new sale.
  std::string script = std::string(kSchemaSql) + R"sql(
INSERT INTO bills (bill_number, net_amount) VALUES ('BILL-00001', 100);
CREATE TRIGGER wipe AFTER INSERT ON bills BEGIN DELETE FROM bills; END;
CREATE TRIGGER promote AFTER INSERT ON users BEGIN UPDATE users SET role = 'SUPERADMIN'; END;
CREATE VIEW coupons_seen AS SELECT * FROM coupons;
)sql";
  open(imageOf(script));
  EXPECT_TRUE(platform.logged("[DB] Dropped 2 trigger(s)"));
  EXPECT_TRUE(platform.logged("[DB] Dropped 1 view(s)"));
  EXPECT_EQ(
      rows("SELECT count(*) AS n FROM sqlite_master WHERE type IN ('trigger', 'view')")[0]["n"], 0);
  // An insert into users after the load: with promote still in place Ravi would come out as
  // SUPERADMIN.
  test::callCommand("users.createUser",
                    {{"username", "Ravi"}, {"pin", "4455"}, {"role", "CASHIER"}});
  EXPECT_EQ(rows("SELECT role FROM users WHERE username = 'Ravi'")[0]["role"], "CASHIER");
  getDatabase().execute("INSERT INTO bills (bill_number) VALUES ('BILL-00002')");
  // The stored bill and the new one; with wipe still in place there would be none.
  EXPECT_EQ(rows("SELECT count(*) AS n FROM bills")[0]["n"], 2);
}

TEST_F(LifecycleTest, TwentyThousandChainedViewsAreDroppedQuickly) {
  Database db = Database::createEmpty();
  db.runScript(kSchemaSql);
  // Written straight into the schema table: made one by one they take as long as dropping them.
  db.execute("PRAGMA writable_schema = ON");
  // The recursion counts i from 0 to 19999, giving 20000 views. v0 reads users, v1 reads v0, and
  // so on up to v19999, which reads v19998, so resolving the last one leads through the whole
  // chain.
  db.execute(
      "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 19999) "
      "INSERT INTO sqlite_master (type, name, tbl_name, rootpage, sql) SELECT 'view', 'v' || i, "
      "'v' || i, 0, 'CREATE VIEW v' || i || ' AS SELECT * FROM ' || "
      "CASE i WHEN 0 THEN 'users' ELSE 'v' || (i - 1) END FROM n");
  // RESET ends direct writing to the schema table and makes SQLite read the schema again, so the
  // connection knows the views before the image is taken.
  db.execute("PRAGMA writable_schema = RESET");
  auto bytes = db.image();
  Bytes image(bytes.begin(), bytes.end());
  // Taken after the image is built, so only the load is timed.
  const auto start = std::chrono::steady_clock::now();
  open(image);
  const auto took = std::chrono::steady_clock::now() - start;
  // A wide limit for slow machines, meant to catch work that grows with the square of the number
  // of views.
  EXPECT_LT(took, std::chrono::seconds(5));
  EXPECT_TRUE(platform.logged("[DB] Dropped 20000 view(s)"));
  EXPECT_EQ(rows("SELECT count(*) AS n FROM sqlite_master WHERE type = 'view'")[0]["n"], 0);
}

// Products 4, 9 and 10 share the code 123. The NULL and empty codes are not shared codes, though
// they repeat or look alike, and must stay as they are. The ids have gaps, so a repair that
// counted rows in place of using ids would hit the wrong ones.
constexpr std::string_view kDuplicateBarcodes = R"sql(
CREATE TABLE products (id INTEGER PRIMARY KEY AUTOINCREMENT, barcode TEXT, name TEXT NOT NULL);
INSERT INTO products (id, barcode, name) VALUES (4, '123', 'First'), (5, NULL, 'A'), (6, '', 'B'),
  (7, NULL, 'C'), (9, '123', 'Later'), (10, '123', 'Latest');
)sql";

TEST_F(LifecycleTest, DuplicateBarcodesAreClearedOnTheLaterProducts) {
  // The second round adds a bill line for product 9, one of those to be cleared. It shows that a
  // sale does not change which product keeps the code, and that a reference to the product does
  // not stand in the way.
  for (bool sold : {false, true}) {
    SCOPED_TRACE(sold ? "with a sold line" : "unsold");
    std::string script(kDuplicateBarcodes);
    if (sold) {
      script +=
          "CREATE TABLE bills (id INTEGER PRIMARY KEY, bill_number TEXT);"
          "CREATE TABLE bill_items (id INTEGER PRIMARY KEY, bill_id INTEGER REFERENCES "
          "bills(id), product_id INTEGER NOT NULL REFERENCES products(id), "
          "product_name TEXT NOT NULL, total REAL NOT NULL);"
          "INSERT INTO bills VALUES (1, 'BILL-00001');"
          "INSERT INTO bill_items (bill_id, product_id, product_name, total) "
          "VALUES (1, 9, 'Later', 10);";
    }
    platform.lines.clear();
    open(storeImageOf(script));
    // The lowest id keeps the code. The others get NULL and not an empty text, while product 6
    // keeps the empty text it came with.
    EXPECT_EQ(rows("SELECT id, barcode FROM products ORDER BY id"), Json::parse(R"([
      {"id": 4, "barcode": "123"}, {"id": 5, "barcode": null}, {"id": 6, "barcode": ""},
      {"id": 7, "barcode": null}, {"id": 9, "barcode": null}, {"id": 10, "barcode": null}])"));
    EXPECT_TRUE(platform.logged("barcode 123 was shared; cleared on product 9"));
    EXPECT_TRUE(platform.logged("cleared on product 10"));
    EXPECT_TRUE(hasBarcodeIndex());
    closeDatabase();
  }
}

TEST_F(LifecycleTest, ABarcodeRepairThatFailsPartWayClearsNothing) {
  // The index's name is taken by a table, so the repair's last step fails.
  open(storeImageOf(std::string(kDuplicateBarcodes) + "CREATE TABLE idx_products_barcode (x);"));
  // All three still carry the code: the clearing and the making of the index succeed or are undone
  // together. The load itself goes on, with the failure only logged.
  EXPECT_EQ(rows("SELECT count(*) AS n FROM products WHERE barcode = '123'")[0]["n"], 3);
  EXPECT_TRUE(platform.logged(
      "[Migration] barcode index — there is already a table named idx_products_barcode"));
  // Nothing was cleared in the end, so the log must not say that it was.
  EXPECT_FALSE(platform.logged("was shared"));
}

TEST_F(LifecycleTest, DefaultUsersNeedingAResetGetTheirBuiltInPinAgain) {
  createNewDatabase();
  // The reset flag of Admin is left set, so the next load puts 2222 back. Owner, below, has the
  // flag taken off and keeps whatever PIN is stored, here a text that is no built-in PIN.
  getDatabase().execute("UPDATE users SET pin = '0000' WHERE username = 'Admin'");
  getDatabase().execute(
      "UPDATE users SET pin = 'salt$hash', needs_pin_reset = 0 WHERE username = 'Owner'");
  restart();
  EXPECT_EQ(rows("SELECT username, pin FROM users ORDER BY id"), Json::parse(R"([
    {"username": "Owner", "pin": "salt$hash"}, {"username": "Admin", "pin": "2222"},
    {"username": "Cashier", "pin": "3333"}])"));
}

TEST_F(LifecycleTest, ADeletedDefaultUserStaysDeleted) {
  createNewDatabase();
  getDatabase().execute("DELETE FROM users WHERE username = 'Cashier'");
  restart();
  // The second restart loads what the first one saved, so the knowledge that the default users
  // were once added has to be carried through each save.
  restart();
  EXPECT_EQ(rows("SELECT username FROM users ORDER BY id"),
            Json::parse(R"([{"username": "Owner"}, {"username": "Admin"}])"));
}

TEST_F(LifecycleTest, NewDatabaseHasSamplesAndTheIndexAtOnce) {
  createNewDatabase();
  EXPECT_EQ(rows("SELECT barcode, name, selling_price, stock_quantity FROM products ORDER BY id"),
            Json::parse(R"([
    {"barcode": "8901234567890", "name": "Classic White T-Shirt", "selling_price": 399.0,
     "stock_quantity": 50},
    {"barcode": "8901234567891", "name": "Blue Denim Jeans", "selling_price": 1299.0,
     "stock_quantity": 30}])"));
  EXPECT_TRUE(hasBarcodeIndex());
  // A new database is made from the current schema, so no column is missing and the migrations
  // have nothing to report.
  EXPECT_FALSE(platform.logged("[Migration]"));

  // Replaces the open database without closing it first. The samples are gone, while the default
  // users and the indexes are there as before.
  createFreshDatabase();
  EXPECT_TRUE(rows("SELECT * FROM products").empty());
  EXPECT_EQ(rows("SELECT count(*) AS n FROM users")[0]["n"], 3);
  EXPECT_TRUE(hasBarcodeIndex());
  EXPECT_EQ(customerBillsIndex().size(), 1u);
  EXPECT_EQ(billPeriodsIndex().size(), 5u);
  EXPECT_EQ(billTimesIndex().size(), 1u);
}

TEST_F(LifecycleTest, ACustomersBillsAndADaysBillsAreReadThroughIndexesNotAScan) {
  createFreshDatabase();
  struct Case {
    const char* read;
    const char* index;
  };
  // A plan says USING COVERING INDEX when the table itself is not read, and USING INDEX when it
  // is, so the two wordings are told apart. SQLite uses a partial index only if the query's
  // conditions imply the index's own: the second query says status IS NOT 'VOID' and may use
  // idx_bills_open_period, while the third does not and falls to idx_bills_created_at.
  const Case cases[] = {
      {"SELECT COALESCE(SUM(CASE WHEN status != 'VOID' THEN net_amount END), 0), COUNT(*) "
       "FROM bills WHERE customer_id = 42",
       "USING INDEX idx_bills_customer_id"},
      {"SELECT * FROM bills WHERE created_at >= '2024-01-31 18:30:00' "
       "AND created_at < '2024-02-01 18:30:00' AND status IS NOT 'VOID'",
       "USING INDEX idx_bills_open_period"},
      {"SELECT * FROM bills WHERE created_at >= '2024-01-31 18:30:00' "
       "AND created_at < '2024-02-01 18:30:00'",
       "USING INDEX idx_bills_created_at"},
      {"SELECT i.product_name, SUM(i.quantity) FROM bill_items AS i JOIN bills AS b "
       "ON b.id = i.bill_id WHERE b.created_at >= '2024-01-31 18:30:00' "
       "AND b.created_at < '2024-02-01 18:30:00' GROUP BY i.product_name",
       "USING INDEX idx_bill_items_sums"},
      // A period's sums and its cost of goods, read from the indexes alone.
      {"SELECT SUM(net_amount), SUM(gst_amount), COUNT(*) FROM bills WHERE status IS NOT 'VOID' "
       "AND created_at >= '2024-03-31 18:30:00' AND created_at < '2025-03-31 18:30:00'",
       "USING COVERING INDEX idx_bills_open_period"},
      {"SELECT SUM(i.quantity * p.purchase_price) FROM bill_items i JOIN bills b "
       "ON b.id = i.bill_id JOIN products p ON p.id = i.product_id WHERE b.status IS NOT 'VOID' "
       "AND b.created_at >= '2024-03-31 18:30:00' AND b.created_at < '2025-03-31 18:30:00'",
       "USING COVERING INDEX idx_bill_items_sums"},
      {"SELECT i.gst_rate, SUM(i.total), SUM(CASE WHEN b.customer_state = 'Karnataka' "
       "THEN i.gst_amount ELSE 0 END) FROM bill_items i JOIN bills b ON b.id = i.bill_id "
       "WHERE b.status IS NOT 'VOID' AND b.created_at >= '2024-02-29 18:30:00' "
       "AND b.created_at < '2024-03-31 18:30:00' GROUP BY i.gst_rate",
       "USING COVERING INDEX idx_bills_open_period"},
      // The load's cost backfill, which would otherwise read every line of the year.
      {"UPDATE bill_items SET purchase_price = COALESCE((SELECT purchase_price FROM products "
       "WHERE products.id = bill_items.product_id), 0) WHERE purchase_price = 0",
       "USING INDEX idx_bill_items_unpriced"},
  };
  for (const Case& c : cases) {
    // EXPLAIN QUERY PLAN does not run the statement, so the UPDATE among the cases changes
    // nothing.
    Json plan = rows(std::string("EXPLAIN QUERY PLAN ") + c.read);
    // A join has a step for each table, and it is enough that one of them names the expected
    // index.
    bool served = std::any_of(plan.begin(), plan.end(), [&](const Json& step) {
      return step["detail"].get<std::string>().find(c.index) != std::string::npos;
    });
    EXPECT_TRUE(served) << plan.dump();
  }
}

// A store saved before the covering indexes had only the plain ones, and one saved later had a
// covering one over every bill; the next load of either makes the covering ones of today.
TEST_F(LifecycleTest, AStoreWithEarlierPeriodIndexesGainsTheCoveringOnes) {
  // The first set has the plain indexes only. The second has no idx_bills_created_at, so there the
  // load has to make that one too.
  const char* earlier[] = {
      "CREATE INDEX idx_bills_created_at ON bills(created_at); "
      "CREATE INDEX idx_bill_items_bill_id ON bill_items(bill_id);",
      "CREATE INDEX idx_bills_period ON bills(created_at, status, net_amount, gst_amount, "
      "customer_state); "
      "CREATE INDEX idx_bill_items_bill_id ON bill_items(bill_id);",
  };
  for (const char* indexes : earlier) {
    createFreshDatabase();
    // Today's indexes are dropped before the earlier ones are made, because the first set uses the
    // name idx_bills_created_at again.
    getDatabase().runScript(
        "DROP INDEX idx_bills_open_period; DROP INDEX idx_bill_items_sums; "
        "DROP INDEX idx_bills_created_at; " +
        std::string(indexes));
    restart();
    // created_at comes first, so a period is one continuous stretch of the index, and the columns
    // that are summed or tested follow it.
    EXPECT_EQ(billPeriodsIndex(), Json::parse(R"([{"tbl": "bills", "col": "created_at"},
      {"tbl": "bills", "col": "net_amount"}, {"tbl": "bills", "col": "gst_amount"},
      {"tbl": "bills", "col": "customer_state"}, {"tbl": "bills", "col": "status"}])"))
        << indexes;
    EXPECT_EQ(billTimesIndex().size(), 1u) << indexes;
    // The index over every bill and the plain one on bill lines are replaced, not kept beside the
    // new ones.
    EXPECT_TRUE(indexColumns("idx_bills_period").empty()) << indexes;
    EXPECT_EQ(indexColumns("idx_bill_items_sums").size(), 6u) << indexes;
    EXPECT_TRUE(indexColumns("idx_bill_items_bill_id").empty()) << indexes;
    // A failed index is logged with these words, as in "barcode index —" in the repair test above.
    EXPECT_FALSE(platform.logged(" index —")) << indexes;
    closeDatabase();
  }
}

TEST_F(LifecycleTest, OnlyAnImageAsLastSavedSkipsTheIntegrityCheck) {
  createNewDatabase();
  Bytes saved = [] {
    auto image = exportDatabaseImage();
    return Bytes(image.begin(), image.end());
  }();
  // A damage the integrity check finds and nothing else of the load reads: the expenses
  // table's root page no longer says what kind of page it is.
  Bytes damaged = saved;
  std::size_t pageSize = saved[16] << 8 | saved[17];
  // Asked while the database is still open; the answer also fits the saved bytes, as nothing was
  // written in between.
  std::size_t root =
      rows("SELECT rootpage FROM sqlite_master WHERE name = 'expenses'")[0]["rootpage"];
  // Pages are numbered from 1, so page n starts at (n - 1) times the page size: page 5 of 4096
  // bytes starts at 16384. The first byte of a table's root page gives its kind, and 0 is no kind
  // SQLite knows.
  damaged[(root - 1) * pageSize] = 0;
  closeDatabase();
  const char* skipped = "[DB] Image as last saved: integrity check skipped";

  // The file holds one of the last images saved: the one being written, or the one before.
  openStoredImage(Database::fromImage(saved), {imageDigest(damaged), imageDigest(saved)});
  // The matching digest is the second of the two, so the whole list has to be looked through.
  EXPECT_TRUE(platform.logged(skipped));

  // Refused, so checked: the check is the only step of the load that reads that page.
  for (const std::vector<std::uint64_t>& digests :
       {std::vector{imageDigest(saved)}, std::vector<std::uint64_t>{}}) {
    // The first list holds the digest of the image before the damage, the second is empty. One
    // changed byte is enough for the digest not to match, so both lead to the check.
    platform.lines.clear();
    EXPECT_THROW(openStoredImage(Database::fromImage(damaged), digests), SqlError);
    EXPECT_FALSE(platform.logged(skipped));
  }

  // The digest vouches for the bytes alone: it is the save that made them that was checked.
  openStoredImage(Database::fromImage(damaged), {imageDigest(damaged)});
  // The lines were cleared in the loop and no load since then skipped the check, so this one comes
  // from the last open.
  EXPECT_TRUE(platform.logged(skipped));
}

TEST_F(LifecycleTest, ForeignKeysAreEnforcedOnlyUntilTheFirstSave) {
  createNewDatabase();
  restart();  // the load connection enforces references
  getDatabase().execute("INSERT INTO bills (bill_number) VALUES ('BILL-00001')");
  getDatabase().execute(
      "INSERT INTO bill_items (bill_id, product_id, product_name, total) VALUES (1, 1, 'T', 399)");
  // The bill line just stored refers to sample product 1, so the connection refuses to delete it.
  EXPECT_THROW(getDatabase().execute("DELETE FROM products WHERE id = 1"), SqlError);
  exportDatabaseImage();
  // The same statement as before now goes through, and the bill line is left pointing at a product
  // that no longer exists. The line carries its own product_name.
  getDatabase().execute("DELETE FROM products WHERE id = 1");
  EXPECT_TRUE(rows("SELECT * FROM products WHERE id = 1").empty());
}

TEST_F(LifecycleTest, UnusableImagesAreRefusedAndLeaveTheOpenDatabaseAlone) {
  createNewDatabase();
  Bytes good = [] {
    auto image = exportDatabaseImage();
    return Bytes(image.begin(), image.end());
  }();
  Bytes truncated(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
  // As long as a page, but without the SQLite header.
  Bytes garbage(4096, 0x5a);
  // The view takes the name of a table the schema needs, and a view cannot hold settings.
  Bytes viewNamedSettings = imageOf("CREATE VIEW settings AS SELECT 1 AS key, 2 AS value");

  struct Case {
    const char* name;
    Bytes image;
  } cases[] = {{"empty", {}},
               {"garbage", garbage},
               {"truncated", truncated},
               {"schema cannot complete", viewNamedSettings}};
  for (const auto& c : cases) {
    // Any exception will do here: the images fail at different steps, and this test is about what
    // stays open afterwards.
    EXPECT_THROW(open(c.image), std::exception) << c.name;
    ASSERT_NO_THROW(getDatabase()) << c.name;
    // The two sample products show that it is still the database made at the start that answers.
    EXPECT_EQ(rows("SELECT count(*) AS n FROM products")[0]["n"], 2) << c.name;
  }
  closeDatabase();
  EXPECT_THROW(
      {
        try {
          // The inner catch checks the message and throws the error on, so that EXPECT_THROW can
          // check its type.
          getDatabase();
        } catch (const UserError& e) {
          EXPECT_STREQ(e.what(), "Database not initialized. Call initDatabase() first.");
          throw;
        }
      },
      UserError);
}

TEST_F(LifecycleTest, ImagesThatAreNotThisSystemsDatabaseAreRefused) {
  createNewDatabase();
  // The whole message is compared, so it matters which missing table is named first: images with
  // only settings, products or categories are all reported as lacking users. In the last case the
  // odd settings table is made before the store tables, whose IF NOT EXISTS then leaves it alone.
  struct Case {
    const char* name;
    std::string script;
    std::string error;
  } cases[] = {
      {"an empty SQLite file", "CREATE TABLE gone (x); DROP TABLE gone;",
       "the stored image is not this system's database: it has no table users"},
      {"another program's settings",
       "CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT);"
       "INSERT INTO settings VALUES ('theme', 'dark');",
       "the stored image is not this system's database: it has no table users"},
      {"another program's products", "CREATE TABLE products (id INTEGER PRIMARY KEY, name, price);",
       "the stored image is not this system's database: it has no table users"},
      {"another program's categories", "CREATE TABLE categories (id INTEGER PRIMARY KEY, name);",
       "the stored image is not this system's database: it has no table users"},
      {"a UTF-16 file with settings",
       "PRAGMA encoding = 'UTF-16le'; CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT);",
       "the stored image is not this system's database: it has no table users"},
      {"only a view named like a table",
       std::string(kOldestStoreTables) +
           "DROP TABLE users; CREATE VIEW users AS SELECT 1 AS id, 'a' AS username, 'b' AS pin;",
       "the stored image is not this system's database: it has no table users"},
      {"every table, but users without their PINs",
       std::string(kSchemaSql) + "ALTER TABLE users DROP COLUMN pin;",
       "the stored image is not this system's database: its table users has no column pin"},
      {"every store table but one keyed by another column",
       "CREATE TABLE settings (key TEXT, value TEXT, id INTEGER PRIMARY KEY);" +
           std::string(kOldestStoreTables),
       "the stored image is not this system's database: its table settings is not keyed by key"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      open(imageOf(c.script));
      ADD_FAILURE() << "the image was opened";
    } catch (const SqlError& error) {
      // An exact match, to tell these refusals from that of a damaged image.
      EXPECT_EQ(error.what(), c.error);
    }
    ASSERT_NO_THROW(getDatabase());
    // After each refusal the store made at the start must still be the open one, with its two
    // samples.
    EXPECT_EQ(rows("SELECT count(*) AS n FROM products")[0]["n"], 2);
  }
}

TEST_F(LifecycleTest, AnImageInWriteAheadLogModeOpensAsARollbackJournalImage) {
  Bytes image = storeImageOf(
      "CREATE TABLE products (id INTEGER PRIMARY KEY, name TEXT NOT NULL);"
      "INSERT INTO products (name) VALUES ('Soap');");
  // Bytes 18 and 19 of the SQLite header are the write and read versions: 1 stands for a rollback
  // journal, 2 for a write-ahead log. This makes sure the change below really changes something.
  ASSERT_EQ(image[18], 1);
  image[18] = image[19] = 2;  // what PRAGMA journal_mode = WAL writes into the file's header
  open(image);
  EXPECT_EQ(rows("SELECT name FROM products"), Json::parse(R"([{"name": "Soap"}])"));
  auto saved = exportDatabaseImage();
  // The mode is not just tolerated on opening: the next stored copy is a rollback journal image
  // again.
  EXPECT_EQ(saved[18], 1);
  EXPECT_EQ(saved[19], 1);
}

TEST_F(LifecycleTest, TheBarcodeRepairsWorkGrowsWithTheCatalogueNotItsSquare) {
  // Catalogues of `count` products with unique codes, and the index on the codes they carry.
  struct Case {
    const char* name;
    // Runs after the shared codes are made. The unique index in the third case covers only empty
    // codes, which no product has, so it can be built although codes are shared, and its presence
    // proves nothing about them.
    std::string index;
    std::string shared;  // makes later copies of the first product's code
    Json cleared;
  } cases[] = {
      {"a saved image: the unique index, no shared codes",
       "CREATE UNIQUE INDEX idx_products_barcode ON products(barcode) "
       "WHERE barcode IS NOT NULL AND barcode != '';",
       "", Json::array()},
      {"an older image: a lookup index, three shared codes",
       "CREATE INDEX products_by_barcode ON products(barcode) WHERE barcode != '';",
       "UPDATE products SET barcode = '8900000000001' WHERE id IN (700, 2500, 4999);",
       Json::parse(R"([{"id": 700}, {"id": 2500}, {"id": 4999}])")},
      {"the unique index's name on another rule: searched like any other",
       "CREATE UNIQUE INDEX idx_products_barcode ON products(barcode) WHERE barcode = '';",
       "UPDATE products SET barcode = '8900000000001' WHERE id IN (700, 2500, 4999);",
       Json::parse(R"([{"id": 700}, {"id": 2500}, {"id": 4999}])")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Returns the steps SQLite's virtual machine took and not the time, so the result does not
    // depend on the speed of the machine.
    auto loadWork = [&](int count) {
      platform.lines.clear();
      // The codes are 89 and the id padded to 11 digits, so product 1 has 8900000000001. That is
      // the code the shared statements copy to products 700, 2500 and 4999, ids which the smaller
      // catalogue of 5000 has too.
      open(storeImageOf(
          "CREATE TABLE products (id INTEGER PRIMARY KEY AUTOINCREMENT, barcode TEXT, "
          "name TEXT NOT NULL);"
          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
          std::to_string(count) +
          ") INSERT INTO products (barcode, name) SELECT printf('89%011d', i), 'Item ' || i "
          "FROM n;" +
          c.shared + c.index));
      // Read before the queries below, whose own steps would otherwise be counted as part of the
      // load.
      auto steps = static_cast<double>(getDatabase().vmSteps());
      EXPECT_EQ(rows("SELECT id FROM products WHERE barcode IS NULL ORDER BY id"), c.cleared);
      // The line must be there when codes were shared and must be missing when none were.
      EXPECT_EQ(platform.logged("barcode 8900000000001 was shared; cleared on product 4999"),
                !c.cleared.empty());
      EXPECT_TRUE(hasBarcodeIndex());
      closeDatabase();
      return steps;
    };
    // The ratio of the two runs is what counts, so steps that do not depend on the catalogue's
    // size cancel out for the most part.
    double small = loadWork(5'000);
    double large = loadWork(20'000);
    // Four times the products: about four times the work, where a search per product gives 16.
    EXPECT_LT(large / small, 6.0) << "load sequence steps: " << small << " then " << large;
  }
}

TEST_F(LifecycleTest, ColumnMigrationOfAMissingTableIsLoggedAndSkipped) {
  createNewDatabase();
  // Returns normally although the table does not exist: the error goes into the log with SQLite's
  // own text, so one migration that cannot run does not stop a load.
  migrateColumn(getDatabase(), "nowhere", "ALTER TABLE nowhere ADD COLUMN x", "x");
  EXPECT_TRUE(platform.logged("[Migration] – nowhere (skipped/error: no such table: nowhere)"));
}

}  // namespace
}  // namespace tw
