// The running total of a fold against the engine's own SUM() over the same values.
#include "app/database/sql_sum.hpp"

#include <string>
#include <vector>

#include "app/test_support.hpp"

namespace tw {
namespace {

class SqlSumTest : public test::CoreTest {
 protected:
  Database db = Database::createEmpty();
};

TEST_F(SqlSumTest, TotalsAsTheEnginesSum) {
  // Each case: the values, as SQL literals, in the order they are added.
  const std::vector<std::vector<std::string>> cases = {
      {},                                          // no rows: NULL
      {"NULL", "NULL"},                            // only NULLs: NULL
      {"1", "2", "NULL", "3"},                     // whole numbers stay whole
      {"1", "2.5", "3"},                           // a real makes the total real
      {"0.1", "0.2", "0.3", "0.4", "0.1", "0.7"},  // paise that do not add up exactly in binary
      {"1e16", "1", "-1e16"},                      // the carried error keeps the 1
      {"4503599627370497", "0.5"},                 // a whole number beyond a double's 53 bits
      {"-4503599627370497", "3", "1.25"},
      {"'12.5'", "3"},  // text counts as its number
      {"117.275", "2345.5", "33.333", "0", "19.95"},
  };
  for (const auto& values : cases) {
    std::string label;
    db.runScript("DROP TABLE IF EXISTS v; CREATE TABLE v (x)");
    for (const auto& value : values) {
      db.runScript("INSERT INTO v VALUES (" + value + ")");
      label += value + " ";
    }
    SqlSum total;
    db.foldRows("SELECT x FROM v ORDER BY rowid", Json::array(),
                [&](const Row& row) { total.add(SqlNumber::of(row, 0)); });
    Json expected = db.queryOne("SELECT SUM(x) AS total FROM v")->at("total");
    EXPECT_EQ(total.value(), expected) << label;
    EXPECT_EQ(total.value().type(), expected.type()) << label;
  }
}

}  // namespace
}  // namespace tw
