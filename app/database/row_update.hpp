#pragma once
// Changing some columns of one row from a record of values, where only a fixed list of column
// names can ever reach the statement: a record's keys choose among them, never name one.
#include <span>
#include <string_view>

#include "app/core/json.hpp"
#include "app/database/database.hpp"

namespace tw {

// Sets the columns of `fields` that `columns` lists, each to its value as `value` converts it,
// and updated_at to the current time (for a table that has the column), on the row of `table`
// with that id. Runs nothing when `fields` holds none of them. `table` and `columns` are the
// caller's constants.
void updateRowColumns(const Database& db, std::string_view table,
                      std::span<const std::string_view> columns, long long id, const Json& fields,
                      Json (*value)(const Json&) = nullptr, bool touchUpdatedAt = true);

}  // namespace tw
