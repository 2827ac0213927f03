#pragma once
// Reading a row's values tolerantly: SQLite keeps whatever a column was given, so a value may
// be NULL or of another kind than the column names. A reader takes what it can and a default
// for the rest.
#include <string>
#include <string_view>

#include "app/core/json.hpp"

namespace tw {

// A number, or 0 for NULL, text and anything else.
double numberOf(const Json& value);
// The row's column read as above; 0 also for a column the row lacks.
double numberOf(const Json& row, std::string_view column);

// A whole number (a count, a stock quantity), or 0 for anything that is not a number.
long long wholeNumberOf(const Json& value);

// Text, or "" for NULL, a number and anything else.
std::string textOf(const Json& value);

}  // namespace tw
