// The users data access as the page calls it: sign-in lookup, the user list, PIN changes and
// the owner's protections.
#include "app/staff/users.hpp"

#include "app/database/lifecycle.hpp"
#include "app/test_support.hpp"

namespace tw {
namespace {

using test::callCommand;
using test::callError;

// Starts from three seeded users with plain PINs: Owner (id 1, 1111), Admin (id 2, 2222) and
// Cashier (id 3, 3333). The tests count on these ids, so the first user they add gets id 4.
// Commands are called by name with JSON, which also exercises their argument parsing.
class UsersTest : public test::DatabaseTest {
 protected:
  static Json rows(const std::string& sql) { return getDatabase().queryAll(sql); }
  // The username must exist: the optional row is dereferenced without a test.
  static std::int64_t idOf(const std::string& username) {
    return getDatabase()
        .queryOne("SELECT id FROM users WHERE username = ?", Json::array({username}))
        ->at("id")
        .get<std::int64_t>();
  }
  // Reads the table directly, because no command returns a stored PIN.
  static std::string storedPinOf(const std::string& username) {
    return getDatabase()
        .queryOne("SELECT pin FROM users WHERE username = ?", Json::array({username}))
        ->at("pin")
        .get<std::string>();
  }
  // Saves and loads again, as a restart of the page would.
  static void restart() {
    auto image = exportDatabaseImage();
    // Copied before the close, so loading doesn't depend on how long the exported image stays
    // valid.
    Bytes copy(image.begin(), image.end());
    closeDatabase();
    openStoredImage(Database::fromImage(copy));
  }
  static Json signIn(const char* pin) { return callCommand("users.findUserByPin", {{"pin", pin}}); }
};

// Covers a plain PIN, a hashed one and three that match nobody; the last include a prefix of a
// real PIN and an empty one. The owner's flag is set first, so totp_enrolled is seen as both 1 and
// 0.
TEST_F(UsersTest, SignInFindsTheSessionUserOfAPlainOrHashedPinAndNothingElse) {
  callCommand("users.createUser", {{"username", "Ravi"}, {"pin", "4321"}, {"role", "ADMIN"}});
  EXPECT_TRUE(storedPinOf("Ravi").starts_with("pbkdf2-sha256$"));
  getDatabase().execute("UPDATE users SET totp_enrolled = 1 WHERE username = 'Owner'");
  struct Case {
    const char* pin;
    Json user;
  } cases[] = {
      {"1111", {{"id", 1}, {"username", "Owner"}, {"role", "SUPERADMIN"}, {"totp_enrolled", 1}}},
      {"3333", {{"id", 3}, {"username", "Cashier"}, {"role", "CASHIER"}, {"totp_enrolled", 0}}},
      {"4321", {{"id", 4}, {"username", "Ravi"}, {"role", "ADMIN"}, {"totp_enrolled", 0}}},
      {"4322", nullptr},
      {"111", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) EXPECT_EQ(signIn(c.pin), c.user) << c.pin;
  // A JSON number is refused while the arguments are read, before any PIN is compared.
  EXPECT_EQ(callError("users.findUserByPin", {{"pin", 1111}}),
            "Invalid arguments for users.findUserByPin: pin must be text");
}

// Inserted by SQL because users.createUser would refuse the shared PIN. Late gets a higher id than
// Admin, so Admin is the one found.
TEST_F(UsersTest, DataThatAlreadySharesAPinSignsInTheLowestId) {
  getDatabase().execute("INSERT INTO users (username, pin) VALUES ('Late', '2222')");
  EXPECT_EQ(signIn("2222")["username"], "Admin");
}

// Gives hashes to a new user and to a seeded one, so that two of the four rows have something to
// hand out.
TEST_F(UsersTest, EachHashedUserHandsOutItsSaltAndRoundsInRowOrderButNotItsDigest) {
  callCommand("users.createUser", {{"username", "Ravi"}, {"pin", "4321"}, {"role", "ADMIN"}});
  callCommand("users.updateUserPin", {{"id", 3}, {"pin", "5103"}});
  Json inputs = callCommand("users.pinHashInputs", Json::object());
  // Owner and Admin keep their plain seeded PINs, which derive nothing.
  ASSERT_EQ(inputs.size(), 2u);
  // Row order is by id: Cashier is 3 and Ravi is 4, although Ravi's hash was made first.
  const char* owners[] = {"Cashier", "Ravi"};
  for (std::size_t i = 0; i < 2; ++i) {
    std::string stored = storedPinOf(owners[i]);
    // Rebuilds the start of the stored text from the handed-out values. What follows it is the
    // digest in hex, so half the remaining characters is the digest length in bytes.
    std::string start = "pbkdf2-sha256$" + inputs[i]["iterations"].dump() + "$" +
                        inputs[i]["salt"].get<std::string>() + "$";
    EXPECT_TRUE(stored.starts_with(start)) << stored;
    EXPECT_EQ(inputs[i]["length"], (stored.size() - start.size()) / 2);
    // Searches the whole answer, so the digest may not turn up under any key.
    EXPECT_EQ(inputs.dump().find(stored.substr(start.size())), std::string::npos);
  }
}

// Each refusal is tried against a table where one PIN is hashed and the rest are plain, so both
// stored forms must be recognised as taken.
TEST_F(UsersTest, ANewOrChangedPinMustBeFourDigitsThatNobodyElseHas) {
  callCommand("users.createUser", {{"username", "Ravi"}, {"pin", "4321"}, {"role", "CASHIER"}});
  std::int64_t ravi = idOf("Ravi");
  struct Case {
    const char* command;
    Json args;
    const char* error;
  } cases[] = {
      {"users.createUser",
       {{"username", "Meena"}, {"pin", "12a4"}, {"role", "CASHIER"}},
       "PIN must be exactly 4 digits"},
      {"users.createUser",
       {{"username", "Meena"}, {"pin", "123"}, {"role", "CASHIER"}},
       "PIN must be exactly 4 digits"},
      {"users.createUser",
       {{"username", "Meena"}, {"pin", "1111"}, {"role", "CASHIER"}},
       "PIN already in use"},  // the owner's plain PIN
      {"users.createUser",
       {{"username", "Meena"}, {"pin", "4321"}, {"role", "CASHIER"}},
       "PIN already in use"},  // Ravi's hashed PIN
      {"users.createUser",
       {{"username", "Ravi"}, {"pin", "9999"}, {"role", "CASHIER"}},
       "UNIQUE constraint failed: users.username"},
      {"users.updateUserPin", {{"id", ravi}, {"pin", "55555"}}, "PIN must be exactly 4 digits"},
      {"users.updateUserPin", {{"id", ravi}, {"pin", "3333"}}, "PIN already in use"},
      {"users.updateUserPin", {{"id", 1}, {"pin", "4321"}}, "PIN already in use"},
  };
  // The repeated username comes with a free, well-formed PIN, so it passes the PIN checks and is
  // stopped by the table itself.
  for (const auto& c : cases) EXPECT_EQ(callError(c.command, c.args), c.error) << c.args.dump();
  // Three seeded users and Ravi: no refused call left a row behind.
  EXPECT_EQ(rows("SELECT username FROM users ORDER BY id").size(), 4u);
  // The refused updates must not have touched the PINs already stored.
  EXPECT_EQ(signIn("4321")["username"], "Ravi");
  EXPECT_EQ(signIn("3333")["username"], "Cashier");

  // Keeping one's own PIN is no clash.
  callCommand("users.updateUserPin", {{"id", ravi}, {"pin", "4321"}});
  EXPECT_EQ(signIn("4321")["username"], "Ravi");
}

// Sets a PIN changed by command against one changed by plain SQL, and compares what a restart does
// to each.
TEST_F(UsersTest, AChangedPinIsAHashAndAChangedSeededPinSurvivesTheNextStart) {
  std::int64_t admin = idOf("Admin");
  callCommand("users.updateUserPin", {{"id", admin}, {"pin", "8642"}});
  EXPECT_TRUE(storedPinOf("Admin").starts_with("pbkdf2-sha256$"));
  // This flag decides the outcome after the restart: cleared here, it lets the new PIN stay.
  EXPECT_EQ(
      rows("SELECT needs_pin_reset FROM users WHERE username = 'Admin'")[0]["needs_pin_reset"], 0);
  restart();
  EXPECT_EQ(signIn("8642")["username"], "Admin");
  // The seeded PIN must stop working, not merely be joined by the new one.
  EXPECT_TRUE(signIn("2222").is_null());
  // A seeded PIN never changed is put back at the start.
  getDatabase().execute("UPDATE users SET pin = '7777' WHERE username = 'Cashier'");
  // The SQL above wrote the PIN without clearing needs_pin_reset, so loading puts 3333 back.
  restart();
  EXPECT_EQ(signIn("3333")["username"], "Cashier");
  // An unknown id changes nothing.
  callCommand("users.updateUserPin", {{"id", 99}, {"pin", "1357"}});
  // The command raised no error, so the proof that nothing was stored is that the PIN finds
  // nobody.
  EXPECT_TRUE(signIn("1357").is_null());
}

// Roles sort as text in descending order, S before C before A. The whole answer is compared, so an
// added field such as the PIN would fail the test.
TEST_F(UsersTest, TheListRunsOwnerCashierAdminAndNeverShowsAPin) {
  callCommand("users.createUser", {{"username", "Ravi"}, {"pin", "4321"}, {"role", "ADMIN"}});
  EXPECT_EQ(callCommand("users.listUsers"), Json::parse(R"([
    {"id": 1, "username": "Owner", "role": "SUPERADMIN", "totp_enrolled": 0, "needs_pin": 0},
    {"id": 3, "username": "Cashier", "role": "CASHIER", "totp_enrolled": 0, "needs_pin": 0},
    {"id": 2, "username": "Admin", "role": "ADMIN", "totp_enrolled": 0, "needs_pin": 0},
    {"id": 4, "username": "Ravi", "role": "ADMIN", "totp_enrolled": 0, "needs_pin": 0}])"));
}

// Both calls on the owner return without an error. The same commands then succeed on Cashier and
// Admin, which shows that the owner's row was spared by its role and not because the commands do
// nothing.
TEST_F(UsersTest, TheOwnerRowIsNeverReroledOrDeleted) {
  callCommand("users.updateUserRole", {{"id", 1}, {"role", "CASHIER"}});
  callCommand("users.deleteUser", {{"id", 1}});
  callCommand("users.updateUserRole", {{"id", 3}, {"role", "ADMIN"}});
  callCommand("users.deleteUser", {{"id", 2}});
  EXPECT_EQ(rows("SELECT id, role FROM users ORDER BY id"), Json::parse(R"([
    {"id": 1, "role": "SUPERADMIN"}, {"id": 3, "role": "ADMIN"}])"));
}

// "admin" fails on case alone and "" shows that a role can't be left blank. The PIN offered is
// free and well formed, so the role is what gets refused.
TEST_F(UsersTest, OnlyTheKnownRolesAreStored) {
  for (const char* role : {"GOD", "admin", ""}) {
    SCOPED_TRACE(role);
    EXPECT_EQ(callError("users.updateUserRole", {{"id", 3}, {"role", role}}),
              "Unknown role: " + std::string(role));
    EXPECT_EQ(
        callError("users.createUser", {{"username", "Ravi"}, {"pin", "4321"}, {"role", role}}),
        "Unknown role: " + std::string(role));
  }
  // The seeded rows are unchanged and no Ravi was added.
  EXPECT_EQ(rows("SELECT username, role FROM users ORDER BY id"), Json::parse(R"([
    {"username": "Owner", "role": "SUPERADMIN"}, {"username": "Admin", "role": "ADMIN"},
    {"username": "Cashier", "role": "CASHIER"}])"));
}

// After one full match, each lookup changes a single value, so the role, the name and the id are
// each shown to be necessary.
TEST_F(UsersTest, ASessionUserIsFoundOnlyWithItsStoredNameAndRole) {
  // Set in the table and not passed to the lookup, so the 1 in the answer has to come from the
  // stored row.
  getDatabase().execute("UPDATE users SET totp_enrolled = 1 WHERE id = 1");
  auto find = [](int id, const char* username, const char* role) {
    return callCommand("users.findSessionUser",
                       {{"id", id}, {"username", username}, {"role", role}});
  };
  EXPECT_EQ(find(1, "Owner", "SUPERADMIN"),
            Json::parse(R"({"id": 1, "username": "Owner", "role": "SUPERADMIN",
                            "totp_enrolled": 1})"));
  EXPECT_EQ(find(1, "Owner", "ADMIN"), nullptr);
  EXPECT_EQ(find(1, "Admin", "SUPERADMIN"), nullptr);
  EXPECT_EQ(find(9, "Owner", "SUPERADMIN"), nullptr);
}

// Walks one user from no secret to enrolled and back, with an unknown id beside it that reads the
// same as a user who has nothing set.
TEST_F(UsersTest, SecondFactorStateReadsAsTheSectionsNeedIt) {
  EXPECT_EQ(callCommand("users.getTotpSecret", {{"id", 1}}), nullptr);  // '' is none
  EXPECT_EQ(callCommand("users.getTotpSecret", {{"id", 99}}), nullptr);
  EXPECT_EQ(callCommand("users.isTotpEnrolled", {{"id", 1}}), false);
  EXPECT_EQ(callCommand("users.isTotpEnrolled", {{"id", 99}}), false);

  callCommand("users.saveTotpSecret", {{"id", 1}, {"secret", "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ"}});
  // No "enrolled" key is sent, so this relies on its default of true.
  callCommand("users.markTotpEnrolled", {{"id", 1}});
  EXPECT_EQ(callCommand("users.getTotpSecret", {{"id", 1}}), "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ");
  EXPECT_EQ(callCommand("users.isTotpEnrolled", {{"id", 1}}), true);
  // Sign-in reports the new state at once, read from the row at each call.
  EXPECT_EQ(signIn("1111")["totp_enrolled"], 1);

  // Clearing takes two commands, since the secret and the enrolled flag are stored separately.
  callCommand("users.saveTotpSecret", {{"id", 1}, {"secret", ""}});
  callCommand("users.markTotpEnrolled", {{"id", 1}, {"enrolled", false}});
  EXPECT_EQ(callCommand("users.getTotpSecret", {{"id", 1}}), nullptr);
  EXPECT_EQ(callCommand("users.isTotpEnrolled", {{"id", 1}}), false);
}

}  // namespace
}  // namespace tw
