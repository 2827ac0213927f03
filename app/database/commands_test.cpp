// The database layer's commands as the page calls them: arguments, refusals, and which calls
// start a save.
#include "app/database/commands.hpp"

#include "app/test_support.hpp"

namespace tw {
namespace {

using test::callAnswer;
using test::callCommand;
using test::callError;

class DatabaseCommandsTest : public test::DatabaseTest {
 protected:
  // Runs one command and returns the answer's "committed" flag, reading a missing flag as false.
  // An error answer fails the expectation but does not stop the test, so the remaining cases still
  // run.
  static bool changed(const char* name, const Json& args) {
    Json answer = callAnswer(name, args);
    EXPECT_FALSE(answer.contains("error")) << name << " " << answer.dump();
    return answer.value("committed", false);
  }
};

TEST_F(DatabaseCommandsTest, WritesStartASaveAndReadsDoNot) {
  Json insert = {{"sql", "INSERT INTO expense_categories (name) VALUES (?)"}, {"params", {"Rent"}}};
  struct Case {
    const char* name;
    Json args;
    bool saves;
  } cases[] = {
      {"db.execute", insert, true},
      {"db.execute", {{"sql", "UPDATE products SET name = name WHERE id = 999"}}, true},
      {"db.runTransaction", {{"ops", Json::array()}}, true},
      {"db.runTransaction",
       {{"ops", {{{"sql", "INSERT INTO expense_categories (name) VALUES ('Power')"}}}}},
       true},
      {"db.queryAll",
       {{"sql", "INSERT INTO expense_categories (name) VALUES ('Tea') RETURNING id"}},
       true},
      {"db.queryAll",
       {{"sql", "DELETE FROM expense_categories WHERE name = 'Tea' RETURNING id"}},
       true},
      {"db.queryAll", {{"sql", "CREATE TABLE scratch (x)"}}, true},
      {"db.queryAll", {{"sql", "SELECT * FROM products"}}, false},
      {"db.queryAll", {{"sql", "PRAGMA table_info(products)"}}, false},
      {"settings.load", Json::object(), false},
      {"settings.set", {{"key", "label_width"}, {"value", 62}}, true},
      {"audit.log", {{"user", 7}, {"action", "LOGIN"}}, true},
  };
  // The cases share one database and run in order: the DELETE takes back the Tea row inserted just
  // before it, and the checks below read what the last two cases wrote.
  for (const auto& c : cases)
    EXPECT_EQ(changed(c.name, c.args), c.saves) << c.name << " " << c.args;

  // The value went in as the number 62 and comes back as the text "62", because the setting's
  // arguments are taken as text.
  EXPECT_EQ(callCommand("db.queryAll", {{"sql", "SELECT value FROM settings WHERE key = ?"},
                                        {"params", {"label_width"}}}),
            Json::parse(R"([{"value": "62"}])"));
  // User 7 is likewise stored as "7". The single row also shows that no other case, settings.set
  // included, added an audit row.
  EXPECT_EQ(callCommand("db.queryAll", {{"sql", "SELECT user_id FROM audit_log"}}),
            Json::parse(R"([{"user_id": "7"}])"));
}

TEST_F(DatabaseCommandsTest, AFailedTransactionIsRolledBackAndStartsNoSave) {
  // The first insert is valid and runs before the second fails to prepare, so there is a row to
  // roll back.
  Json ops = {{{"sql", "INSERT INTO expense_categories (name) VALUES ('Rent')"}},
              {{"sql", "INSERT INTO nowhere VALUES (1)"}}};
  Json answer = callAnswer("db.runTransaction", {{"ops", ops}});
  // Comparing the whole answer also proves that it carries no "committed" field beside the error.
  EXPECT_EQ(answer, Json::parse(R"({"error": "no such table: nowhere"})"));
  EXPECT_EQ(callCommand("db.queryAll", {{"sql", "SELECT * FROM expense_categories"}}),
            Json::array());
}

// Each message is a prefix with the command's name followed by the reason found while its
// arguments are read, before any SQL runs. A fault inside a list gives its place, as in
// ops[0].sql.
TEST_F(DatabaseCommandsTest, BadArgumentsAreRefusedWithOneMessage) {
  struct Case {
    const char* name;
    Json args;
    const char* message;
  } cases[] = {
      {"db.queryAll", Json::object(), "Invalid arguments for db.queryAll: sql is missing"},
      {"db.execute", {{"sql", 5}}, "Invalid arguments for db.execute: sql must be text"},
      {"db.execute",
       {{"sql", "SELECT 1"}, {"params", "x"}},
       "Invalid arguments for db.execute: params must be a list"},
      {"db.runTransaction", Json::object(),
       "Invalid arguments for db.runTransaction: ops is missing"},
      {"db.runTransaction",
       {{"ops", {{{"params", Json::array()}}}}},
       "Invalid arguments for db.runTransaction: ops[0].sql is missing"},
      {"settings.set",
       {{"key", "store_name"}},
       "Invalid arguments for settings.set: value is missing"},
      {"settings.set",
       {{"key", "store_name"}, {"value", {1}}},
       "Invalid arguments for settings.set: value must be text, a number or true or false"},
      {"audit.log", {{"user", "SYSTEM"}}, "Invalid arguments for audit.log: action is missing"},
  };
  for (const auto& c : cases) EXPECT_EQ(callError(c.name, c.args), c.message) << c.args;
}

TEST_F(DatabaseCommandsTest, QueriesBeforeTheDatabaseOpensNameTheStartUpStep) {
  // The arguments below are valid, so the refusal can only come from asking for the closed
  // database.
  closeDatabase();
  for (const char* name : {"db.queryAll", "db.execute"})
    EXPECT_EQ(callError(name, {{"sql", "SELECT 1"}}),
              "Database not initialized. Call initDatabase() first.");
}

}  // namespace
}  // namespace tw
