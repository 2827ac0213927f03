#pragma once
// The lines of a period's counted bills folded into their GST sums by product and rate, which
// the HSN summaries group further and the rate rows of the returns add up by rate. A bill whose
// customer_state is the home state's has its GST as CGST and SGST ("home"), any other bill as
// IGST. Folded in C++ rather than grouped in SQL: a month holds tens of thousands of lines, and
// the engine would sort them all.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "app/database/database.hpp"
#include "app/database/sql_sum.hpp"

namespace tw {

struct GstSums {
  SqlSum quantity, totalValue, taxableValue, home, igst, totalTax;
  void add(const GstSums& other);
};

// A line's gst_rate; NULL is a rate of its own, ordered first.
using GstRate = std::optional<double>;
using GstLineSums = std::map<std::pair<std::int64_t, GstRate>, GstSums>;  // by product and rate

// The sums by rate and by the bill's state: none for the home state's bills, else the stored
// customer_state ('' when NULL).
using GstStateSums = std::map<std::pair<GstRate, std::optional<std::string>>, GstSums>;

// `start` and `end` are local dates, both included; `byState`, when given, gets the same lines
// by rate and state in the same pass.
GstLineSums sumGstLines(const Database& db, std::string_view start, std::string_view end,
                        GstStateSums* byState = nullptr);
// The sums by rate, with the lines of products deleted since.
std::map<GstRate, GstSums> sumByRate(const GstLineSums& lines);

}  // namespace tw
