/*
 * Runs the removal, the reset and the demonstration generator through their commands and checks
 * what empties, what stays, who is refused and that a failure undoes everything. Each test starts
 * with every business table filled, since finding a table empty proves nothing if it was empty
 * before. Where default users matter, restart reloads the database from its own image, because
 * they are seeded when a stored image is opened, not by the reset itself.
 */
#include "app/settings/maintenance.hpp"

#include "app/billing/bills.hpp"
#include "app/settings/demo_store.hpp"
#include "app/test_support.hpp"

namespace tw {
namespace {

using test::callCommand;
using test::callError;

class MaintenanceTest : public test::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    fillEveryBusinessTable(7);
  }
  // The demonstration store and a row in each table it leaves empty.
  static void fillEveryBusinessTable(std::uint64_t seed) {
    // The generation comes first because its wipe would delete the rows added below. It also
    // restarts the ids, so supplier 1, product 1 and purchase order 1 exist on every call.
    generateDemoStore(db(), seed, test::kFixedNowMs);
    db().execute("INSERT INTO coupons (code) VALUES ('SAVE10')");
    db().execute("INSERT INTO purchase_orders (supplier_id) VALUES (1)");
    db().execute(
        "INSERT INTO po_items (po_id, product_id, quantity, purchase_price) VALUES (1, 1, 4, 9)");
    db().execute("INSERT INTO stock_adjustments (product_id, quantity_change) VALUES (1, 2)");
  }
  // Takes the lowest id of that role; a user with the role must exist, as the row is dereferenced
  // directly.
  static long long userId(const char* role) {
    return db()
        .queryOne("SELECT id FROM users WHERE role = ? ORDER BY id", Json::array({role}))
        ->at("id")
        .get<long long>();
  }
  // The configuration, but for the reset's note that the default users were seeded.
  static Json kept() {
    return {{"users", db().queryAll("SELECT * FROM users ORDER BY id")},
            {"settings", db().queryAll("SELECT * FROM settings WHERE key != "
                                       "'default_users_seeded' ORDER BY key")},
            {"loyalty", db().queryAll("SELECT * FROM loyalty_config ORDER BY key")},
            {"categories", db().queryAll("SELECT * FROM expense_categories ORDER BY id")}};
  }
  // Saves and loads again, as the reload after a removal or reset does.
  static void restart() {
    // The image is copied before the close, so the reopened database doesn't depend on memory the
    // closed one held.
    auto image = exportDatabaseImage();
    Bytes copy(image.begin(), image.end());
    closeDatabase();
    openStoredImage(Database::fromImage(copy));
  }
  // A table name can't be a bound parameter in SQL, so it is joined into the text.
  static long long rows(std::string_view table) {
    return db()
        .queryOne("SELECT COUNT(*) AS n FROM " + std::string(table))
        ->at("n")
        .get<long long>();
  }
};

TEST_F(MaintenanceTest, RemovalAndResetEmptyTheBusinessTablesAndKeepTheConfiguration) {
  for (const char* command : {"maintenance.removeAllBusinessData", "maintenance.factoryReset"}) {
    SCOPED_TRACE(command);
    fillEveryBusinessTable(11);
    // Read after the fill, so that whatever the generation does to the configuration isn't counted
    // against the command.
    const Json before = kept();
    // A table added to kBusinessTables fails here until fillEveryBusinessTable puts a row in it.
    for (std::string_view table : kBusinessTables) ASSERT_GT(rows(table), 0) << table;

    callCommand(command, {{"userId", userId("SUPERADMIN")}});

    for (std::string_view table : kBusinessTables) EXPECT_EQ(rows(table), 0) << table;
    // No default user is missing here, so even the reset has none to restore and the users must
    // match exactly.
    EXPECT_EQ(kept(), before);
    EXPECT_TRUE(db().queryAll("SELECT name FROM sqlite_sequence WHERE name IN ('bills', "
                              "'products', 'customers', 'audit_log')")
                    .empty());

    // Business ids start again at 1, and so do bill numbers.
    db().execute("INSERT INTO products (name, stock_quantity) VALUES ('Soap', 5)");
    NewBill sale;
    sale.lines = {{1, "Soap", 1, 50, 40, 20, 0, 18}};
    sale.cashReceived = 100;
    const Json bill = createBill(db(), sale).bill;
    EXPECT_EQ(bill["id"], 1);
    EXPECT_EQ(bill["bill_number"], "BILL-00001");
  }
}

