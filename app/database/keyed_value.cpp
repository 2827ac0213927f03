#include "app/database/keyed_value.hpp"

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace tw {

namespace {

// The values looked up in one run of the calling statement; the engine drops it when that
// statement is reset, so every run reads the tables afresh.
class Lookups {
 public:
  Lookups(const Lookups&) = delete;
  Lookups& operator=(const Lookups&) = delete;
  ~Lookups() {
    for (auto& slot : byPosition_) sqlite3_value_free(slot.value);
    for (auto& [key, slot] : byKey_) sqlite3_value_free(slot.value);
    sqlite3_finalize(query_);
  }

  // Null on an error, which is then the context's.
  static Lookups* make(sqlite3_context* context, sqlite3_value* sql) {
    sqlite3* db = sqlite3_context_db_handle(context);
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(sql));
    sqlite3_stmt* query = nullptr;
    if (text == nullptr || sqlite3_prepare_v2(db, text, -1, &query, nullptr) != SQLITE_OK ||
        query == nullptr || sqlite3_bind_parameter_count(query) != 1 ||
        !sqlite3_stmt_readonly(query)) {
      sqlite3_finalize(query);
      sqlite3_result_error(context, "keyed_value needs a reading query with one parameter", -1);
      return nullptr;
    }
    return new Lookups(query);
  }

  // Sets the context's result to the value for `key`.
  void answer(sqlite3_context* context, sqlite3_value* key) {
    // Only whole-number keys are kept: any other key is rare and asked every time.
    bool keep = sqlite3_value_type(key) == SQLITE_INTEGER;
    Slot* slot = keep ? slotOf(sqlite3_value_int64(key)) : nullptr;
    if (slot != nullptr && slot->known) return give(context, slot->value);
    sqlite3_bind_value(query_, 1, key);
    int rc = sqlite3_step(query_);
    // Null where the query gives no row.
    sqlite3_value* value =
        rc == SQLITE_ROW ? sqlite3_value_dup(sqlite3_column_value(query_, 0)) : nullptr;
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
      sqlite3_result_error(context, sqlite3_errmsg(sqlite3_db_handle(query_)), -1);
    } else if (rc == SQLITE_ROW && value == nullptr) {
      sqlite3_result_error_nomem(context);
    } else if (keep) {
      *slot = {true, value};
      give(context, value);
    } else {
      give(context, value);
      sqlite3_value_free(value);
    }
    sqlite3_reset(query_);
  }

 private:
  explicit Lookups(sqlite3_stmt* query) : query_(query) {}

  struct Slot {
    bool known = false;
    sqlite3_value* value = nullptr;  // null: the query gave no row
  };

  // Small keys, such as the ids of a shop's products, by position: no hashing on every row.
  Slot* slotOf(std::int64_t key) {
    constexpr std::int64_t kByPosition = 1 << 16;
    if (key < 0 || key >= kByPosition) return &byKey_[key];
    auto index = static_cast<std::size_t>(key);
    if (index >= byPosition_.size()) byPosition_.resize(index + 1);
    return &byPosition_[index];
  }

  sqlite3_stmt* query_;
  std::vector<Slot> byPosition_;
  std::unordered_map<std::int64_t, Slot> byKey_;

  static void give(sqlite3_context* context, sqlite3_value* value) {
    if (value == nullptr)
      sqlite3_result_null(context);
    else
      sqlite3_result_value(context, value);
  }
};

void keyedValue(sqlite3_context* context, int, sqlite3_value** args) {
  // Kept with the query text, a constant of the statement, for as long as the run lasts.
  auto* lookups = static_cast<Lookups*>(sqlite3_get_auxdata(context, 0));
  bool made = lookups == nullptr;
  if (made && (lookups = Lookups::make(context, args[0])) == nullptr) return;
  lookups->answer(context, args[1]);
  // Last, as the engine may free it at once (when the text is not a constant, for one).
  if (made)
    sqlite3_set_auxdata(context, 0, lookups, [](void* p) { delete static_cast<Lookups*>(p); });
}

}  // namespace

bool defineKeyedValue(sqlite3* db) {
  // Direct only: a view or trigger of a loaded image cannot run queries through it.
  return sqlite3_create_function_v2(db, "keyed_value", 2, SQLITE_UTF8 | SQLITE_DIRECTONLY, nullptr,
                                    keyedValue, nullptr, nullptr, nullptr) == SQLITE_OK;
}

}  // namespace tw
