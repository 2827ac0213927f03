// The query functions on one connection.
#include "app/database/database.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <stdexcept>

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

// Rows written as text must read as the document of the same rows dumped for the page did,
// byte for byte: every type, the shortest real, escapes, and invalid UTF-8 replaced.
TEST_F(DatabaseTest, RowsAsTextAreTheDumpOfTheirDocument) {
  auto dumped = [](const Json& rows) {
    return rows.dump(-1, ' ', false, Json::error_handler_t::replace);
  };
  const char* values[] = {
      "0",
      "-1",
      "9223372036854775807",
      "-9223372036854775808",
      "0.0",
      "-0.0",
      "2.5",
      "0.1",
      "1.0 / 3",
      "100.0",
      "1e15",
      "1e16",
      "1e21",
      "1e-5",
      "1e-4",
      "5e-324",
      "1.7976931348623157e308",
      "-123456789.125",
      "9e999",
      "-9e999",
      "NULL",
      "''",
      "'plain'",
      "'say \"hi\" \\ there'",
      "char(0, 1, 8, 9, 10, 12, 13, 31, 127)",
      "'Caf\xC3\xA9 \xE0\xA4\xB0\xE0\xA5\x81 \xF0\x9F\x9B\x92'",
      "CAST(x'ff' AS TEXT)",
      "CAST(x'61ff62' AS TEXT)",
      "CAST(x'80' AS TEXT)",
      "CAST(x'c080' AS TEXT)",
      "CAST(x'c1bf' AS TEXT)",
      "CAST(x'e08080' AS TEXT)",
      "CAST(x'eda080' AS TEXT)",
      "CAST(x'f4908080' AS TEXT)",
      "CAST(x'f5808080' AS TEXT)",
      "CAST(x'e282' AS TEXT)",
      "CAST(x'e2826162' AS TEXT)",
      "CAST(x'f09f9b' AS TEXT)",
      "CAST(x'ed9fbf' AS TEXT)",
      "CAST(x'f48fbfbf' AS TEXT)",
  };
  for (const char* value : values) {
    std::string sql = std::string("SELECT ") + value + " AS v, 7 AS \"n\"\"q\xC3\xA9\"";
    EXPECT_EQ(db.queryAllText(sql), dumped(db.queryAll(sql))) << value;
  }
  db.execute("INSERT INTO t (name, value) VALUES ('x', 1.5), ('y', NULL)");
  const char* queries[] = {"SELECT * FROM t ORDER BY id", "SELECT * FROM t WHERE id < 0",
                           "SELECT 1 AS \"\xFF\"", "", "-- nothing"};
  for (const char* sql : queries) EXPECT_EQ(db.queryAllText(sql), dumped(db.queryAll(sql))) << sql;

  // A name used twice reads as the document has it: first place, last value.
  EXPECT_EQ(Json::parse(db.queryAllText("SELECT 1 AS a, 2 AS b, 3 AS a")),
            db.queryAll("SELECT 1 AS a, 2 AS b, 3 AS a"));
  for (const char* sql : {"SELECT x'00' AS b", "SELECT 1 AS a UNION ALL SELECT x'00'"}) {
    try {
      db.queryAllText(sql);
      ADD_FAILURE() << sql << " read a blob";
    } catch (const SqlError& e) {
      EXPECT_STREQ(e.what(), "BLOB values are not read through the query functions");
    }
  }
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

// keyed_value gives what its query gives for each key, as a join would, and a later run of the
// same kept statement sees the rows as they are then.
TEST_F(DatabaseTest, KeyedValueLooksUpEachRunAfresh) {
  db.runScript(
      "INSERT INTO t (id, name, value) VALUES (1, 'one', 1.5), (2, 'two', 'text'), "
      "(3, 'three', NULL), (70000, 'far', 4); CREATE TABLE k (key); "
      "INSERT INTO k VALUES (1), (2), (1), (3), (4), ('2'), (NULL), (70000), (-1), (70000)");
  const std::string read =
      "SELECT key, keyed_value('SELECT value FROM t WHERE id = ?', key) AS value, "
      "typeof(keyed_value('SELECT value FROM t WHERE id = ?', key)) AS type FROM k ORDER BY rowid";
  EXPECT_EQ(db.queryAll(read), Json::parse(R"([
      {"key": 1, "value": 1.5, "type": "real"}, {"key": 2, "value": "text", "type": "text"},
      {"key": 1, "value": 1.5, "type": "real"}, {"key": 3, "value": null, "type": "null"},
      {"key": 4, "value": null, "type": "null"}, {"key": "2", "value": "text", "type": "text"},
      {"key": null, "value": null, "type": "null"}, {"key": 70000, "value": 4, "type": "integer"},
      {"key": -1, "value": null, "type": "null"}, {"key": 70000, "value": 4, "type": "integer"}])"));
  db.execute("UPDATE t SET value = 7 WHERE id = 1");
  db.execute("DELETE FROM t WHERE id = 2");
  EXPECT_EQ(db.queryAll(read)[0]["value"], 7);
  EXPECT_EQ(db.queryAll(read)[1]["value"], nullptr);

  // Only a reading query of one parameter, and never from the schema of a loaded image.
  for (const char* sql : {"SELECT keyed_value('SELECT value FROM t', 1)",
                          "SELECT keyed_value('DELETE FROM t WHERE id = ?', 1)",
                          "SELECT keyed_value('SELECT value FROM nowhere WHERE id = ?', 1)"})
    EXPECT_THROW(db.queryAll(sql), SqlError) << sql;
  db.runScript("CREATE VIEW v AS SELECT keyed_value('SELECT value FROM t WHERE id = ?', 1) AS x");
  EXPECT_THROW(db.queryAll("SELECT x FROM v"), SqlError);
  EXPECT_EQ(db.queryAll("SELECT name FROM t ORDER BY id").size(), 3u);
}

// Statements are kept prepared between calls; nothing of one call may show in the next.
TEST_F(DatabaseTest, KeptStatementsCarryNothingFromOneCallToTheNext) {
  const std::string insert = "INSERT INTO t (name, value) VALUES (?, ?)";
  db.execute(insert, Json::array({"both", 7}));
  db.execute(insert, Json::array({"one"}));  // the second mark is unbound again: NULL
  EXPECT_EQ(db.queryAll("SELECT name, value FROM t ORDER BY id"),
            Json::parse(R"([{"name": "both", "value": 7}, {"name": "one", "value": null}])"));

  // A failed run leaves the statement usable, with the engine's message each time.
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      db.execute(insert, Json::array({"one", 1}));
      ADD_FAILURE() << "a second 'one' was inserted";
    } catch (const SqlError& e) {
      EXPECT_STREQ(e.what(), "UNIQUE constraint failed: t.name");
    }
  }
  db.execute(insert, Json::array({"three", 3}));

  // A statement stepped once (execute of a query) holds nothing open: the table can go.
  db.execute("SELECT * FROM t");
  db.runScript("ALTER TABLE t ADD COLUMN extra DEFAULT 'x'");
  EXPECT_EQ(db.queryAll("SELECT * FROM t WHERE name = 'three'"),
            Json::parse(R"([{"id": 3, "name": "three", "value": 3, "extra": "x"}])"));
  db.runScript("DROP TABLE t");
  for (const char* sql : {"SELECT * FROM t", "SELECT * FROM t WHERE name = 'three'"}) {
    try {
      db.queryAll(sql);
      ADD_FAILURE() << sql << " ran on a dropped table";
    } catch (const SqlError& e) {
      EXPECT_STREQ(e.what(), "no such table: t");
    }
  }
}