TEST_F(MaintenanceTest, OnlyTheRightSignedInRoleMayWipe) {
  struct Case {
    const char* command;
    const char* role;     // nullptr: no such user
    const char* refusal;  // nullptr: allowed
  } cases[] = {
      {"maintenance.removeAllBusinessData", "SUPERADMIN", nullptr},
      {"maintenance.removeAllBusinessData", "ADMIN", nullptr},
      {"maintenance.removeAllBusinessData", "CASHIER", "Only an administrator can remove all data"},
      {"maintenance.removeAllBusinessData", nullptr, "Only an administrator can remove all data"},
      {"maintenance.factoryReset", "SUPERADMIN", nullptr},
      {"maintenance.factoryReset", "ADMIN", "Only the owner can reset to factory"},
      {"maintenance.factoryReset", "CASHIER", "Only the owner can reset to factory"},
      {"maintenance.factoryReset", nullptr, "Only the owner can reset to factory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " as " + (c.role ? c.role : "nobody"));
    // Only an allowed case empties the store. The first two cases each wipe it, the third fills it
    // again, and its bills then last through the refused fourth to the fifth, which wipes them.
    if (rows("bills") == 0) generateDemoStore(db(), 3, test::kFixedNowMs);
    const long long bills = rows("bills");
    const Json args = {{"userId", c.role ? userId(c.role) : 9999}};
    if (c.refusal) {
      EXPECT_EQ(callError(c.command, args), c.refusal);
      EXPECT_EQ(rows("bills"), bills);
    } else {
      callCommand(c.command, args);
      EXPECT_EQ(rows("bills"), 0);
    }
  }
}

TEST_F(MaintenanceTest, TheResetBringsBackTheDefaultUsersTheRemovalLeavesDeleted) {
  for (const char* command : {"maintenance.removeAllBusinessData", "maintenance.factoryReset"}) {
    SCOPED_TRACE(command);
    const long long owner = userId("SUPERADMIN");
    db().execute("DELETE FROM users WHERE username IN ('Cashier', 'Admin')");
    db().execute("UPDATE users SET pin = '7777', needs_pin_reset = 0 WHERE username = 'Owner'");
    callCommand(command, {{"userId", owner}});
    // The reset only clears the note that the default users were seeded; Admin and Cashier come
    // back when the image is opened again. The owner still exists, so the changed PIN is kept.
    restart();
    const bool reset = std::string(command) == "maintenance.factoryReset";
    EXPECT_EQ(db().queryAll("SELECT username, pin, role, needs_pin_reset FROM users ORDER BY id"),
              Json::parse(reset ? R"([
      {"username": "Owner", "pin": "7777", "role": "SUPERADMIN", "needs_pin_reset": 0},
      {"username": "Admin", "pin": "2222", "role": "ADMIN", "needs_pin_reset": 1},
      {"username": "Cashier", "pin": "3333", "role": "CASHIER", "needs_pin_reset": 1}])"
                                : R"([
      {"username": "Owner", "pin": "7777", "role": "SUPERADMIN", "needs_pin_reset": 0}])"));
    // A default user deleted after the reset stays deleted again.
    db().execute("DELETE FROM users WHERE username = 'Cashier'");
    restart();
    // The seeding has noted itself again, so the deleted Cashier stays away: Owner and Admin
    // remain after the reset, Owner alone after the removal.
    EXPECT_EQ(rows("users"), reset ? 2 : 1);
  }
}

