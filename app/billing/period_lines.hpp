#pragma once
// The lines of a period's counted (non-void) bills summed in one pass, which the period's GST
// summary, its product profitability and its cost of goods all take. Folded in C++ rather than
// grouped in SQL, where the engine would sort a year's 200,000 lines once for each read. Each
// sum adds its lines in the order the engine reads them, as SUM() over the grouped query would
// (the engine's sort keeps that order within a group), so the figures are the queries' own.
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/database/database.hpp"
#include "app/database/sql_sum.hpp"

namespace tw {

struct PeriodLineSums {
  struct Rate {
    SqlSum taxable, gst;  // of the lines' total and gst_amount
  };
  struct Product {
    SqlSum units, revenue;  // of the lines' quantity and total
  };
  // By gst_rate, ascending; a NULL rate is one of its own, first.
  std::map<std::optional<double>, Rate> byRate;
  // By product id; a product without lines in the period has none.
  const Product* product(std::int64_t id) const;
  Product& productToAdd(std::int64_t id);
  // Quantity at the product's current purchase_price, as getCOGSForPeriod sums it; lines of
  // deleted products drop out.
  SqlSum cogs;

 private:
  // A shop's product ids are small: those by position, so a year's lines hash nothing.
  static constexpr std::int64_t kByPosition = 1 << 16;
  std::vector<std::optional<Product>> byPosition_;
  std::unordered_map<std::int64_t, Product> byId_;
};

// `start` and `end` are local dates, both included.
PeriodLineSums sumPeriodLines(const Database& db, std::string_view start, std::string_view end);

}  // namespace tw
