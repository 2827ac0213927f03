/*
 * Builds one UPDATE from the listed columns that a record holds, with the values bound as
 * parameters and the names taken from the caller's list.
 */
#include "app/database/row_update.hpp"

#include <string>

namespace tw {

void updateRowColumns(const Database& db, std::string_view table,
                      std::span<const std::string_view> columns, long long id, const Json& fields,
                      Json (*value)(const Json&), bool touchUpdatedAt) {
  std::string assignments;
  Json params = Json::array();
  for (std::string_view column : columns) {
    auto given = fields.find(column);
    // A key holding null still counts as given.
    if (given == fields.end()) continue;
    assignments += std::string(column) + " = ?, ";
    params.push_back(value ? value(*given) : *given);
  }
  if (params.empty()) return;
  // The id is bound last, matching the final placeholder in WHERE.
  params.push_back(id);
  // Assignments end in ", ", which either leads into updated_at or is cut off: "name = ?, "
  // becomes "name = ?".
  if (touchUpdatedAt)
    assignments += "updated_at = CURRENT_TIMESTAMP";
  else
    assignments.resize(assignments.size() - 2);
  db.execute("UPDATE " + std::string(table) + " SET " + assignments + " WHERE id = ?", params);
}

}  // namespace tw
