#include "app/database/database.hpp"

#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <tuple>
#include <utility>

#include "app/core/data_changes.hpp"
#include "app/core/errors.hpp"
#include "app/core/json_writer.hpp"
#include "app/core/platform.hpp"
#include "app/database/keyed_value.hpp"
#include "app/database/row_fold.hpp"

namespace tw {

namespace {

// The engine's CURRENT_TIMESTAMP comes from the connection's VFS: this one asks the platform
// clock, so stamped rows follow the page's clock and tests can fix the instant.
constexpr const char* kClockVfsName = "tillwick-clock";
constexpr sqlite3_int64 kUnixEpochJulianMs = 210866760000000LL;

int clockNowInt64(sqlite3_vfs*, sqlite3_int64* julianMs) {
  *julianMs = kUnixEpochJulianMs + static_cast<sqlite3_int64>(platform().now());
  return SQLITE_OK;
}

int clockNow(sqlite3_vfs*, double* julianDays) {
  *julianDays = (kUnixEpochJulianMs + platform().now()) / 86400000.0;
  return SQLITE_OK;
}

// The engine's randomness (randomblob, random, temporary names) comes from the platform too: in
// the page the default VFS has no source of its own and would wait for one forever.
int platformRandomness(sqlite3_vfs*, int count, char* out) {
  Bytes bytes = platform().randomBytes(static_cast<std::size_t>(count));
  std::memcpy(out, bytes.data(), bytes.size());
  return count;
}

const char* clockVfs() {
  static bool registered = [] {
    static sqlite3_vfs vfs = *sqlite3_vfs_find(nullptr);
    vfs.zName = kClockVfsName;
    vfs.pNext = nullptr;
    vfs.xCurrentTime = clockNow;
    vfs.xCurrentTimeInt64 = clockNowInt64;
    vfs.xRandomness = platformRandomness;
    // The default too: the engine seeds its generator from the default VFS, not the connection's.
    return sqlite3_vfs_register(&vfs, 1) == SQLITE_OK;
  }();
  if (!registered) throw SqlError("could not register the clock VFS");
  return kClockVfsName;
}

[[noreturn]] void fail(sqlite3* db) { throw SqlError(sqlite3_errmsg(db)); }

constexpr const char* kNoBlobs = "BLOB values are not read through the query functions";

// Opens an in-memory connection and places the image (or an empty one) in a resizable memdb,
// whose serialisation is a single copy of one buffer.
sqlite3* openMemdb(std::uint8_t* buffer, std::size_t size) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, clockVfs());
  if (rc != SQLITE_OK) {
    std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close(db);
    sqlite3_free(buffer);
    throw SqlError(message);
  }
  rc = sqlite3_deserialize(db, "main", buffer, static_cast<sqlite3_int64>(size),
                           static_cast<sqlite3_int64>(size),
                           SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE);
  if (rc != SQLITE_OK) {
    std::string message = sqlite3_errmsg(db);
    sqlite3_close(db);
    throw SqlError(message);
  }
  if (!defineKeyedValue(db) || !defineRowFold(db)) {
    std::string message = sqlite3_errmsg(db);
    sqlite3_close(db);
    throw SqlError(message);
  }
  // Every committed write transaction, whatever statement made it, means the image must be saved.
  sqlite3_commit_hook(
      db,
      [](void*) {
        markDataChanged();
        return 0;
      },
      nullptr);
  return db;
}

}  // namespace

// Statements stay prepared between calls, keyed by their whole SQL text; a statement is reset
// and its bindings cleared after every use, so nothing of one call reaches the next. A text in
// use (a statement run from inside another run of itself) gets a statement of its own.
class StatementCache {
 public:
  struct Entry {
    sqlite3_stmt* stmt = nullptr;
    std::uint64_t lastUse = 0;
    bool busy = false;
  };

  StatementCache() = default;
  StatementCache(const StatementCache&) = delete;
  StatementCache& operator=(const StatementCache&) = delete;
  ~StatementCache() {
    for (auto& [sql, entry] : entries_) sqlite3_finalize(entry.stmt);
  }

