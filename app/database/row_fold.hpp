#pragma once
// The SQL aggregate fold_rows(visitor, column...), through which Database::foldRows hands each
// row of a query to C++ from inside the engine. The visitor comes as a bound pointer of its own
// type, so no text of a query or of an image can name one.
#include <exception>
#include <functional>
#include <string>
#include <string_view>

struct sqlite3;

namespace tw {

class Row;

struct RowVisit {
  const std::function<void(const Row&)>* visit;
  std::exception_ptr error;  // what the visit threw, passed on once the engine has stopped
};

inline constexpr const char* kRowVisitType = "tillwick-row-visit";
inline constexpr const char* kRowVisitParameter = ":row_visit";

// Defines the aggregate on the connection; false when the engine refuses it.
bool defineRowFold(sqlite3* db);

// The query that folds every row of `sql`, a query of `columns` columns.
std::string rowFoldSql(std::string_view sql, int columns);

}  // namespace tw
