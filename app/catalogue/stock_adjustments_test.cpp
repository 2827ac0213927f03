// Manual stock changes through the command the page calls.
#include "app/catalogue/stock_adjustments.hpp"

#include "app/test_support.hpp"

namespace tw {
namespace {

using test::callCommand;
using test::callError;

class StockAdjustmentsTest : public test::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    createFreshDatabase();
    // Inserted with plain SQL so that the stock starts at 3 without an adjustment row; the tests
    // can then expect only the rows they cause themselves.
    id =
        getDatabase()
            .queryAll("INSERT INTO products (name, stock_quantity) VALUES ('Soap', 3) RETURNING id")
            .at(0)
            .at("id")
            .get<long long>();
  }
  static Json adjust(long long productId, long long change, const std::string& reason) {
    return {{"adjustment",
             {{"product_id", productId}, {"quantity_change", change}, {"reason", reason}}}};
  }
  long long stock() const {
    return getDatabase()
        .queryOne("SELECT stock_quantity FROM products WHERE id = ?", Json::array({id}))
        ->at("stock_quantity")
        .get<long long>();
  }
  long long id = 0;
};

// The reasons are chosen to contradict the signs: "Damage" adds 5 to the 3 in stock and "Stock In"
// removes 8. The second change also shows that reaching exactly 0 is allowed.
TEST_F(StockAdjustmentsTest, TheSignAloneDecidesAndEachChangeIsRecorded) {
  callCommand("products.adjustStock", adjust(id, 5, "Damage"));
  EXPECT_EQ(stock(), 8);
  callCommand("products.adjustStock", adjust(id, -8, "Stock In"));
  EXPECT_EQ(stock(), 0);
  Json rows = getDatabase().queryAll(
      "SELECT product_id, quantity_change, reason FROM stock_adjustments ORDER BY id");
  EXPECT_EQ(rows,
            Json::parse(R"([{"product_id":)" + std::to_string(id) +
                        R"(,"quantity_change":5,"reason":"Damage"},{"product_id":)" +
                        std::to_string(id) + R"(,"quantity_change":-8,"reason":"Stock In"}])"));
}

TEST_F(StockAdjustmentsTest, RemovalsBelowZeroOrOfMissingProductsAreRefused) {
  const struct {
    long long productId;
    long long change;
    std::string message;
  } cases[] = {
      {0, -4, "Insufficient stock. Current: 3, Requested reduction: 4."},
      {999, -1, "Product with id 999 not found."},
  };
  // A productId of 0 stands for the fixture's product, whose id is known only after SetUp and so
  // is filled in here.
  for (const auto& c : cases)
    EXPECT_EQ(callError("products.adjustStock",
                        adjust(c.productId ? c.productId : id, c.change, "Theft / Loss")),
              c.message);
  // Stock and adjustment rows are written together, so both are checked: neither may show a trace
  // of the refused changes.
  EXPECT_EQ(stock(), 3);
  EXPECT_EQ(getDatabase().queryOne("SELECT COUNT(*) AS n FROM stock_adjustments")->at("n"), 0);
}

}  // namespace
}  // namespace tw
