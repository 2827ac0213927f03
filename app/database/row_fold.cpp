/*
 * Hands each row of a query to a C++ visitor from inside SQLite, through an aggregate function and
 * a wrapping query that feeds it. The aggregate's own result is NULL, so callers get data only
 * through the visitor and any exception through RowVisit. defineRowFold must have run on the
 * connection before a statement from rowFoldSql is prepared there.
 */
#include "app/database/row_fold.hpp"

#include <sqlite3.h>

#include "app/database/database.hpp"

namespace tw {

namespace {

void foldStep(sqlite3_context* context, int, sqlite3_value** args) {
  // A plain SQL value, or a pointer bound under another type string, comes out as null here.
  auto* visitor = static_cast<RowVisit*>(sqlite3_value_pointer(args[0], kRowVisitType));
  if (visitor == nullptr) return sqlite3_result_error(context, "fold_rows needs a visitor", -1);
  // After one visit throws, later rows are skipped, so the first exception is the one kept.
  if (visitor->error) return;
  try {
    (*visitor->visit)(Row(args + 1));
  } catch (...) {
    // C++ exceptions must not unwind through SQLite's C frames, so this one is stored and the
    // engine gets an ordinary error.
    visitor->error = std::current_exception();
    sqlite3_result_error(context, "the row visit failed", -1);
  }
}

void foldFinal(sqlite3_context* context) { sqlite3_result_null(context); }

}  // namespace

bool defineRowFold(sqlite3* db) {
  return sqlite3_create_function_v2(db, "fold_rows", -1, SQLITE_UTF8 | SQLITE_DIRECTONLY, nullptr,
                                    nullptr, foldStep, foldFinal, nullptr) == SQLITE_OK;
}

// Two columns give fold_input(c0,c1) and fold_rows(:row_visit,c0,c1); the new names spare the
// outer query unnamed or repeated ones.
std::string rowFoldSql(std::string_view sql, int columns) {
  std::string names;
  for (int i = 0; i < columns; ++i) names += (i ? ",c" : "c") + std::to_string(i);
  return "WITH fold_input(" + names + ") AS (" + std::string(sql) + ") SELECT fold_rows(" +
         kRowVisitParameter + (columns ? "," : "") + names + ") FROM fold_input";
}

bool Row::isNull(int column) const { return sqlite3_value_type(columns_[column]) == SQLITE_NULL; }

int Row::type(int column) const { return sqlite3_value_type(columns_[column]); }

std::int64_t Row::integer(int column) const { return sqlite3_value_int64(columns_[column]); }

double Row::real(int column) const { return sqlite3_value_double(columns_[column]); }

std::string_view Row::text(int column) const {
  // The text call comes first because it may convert the value, and the byte count must be that of
  // the converted text.
  const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(columns_[column]));
  if (text == nullptr) return {};
  return {text, static_cast<std::size_t>(sqlite3_value_bytes(columns_[column]))};
}

}  // namespace tw
