/*
 * Reads JSON values by testing their kind before converting, so a mismatch yields a default where
 * get alone would throw.
 */
#include "app/database/row_values.hpp"

namespace tw {

double numberOf(const Json& value) { return value.is_number() ? value.get<double>() : 0.0; }

double numberOf(const Json& row, std::string_view column) {
  auto found = row.find(column);
  return found != row.end() ? numberOf(*found) : 0.0;
}

long long wholeNumberOf(const Json& value) {
  // A fraction is cut toward zero, so 2.9 gives 2.
  return value.is_number() ? value.get<long long>() : 0;
}

std::string textOf(const Json& value) {
  return value.is_string() ? value.get<std::string>() : std::string();
}

}  // namespace tw
