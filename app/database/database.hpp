#pragma once
// One SQLite connection on an in-memory image, and the query functions every module uses.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/json.hpp"

struct sqlite3;
struct sqlite3_value;

namespace tw {

class StatementCache;

// A row that foldRows visits, its columns by position; valid only while the visit runs.
class Row {
 public:
  explicit Row(sqlite3_value** columns) : columns_(columns) {}
  bool isNull(int column) const;
  // The engine's storage class of the value: SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT,
  // SQLITE_BLOB or SQLITE_NULL.
  int type(int column) const;
  std::int64_t integer(int column) const;
  double real(int column) const;
  // The column as text (a number as the engine writes it); empty for NULL.
  std::string_view text(int column) const;

 private:
  sqlite3_value** columns_;
};

// One statement of a transaction.
struct SqlOp {
  std::string sql;
  Json params = Json::array();
};

class Database {
 public:
  // A new, empty database.
  static Database createEmpty();
  // A database on a copy of a stored image. Opening itself does not look inside the image.
  static Database fromImage(std::span<const std::uint8_t> image);
  // Takes ownership of a buffer from sqlite3_malloc64 (freed even when opening fails).
  static Database adoptImage(std::uint8_t* buffer, std::size_t size);

  Database(Database&& other) noexcept;
  Database& operator=(Database&& other) noexcept;
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  ~Database();

  // Every row of the first statement of `sql`, keyed by result column name.
  Json queryAll(std::string_view sql, const Json& params = Json::array()) const;
  // The same rows as JSON text, written straight from the statement: the text the boundary
  // would give for queryAll's value.
  std::string queryAllText(std::string_view sql, const Json& params = Json::array()) const;
  // Calls `visit` with each row of the query `sql`, in no set order, from inside the engine:
  // for reads that fold many rows into a few figures. Quicker than taking the rows out one by
  // one, as every step out of the engine costs more than the row (most in WebAssembly).
  void foldRows(std::string_view sql, const Json& params,
                const std::function<void(const Row&)>& visit) const;
  // The first row, or nothing.
  std::optional<Json> queryOne(std::string_view sql, const Json& params = Json::array()) const;
  // Runs the first statement of `sql` once; text after it is ignored.
  void execute(std::string_view sql, const Json& params = Json::array()) const;
  // All statements between BEGIN TRANSACTION and COMMIT; on any error everything is rolled
  // back and the failing statement's error is thrown.
  void runTransaction(const std::vector<SqlOp>& ops) const;
  // Runs `work` between BEGIN TRANSACTION and COMMIT; when it throws, everything it wrote is
  // rolled back and the error passed on.
  void inTransaction(const std::function<void()>& work) const;
  // Runs a script of several statements without parameters.
  void runScript(std::string_view script) const;

  // The image as it is now. Valid until the next statement on this connection.
  std::span<const std::uint8_t> image() const;

  // Virtual-machine steps of every statement run through the query functions so far: a
  // measure of work that does not depend on the machine's speed.
  std::uint64_t vmSteps() const;

 private:
  explicit Database(sqlite3* db);
  sqlite3* db_ = nullptr;
  // Prepared statements by SQL text; they live and die with this connection.
  std::unique_ptr<StatementCache> statements_;
};

}  // namespace tw