  // The statement for `sql` and its cache entry (none when it is not kept); a null statement
  // when the text holds no statement. Throws the engine's message when it does not prepare.
  std::pair<sqlite3_stmt*, Entry*> acquire(sqlite3* db, std::string_view sql) {
    auto found = entries_.find(sql);
    if (found != entries_.end() && !found->second.busy) {
      found->second.busy = true;
      found->second.lastUse = ++uses_;
      return {found->second.stmt, &found->second};
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                           &stmt, nullptr) != SQLITE_OK)
      fail(db);
    if (stmt == nullptr || found != entries_.end() || !makeRoom()) return {stmt, nullptr};
    Entry& entry = entries_[std::string(sql)];
    entry = {stmt, ++uses_, true};
    return {stmt, &entry};
  }

  void release(sqlite3_stmt* stmt, Entry* entry) {
    vmSteps += static_cast<std::uint64_t>(sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_VM_STEP, 1));
    if (entry == nullptr) {
      sqlite3_finalize(stmt);
      return;
    }
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    entry->busy = false;
  }

  std::uint64_t vmSteps = 0;

 private:
  static constexpr std::size_t kCapacity = 128;

  // Frees the least recently used idle statement when the cache is full.
  bool makeRoom() {
    if (entries_.size() < kCapacity) return true;
    auto oldest = entries_.end();
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if (!it->second.busy &&
          (oldest == entries_.end() || it->second.lastUse < oldest->second.lastUse))
        oldest = it;
    }
    if (oldest == entries_.end()) return false;
    sqlite3_finalize(oldest->second.stmt);
    entries_.erase(oldest);
    return true;
  }

  std::map<std::string, Entry, std::less<>> entries_;
  std::uint64_t uses_ = 0;
};

namespace {

// One use of a statement: bound, stepped, and given back to the cache at the end of the scope.
class Statement {
 public:
  // Prepares the first statement of `sql`; `empty()` when the text holds none.
  Statement(sqlite3* db, StatementCache& cache, std::string_view sql) : db_(db), cache_(cache) {
    std::tie(stmt_, entry_) = cache.acquire(db, sql);
  }
  ~Statement() {
    if (stmt_ != nullptr) cache_.release(stmt_, entry_);
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool empty() const { return stmt_ == nullptr; }

  // Values bind to the positional marks in order; marks without a value stay NULL.
  void bind(const Json& params) {
    if (empty() || params.is_null()) return;
    if (!params.is_array()) throw SqlError("parameters must be a list");
    int index = 1;
    for (const auto& value : params) bindOne(index++, value);
  }

  bool step() {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    fail(db_);
  }

  int columnCount() const { return sqlite3_column_count(stmt_); }

  void bindVisitor(RowVisit& visitor) {
    int index = sqlite3_bind_parameter_index(stmt_, kRowVisitParameter);
    if (sqlite3_bind_pointer(stmt_, index, &visitor, kRowVisitType, nullptr) != SQLITE_OK)
      fail(db_);
  }

  Json row() const {
    Json record = Json::object();
    int count = sqlite3_column_count(stmt_);
    for (int i = 0; i < count; ++i) record[sqlite3_column_name(stmt_, i)] = column(i);
    return record;
  }

  // The row as row() gives it, written as JSON text. A name used twice is written twice: a
  // reader keeps the first place and the last value, as row() does.
  void writeRow(std::string& out) const {
    out += '{';
    int count = sqlite3_column_count(stmt_);
    for (int i = 0; i < count; ++i) {
      if (i > 0) out += ',';
      appendJsonString(out, sqlite3_column_name(stmt_, i));
      out += ':';
      writeColumn(i, out);
    }
    out += '}';
  }

 private:
  void bindOne(int index, const Json& value) {
    int rc = SQLITE_OK;
    if (value.is_null()) {
      rc = sqlite3_bind_null(stmt_, index);
    } else if (value.is_boolean()) {
      rc = sqlite3_bind_int(stmt_, index, value.get<bool>() ? 1 : 0);
    } else if (value.is_number()) {
      // A whole number within 32 bits binds as an integer, every other number as a real.
      double number = value.get<double>();
      bool whole32 = std::trunc(number) == number && number >= std::numeric_limits<int>::min() &&
                     number <= std::numeric_limits<int>::max();
      rc = whole32 ? sqlite3_bind_int(stmt_, index, static_cast<int>(number))
                   : sqlite3_bind_double(stmt_, index, number);
    } else if (value.is_string()) {
      const auto& text = value.get_ref<const std::string&>();
      rc = sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()),
                             SQLITE_TRANSIENT);
    } else {
      throw SqlError("unsupported parameter value: " + value.dump());
    }
    if (rc != SQLITE_OK) fail(db_);
  }

  Json column(int i) const {
    switch (sqlite3_column_type(stmt_, i)) {
      case SQLITE_INTEGER:
        return static_cast<std::int64_t>(sqlite3_column_int64(stmt_, i));
      case SQLITE_FLOAT:
        return sqlite3_column_double(stmt_, i);
      case SQLITE_TEXT:
        return std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i)),
                           static_cast<std::size_t>(sqlite3_column_bytes(stmt_, i)));
      case SQLITE_NULL:
        return nullptr;
      default:
        throw SqlError(kNoBlobs);
    }
  }

  void writeColumn(int i, std::string& out) const {
    switch (sqlite3_column_type(stmt_, i)) {
      case SQLITE_INTEGER:
        appendJsonNumber(out, static_cast<std::int64_t>(sqlite3_column_int64(stmt_, i)));
        break;
      case SQLITE_FLOAT:
        appendJsonNumber(out, sqlite3_column_double(stmt_, i));
        break;
      case SQLITE_TEXT:
        appendJsonString(out, {reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i)),
                               static_cast<std::size_t>(sqlite3_column_bytes(stmt_, i))});
        break;
      case SQLITE_NULL:
        out += "null";
        break;
      default:
        throw SqlError(kNoBlobs);
    }
  }

  sqlite3* db_;
  StatementCache& cache_;
  sqlite3_stmt* stmt_ = nullptr;
  StatementCache::Entry* entry_ = nullptr;
};

