// The query functions on one connection.
#include "app/database/database.hpp"

#include "app/core/errors.hpp"
#include "app/test_support.hpp"

namespace tw {
namespace {

class DatabaseTest : public test::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    db.runScript("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT UNIQUE, value)");
  }
  Json names() const { return db.queryAll("SELECT name FROM t ORDER BY id"); }
  Database db = Database::createEmpty();
};

TEST_F(DatabaseTest, EmptyResults) {
  EXPECT_EQ(db.queryAll("SELECT * FROM t"), Json::array());
  EXPECT_FALSE(db.queryOne("SELECT * FROM t"));
}

TEST_F(DatabaseTest, BindsLikeThePageAndReadsBack) {
  db.execute("INSERT INTO t (name, value) VALUES (?, ?)", Json::array({"int", 3}));
  db.execute("INSERT INTO t (name, value) VALUES (?, ?)", Json::array({"real", 2.5}));
  db.execute("INSERT INTO t (name, value) VALUES (?, ?)", Json::array({"big", 3000000000LL}));
  db.execute("INSERT INTO t (name, value) VALUES (?, ?)", Json::array({"bool", true}));
  db.execute("INSERT INTO t (name, value) VALUES (?, ?)", Json::array({"null", nullptr}));
  db.execute("INSERT INTO t (name, value) VALUES (?, ?)", Json::array({"missing"}));
  Json rows = db.queryAll("SELECT name, typeof(value) AS type, value FROM t ORDER BY id");
  Json expected = Json::parse(R"([
    {"name": "int", "type": "integer", "value": 3},
    {"name": "real", "type": "real", "value": 2.5},
    {"name": "big", "type": "real", "value": 3000000000.0},
    {"name": "bool", "type": "integer", "value": 1},
    {"name": "null", "type": "null", "value": null},
    {"name": "missing", "type": "null", "value": null}])");
  EXPECT_EQ(rows, expected);
}

TEST_F(DatabaseTest, LaterColumnOfTheSameNameWins) {
  Json row = *db.queryOne("SELECT 1 AS a, 2 AS a");
  EXPECT_EQ(row, Json::parse(R"({"a": 2})"));
}

TEST_F(DatabaseTest, ExecuteRunsOnlyTheFirstStatement) {
  db.execute("INSERT INTO t (name) VALUES ('first'); INSERT INTO t (name) VALUES ('second')");
  EXPECT_EQ(names(), Json::parse(R"([{"name": "first"}])"));
  db.execute("UPDATE t SET name = 'x' WHERE id = 99");  // matches nothing, no error
  EXPECT_EQ(names(), Json::parse(R"([{"name": "first"}])"));
}

TEST_F(DatabaseTest, EngineErrorsPassUnchanged) {
  EXPECT_THROW(
      {
        try {
          db.queryAll("SELECT * FROM nowhere");
        } catch (const SqlError& e) {
          EXPECT_STREQ(e.what(), "no such table: nowhere");
          throw;
        }
      },
      SqlError);
}

TEST_F(DatabaseTest, FailingTransactionLeavesNothingBehind) {
  db.execute("INSERT INTO t (name) VALUES ('taken')");
  std::vector<SqlOp> ops = {
      {"INSERT INTO t (name) VALUES (?)", Json::array({"first"})},
      {"INSERT INTO t (name) VALUES (?)", Json::array({"taken"})},
      {"INSERT INTO t (name) VALUES (?)", Json::array({"third"})},
  };
  try {
    db.runTransaction(ops);
    FAIL() << "the transaction should fail";
  } catch (const SqlError& e) {
    EXPECT_STREQ(e.what(), "UNIQUE constraint failed: t.name");
  }
  EXPECT_EQ(names(), Json::parse(R"([{"name": "taken"}])"));
  // The connection is usable again, and an empty list commits nothing.
  db.runTransaction({});
  db.runTransaction({{"INSERT INTO t (name) VALUES ('after')"}});
  EXPECT_EQ(names().size(), 2u);
}

TEST_F(DatabaseTest, ImageReopensWithTheSameRows) {
  db.execute("INSERT INTO t (name) VALUES ('kept')");
  auto image = db.image();
  Database copy = Database::fromImage(image);
  EXPECT_EQ(copy.queryAll("SELECT name FROM t"), Json::parse(R"([{"name": "kept"}])"));
  // The copy grows independently of its source.
  copy.execute("INSERT INTO t (name) VALUES ('more')");
  EXPECT_EQ(names().size(), 1u);
}

TEST_F(DatabaseTest, CurrentTimestampFollowsThePlatformClock) {
  Json row = *db.queryOne("SELECT CURRENT_TIMESTAMP AS now");
  EXPECT_EQ(row["now"], "2026-03-04 20:00:00");
}

}  // namespace
}  // namespace tw
