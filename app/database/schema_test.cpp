/*
 * Runs the schema script against a real engine and checks what it creates, what it seeds and which
 * errors its constraints raise. The fixture's database already holds the tables and seed rows when
 * a test body starts, so the tests read them straight away and change them freely. One test builds
 * a second, empty database from the script alone and reads its structure back from the engine's
 * catalogue, to hold the hand-kept column list to it.
 */
#include "app/database/schema.hpp"

#include <map>
#include <set>
#include <string>

#include "app/core/errors.hpp"
#include "app/database/lifecycle.hpp"
#include "app/test_support.hpp"

namespace tw {
namespace {

class SchemaTest : public test::DatabaseTest {
 protected:
  // Returns the engine's message, or "" when the statement succeeds, so a comparison with an
  // expected message also fails if the constraint is missing.
  std::string errorOf(const std::string& sql) {
    try {
      db().execute(sql);
    } catch (const SqlError& e) {
      return e.what();
    }
    return "";
  }
  // Gathers the definition and rows of each table under its name, so one comparison notices a
  // changed column, value or row. The engine's sqlite_sequence table is listed too, which brings
  // the id counters into the comparison.
  Json dump() {
    Json all = Json::object();
    for (const auto& table :
         db().queryAll("SELECT name, sql FROM sqlite_master WHERE type = 'table' ORDER BY name")) {
      all[table["name"].get<std::string>()] = {
          {"sql", table["sql"]},
          {"rows", db().queryAll("SELECT * FROM " + table["name"].get<std::string>())}};
    }
    return all;
  }
};

TEST_F(SchemaTest, HasTheTwentyOneTablesAndTheSeedRows) {
  // sqlite_sequence belongs to the engine, which keeps its AUTOINCREMENT counters there, so it
  // does not count towards the 21.
  Json tables = db().queryAll(
      "SELECT name FROM sqlite_master WHERE type = 'table' AND name != 'sqlite_sequence'");
  EXPECT_EQ(tables.size(), 21u);
  EXPECT_EQ(db().queryOne("SELECT value FROM settings WHERE key = 'store_name'")->at("value"),
            "HVQ Tillwick");
  EXPECT_EQ(db().queryOne("SELECT value FROM settings WHERE key = 'currency_symbol'")->at("value"),
            "₹");
  EXPECT_EQ(
      db().queryOne("SELECT value FROM loyalty_config WHERE key = 'rupees_per_point'")->at("value"),
      "0.25");
  Json users = db().queryAll("SELECT username, pin, role, needs_pin_reset FROM users ORDER BY id");
  EXPECT_EQ(users, Json::parse(R"([
    {"username": "Owner", "pin": "1111", "role": "SUPERADMIN", "needs_pin_reset": 1},
    {"username": "Admin", "pin": "2222", "role": "ADMIN", "needs_pin_reset": 1},
    {"username": "Cashier", "pin": "3333", "role": "CASHIER", "needs_pin_reset": 1}])"));
}

TEST_F(SchemaTest, RequiredColumnsAreThoseTheScriptMakes) {
  Database reference = Database::createEmpty();
  reference.runScript(kSchemaSql);
  std::map<std::string, std::set<std::string>> fromScript, listed;
  // The conditions stand in ON, not in WHERE: a table without a required column still yields one
  // row, with a NULL col.
  for (const auto& row :
       reference.queryAll("SELECT m.name AS name, c.name AS col FROM sqlite_master AS m "
                          "LEFT JOIN pragma_table_info(m.name) AS c "
                          "ON c.pk OR (c.\"notnull\" AND c.dflt_value IS NULL) "
                          "WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite_%'")) {
    // Indexing creates the entry even when the column is NULL, so a table with no required column
    // is compared as an empty set.
    auto& columns = fromScript[row["name"].get<std::string>()];
    if (row["col"].is_string()) columns.insert(row["col"].get<std::string>());
  }
  for (const auto& [table, columns] : kSchemaRequiredColumns)
    listed[std::string(table)] = {columns.begin(), columns.end()};
  EXPECT_EQ(listed, fromScript);
}

TEST_F(SchemaTest, RunningTheScriptAgainChangesNothing) {
  // The edited name shows that a second run keeps the owner's value and does not put the seed
  // back.
  db().execute("UPDATE settings SET value = 'HVQ Green Mart' WHERE key = 'store_name'");
  Json before = dump();
  db().runScript(kSchemaSql);
  seedDefaultUsers(db());
  EXPECT_EQ(dump(), before);
}

TEST_F(SchemaTest, ConstraintsAreTheEnginesOwn) {
  EXPECT_EQ(errorOf("INSERT INTO expenses (title, amount) VALUES ('Tea', 20)"),
            "NOT NULL constraint failed: expenses.date");
  db().execute("INSERT INTO expenses (amount, date) VALUES (20, '2026-03-05')");
  EXPECT_EQ(db().queryOne("SELECT title FROM expenses")->at("title"), "");

  // The second insert of each pair meets a row that exists (the seeds and samples included).
  struct Case {
    const char* insert;
    const char* error;
  } cases[] = {
      {"INSERT INTO customers (name, phone) VALUES ('A', '9876543210')",
       "UNIQUE constraint failed: customers.phone"},
      {"INSERT INTO suppliers (name, phone) VALUES ('S', '080')",
       "UNIQUE constraint failed: suppliers.phone"},
      {"INSERT INTO coupons (code) VALUES ('TW-ABCDEF')", "UNIQUE constraint failed: coupons.code"},
      {"INSERT INTO bills (bill_number) VALUES ('BILL-00001')",
       "UNIQUE constraint failed: bills.bill_number"},
      {"INSERT INTO expense_categories (name) VALUES ('Rent')",
       "UNIQUE constraint failed: expense_categories.name"},
  };
  for (const auto& c : cases) {
    // This insert has to succeed, as an error here escapes and fails the test; only the repeat
    // below may be refused.
    db().execute(c.insert);
    EXPECT_EQ(errorOf(c.insert), c.error) << c.insert;
  }
  // The PIN differs from the seeded ones, so the username alone can collide.
  EXPECT_EQ(errorOf("INSERT INTO users (username, pin) VALUES ('Owner', '9999')"),
            "UNIQUE constraint failed: users.username");
  EXPECT_EQ(errorOf("INSERT INTO products (name, barcode) VALUES ('Copy', '8901234567890')"),
            "UNIQUE constraint failed: products.barcode");
  // Any number of products may go without a barcode.
  for (const char* none : {"NULL", "''", "NULL", "''"})
    db().execute(std::string("INSERT INTO products (name, barcode) VALUES ('Loose', ") + none +
                 ")");
}

TEST_F(SchemaTest, IdsAreNeverReusedAndRowsAreStampedInUtc) {
  db().execute("INSERT INTO customers (name, phone) VALUES ('A', '1')");
  db().execute("INSERT INTO customers (name, phone) VALUES ('B', '2')");
  // Removing the highest id is the telling case: a plain rowid key would give 2 out again, while
  // AUTOINCREMENT goes on to 3.
  db().execute("DELETE FROM customers WHERE id = 2");
  db().execute("INSERT INTO customers (name, phone) VALUES ('C', '3')");
  Json row = *db().queryOne("SELECT id, created_at FROM customers WHERE phone = '3'");
  EXPECT_EQ(row["id"], 3);
  // 01:30 on the 5th in India.
  EXPECT_EQ(row["created_at"], "2026-03-04 20:00:00");
}

}  // namespace
}  // namespace tw