void runPlain(sqlite3* db, const char* sql) {
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) fail(db);
}

}  // namespace

Database Database::createEmpty() { return Database(openMemdb(nullptr, 0)); }

Database Database::fromImage(std::span<const std::uint8_t> image) {
  auto* buffer = static_cast<std::uint8_t*>(sqlite3_malloc64(image.size() ? image.size() : 1));
  if (buffer == nullptr) throw SqlError("out of memory");
  if (!image.empty()) std::memcpy(buffer, image.data(), image.size());
  return adoptImage(buffer, image.size());
}

Database Database::adoptImage(std::uint8_t* buffer, std::size_t size) {
  // An in-memory image cannot keep a write-ahead log: a sound image whose header asks for one
  // (its write and read format versions, header bytes 18 and 19, are 2) opens as a
  // rollback-journal image (versions 1).
  constexpr std::string_view kMagic{"SQLite format 3\0", 16};
  if (size >= 20 && std::memcmp(buffer, kMagic.data(), kMagic.size()) == 0) {
    for (std::size_t version : {18, 19})
      if (buffer[version] == 2) buffer[version] = 1;
  }
  return Database(openMemdb(buffer, size));
}

Database::Database(sqlite3* db) : db_(db), statements_(std::make_unique<StatementCache>()) {}

Database::Database(Database&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)), statements_(std::move(other.statements_)) {}

Database& Database::operator=(Database&& other) noexcept {
  if (this != &other) {
    statements_.reset();  // a connection closes only once its statements are finalised
    sqlite3_close(db_);
    db_ = std::exchange(other.db_, nullptr);
    statements_ = std::move(other.statements_);
  }
  return *this;
}

Database::~Database() {
  statements_.reset();
  sqlite3_close(db_);
}

Json Database::queryAll(std::string_view sql, const Json& params) const {
  Statement statement(db_, *statements_, sql);
  Json rows = Json::array();
  if (statement.empty()) return rows;
  statement.bind(params);
  while (statement.step()) rows.push_back(statement.row());
  return rows;
}

std::string Database::queryAllText(std::string_view sql, const Json& params) const {
  Statement statement(db_, *statements_, sql);
  std::string rows = "[";
  if (!statement.empty()) {
    statement.bind(params);
    while (statement.step()) {
      if (rows.size() > 1) rows += ',';
      statement.writeRow(rows);
    }
  }
  rows += ']';
  return rows;
}

void Database::foldRows(std::string_view sql, const Json& params,
                        const std::function<void(const Row&)>& visit) const {
  int columns = 0;
  {
    Statement query(db_, *statements_, sql);
    if (query.empty()) return;
    columns = query.columnCount();
  }
  Statement fold(db_, *statements_, rowFoldSql(sql, columns));
  fold.bind(params);
  RowVisit visitor{&visit, nullptr};
  fold.bindVisitor(visitor);
  try {
    fold.step();
  } catch (const SqlError&) {
    if (visitor.error) std::rethrow_exception(visitor.error);
    throw;
  }
}

std::optional<Json> Database::queryOne(std::string_view sql, const Json& params) const {
  Json rows = queryAll(sql, params);
  if (rows.empty()) return std::nullopt;
  return std::move(rows[0]);
}

void Database::execute(std::string_view sql, const Json& params) const {
  Statement statement(db_, *statements_, sql);
  if (statement.empty()) return;
  statement.bind(params);
  statement.step();
}

void Database::runTransaction(const std::vector<SqlOp>& ops) const {
  inTransaction([&] {
    for (const auto& op : ops) execute(op.sql, op.params);
  });
}

void Database::inTransaction(const std::function<void()>& work) const {
  runPlain(db_, "BEGIN TRANSACTION");
  try {
    work();
    runPlain(db_, "COMMIT");
  } catch (...) {
    // The statement's own error is the one reported; a failing rollback adds nothing to it.
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

void Database::runScript(std::string_view script) const {
  std::string text(script);
  runPlain(db_, text.c_str());
}

std::uint64_t Database::vmSteps() const { return statements_ ? statements_->vmSteps : 0; }

std::span<const std::uint8_t> Database::image() const {
  sqlite3_int64 size = 0;
  unsigned char* data = sqlite3_serialize(db_, "main", &size, SQLITE_SERIALIZE_NOCOPY);
  if (data == nullptr) {
    if (size == 0) return {};
    fail(db_);
  }
  return {data, static_cast<std::size_t>(size)};
}

}  // namespace tw