TEST_F(DatabaseTest, LastInsertIdAndManyDistinctStatementsBehaveAsWithoutKeeping) {
  db.runScript("CREATE TABLE child (parent INTEGER, label TEXT)");
  for (const char* name : {"a", "b"}) {
    db.runTransaction({{"INSERT INTO t (name) VALUES (?)", Json::array({name})},
                       {"INSERT INTO child VALUES (last_insert_rowid(), ?)", Json::array({name})}});
  }
  EXPECT_EQ(db.queryAll("SELECT parent, label FROM child ORDER BY parent"),
            Json::parse(R"([{"parent": 1, "label": "a"}, {"parent": 2, "label": "b"}])"));

  // More distinct texts than are kept: each still gives its own answer, the first ones too.
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 300; ++i) {
      Json row = *db.queryOne("SELECT " + std::to_string(i) + " AS n, ? AS p", Json::array({i}));
      ASSERT_EQ(row, (Json{{"n", i}, {"p", i}}));
    }
  }
}

TEST_F(DatabaseTest, ImageReopensWithTheSameRows) {
  db.execute("INSERT INTO t (name) VALUES ('kept')");
  auto image = db.image();
  Database copy = Database::fromImage(image);
  EXPECT_EQ(copy.queryAll("SELECT name FROM t"), Json::parse(R"([{"name": "kept"}])"));
  // The copy grows independently of its source.
  copy.execute("INSERT INTO t (name) VALUES ('more')");
  EXPECT_EQ(names().size(), 1u);
  // The same text on each connection reads that connection's rows.
  EXPECT_EQ(copy.queryAll("SELECT name FROM t ORDER BY id"),
            Json::parse(R"([{"name": "kept"}, {"name": "more"}])"));
}