TEST_F(MaintenanceTest, ADefaultUserWhosePinWasTakenComesBackWithoutOne) {
  const long long owner = userId("SUPERADMIN");
  db().execute("DELETE FROM users WHERE username = 'Cashier'");
  callCommand("users.createUser", {{"username", "Ravi"}, {"pin", "3333"}, {"role", "CASHIER"}});
  // The new user holds the Cashier's initial PIN, so the reset restores Cashier without one and
  // answers that name. Two users with one PIN couldn't be told apart at sign-in.
  EXPECT_EQ(callCommand("maintenance.factoryReset", {{"userId", owner}}),
            Json::parse(R"(["Cashier"])"));
  restart();
  restart();  // no later start gives it the PIN either
  EXPECT_EQ(db().queryAll("SELECT pin, needs_pin_reset FROM users WHERE username = 'Cashier'"),
            Json::parse(R"([{"pin": "", "needs_pin_reset": 1}])"));
  EXPECT_EQ(callCommand("users.findUserByPin", {{"pin", "3333"}})["username"], "Ravi");
  // needs_pin marks the one user whose PIN is empty; the others, the new cashier included, must
  // show 0.
  Json listed = callCommand("users.listUsers");
  for (const Json& user : listed)
    EXPECT_EQ(user["needs_pin"], user["username"] == "Cashier" ? 1 : 0);
  // Given a PIN, it signs in with that one.
  const long long cashier =
      db().queryOne("SELECT id FROM users WHERE username = 'Cashier'")->at("id");
  callCommand("users.updateUserPin", {{"id", cashier}, {"pin", "4646"}});
  restart();
  EXPECT_EQ(callCommand("users.findUserByPin", {{"pin", "4646"}})["username"], "Cashier");
  EXPECT_EQ(callCommand("users.findUserByPin", {{"pin", "3333"}})["username"], "Ravi");
}

TEST_F(MaintenanceTest, OnlyAnAdministratorMayReplaceTheStoreByTheDemonstration) {
  const Json before = {{"bills", db().queryAll("SELECT * FROM bills ORDER BY id")},
                       {"customers", db().queryAll("SELECT * FROM customers ORDER BY id")}};
  for (const Json& user : {Json(userId("CASHIER")), Json(9999)}) {
    EXPECT_EQ(callError("demo.generate", {{"userId", user}, {"seed", 5}}),
              "Only an administrator can populate demo data");
    // Whole rows are compared, not counts, because a newly generated store could happen to have as
    // many bills.
    EXPECT_EQ(before["bills"], db().queryAll("SELECT * FROM bills ORDER BY id"));
    EXPECT_EQ(before["customers"], db().queryAll("SELECT * FROM customers ORDER BY id"));
  }
  // The store from the set-up used seed 7 and the same clock, so with seed 5 the bills must differ
  // from it for both roles.
  for (const char* role : {"ADMIN", "SUPERADMIN"}) {
    const Json summary = callCommand(
        "demo.generate", {{"userId", userId(role)}, {"seed", 5}, {"now", test::kFixedNowMs}});
    EXPECT_EQ(summary["bills"], rows("bills")) << role;
    EXPECT_NE(before["bills"], db().queryAll("SELECT * FROM bills ORDER BY id")) << role;
  }
}

TEST_F(MaintenanceTest, AFailingWipeChangesNothing) {
  // A trigger that refuses deletes stands for any statement failing inside the wipe.
  db().execute(
      "CREATE TRIGGER keep_salesmen BEFORE DELETE ON salesmen "
      "BEGIN SELECT RAISE(ABORT, 'salesmen are locked'); END");
  // In kBusinessTables, bill_items and bills come before salesmen, so both are already emptied
  // when the trigger refuses. Finding their rows afterwards shows that the transaction was rolled
  // back, not that the wipe never began.
  const long long bills = rows("bills");
  EXPECT_EQ(callError("maintenance.removeAllBusinessData", {{"userId", userId("ADMIN")}}),
            "salesmen are locked");
  EXPECT_EQ(rows("bills"), bills);
  EXPECT_GT(rows("bill_items"), 0);
}

}  // namespace
}  // namespace tw