// A fold sees the query's rows with their values and types, its parameters bound; a fold may
// run inside another's visit; what a visit throws comes out unchanged, the engine stopped.
TEST_F(DatabaseTest, FoldedRowsAreTheQuerysRows) {
  db.runScript(
      "INSERT INTO t (id, name, value) VALUES (1, 'int', 3), (2, 'real', 2.5), (3, 'null', NULL), "
      "(4, 'text', 'tea'), (5, 'skipped', 1)");
  const std::string read = "SELECT id, name, value FROM t WHERE id < ?";
  Json folded = Json::array();
  db.foldRows(read, Json::array({5}), [&](const Row& row) {
    Json value = row.isNull(2)                   ? Json(nullptr)
                 : row.type(2) == SQLITE_INTEGER ? Json(row.integer(2))
                 : row.type(2) == SQLITE_FLOAT   ? Json(row.real(2))
                                                 : Json(std::string(row.text(2)));
    folded.push_back({{"id", row.integer(0)}, {"name", row.text(1)}, {"value", value}});
  });
  std::sort(folded.begin(), folded.end(),
            [](const Json& a, const Json& b) { return a["id"] < b["id"]; });
  EXPECT_EQ(folded, db.queryAll(read + " ORDER BY id", Json::array({5})));

  int outer = 0, inner = 0;
  db.foldRows("SELECT id FROM t", Json::array(), [&](const Row&) {
    ++outer;
    db.foldRows("SELECT id FROM t WHERE id <= 2", Json::array(), [&](const Row&) { ++inner; });
  });
  EXPECT_EQ(outer, 5);
  EXPECT_EQ(inner, 10);

  int visits = 0;
  db.foldRows("SELECT id FROM t WHERE id > 9", Json::array(), [&](const Row&) { ++visits; });
  EXPECT_EQ(visits, 0);
  EXPECT_THROW(db.foldRows("SELECT id FROM t", Json::array(),
                           [&](const Row&) {
                             if (++visits == 2) throw std::out_of_range("stop");
                           }),
               std::out_of_range);
  EXPECT_EQ(visits, 2);
  // The aggregate itself takes only a bound visitor, never one named in a query's text.
  EXPECT_THROW(db.queryAll("SELECT fold_rows(1, id) FROM t"), SqlError);
}

TEST_F(DatabaseTest, CurrentTimestampFollowsThePlatformClock) {
  Json row = *db.queryOne("SELECT CURRENT_TIMESTAMP AS now");
  EXPECT_EQ(row["now"], "2026-03-04 20:00:00");
}

}  // namespace
}  // namespace tw
