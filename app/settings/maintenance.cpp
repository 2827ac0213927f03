/*
 * Empties the business tables, either for an administrator or as the owner's reset, which also
 * prepares the return of the default users. Both entry points check the role before they open a
 * transaction, then share one wipe that relies on its caller's transaction to be undone on error.
 */
#include "app/settings/maintenance.hpp"

#include <string>

#include "app/core/errors.hpp"
#include "app/database/schema.hpp"
#include "app/staff/users.hpp"

namespace tw {

namespace {

// An unknown user or a role that isn't text gives an empty string, which equals no privileged
// role, so the callers refuse.
std::string roleOf(const Database& db, std::int64_t userId) {
  auto row = db.queryOne("SELECT role FROM users WHERE id = ?", Json::array({userId}));
  if (!row || !(*row)["role"].is_string()) return "";
  return (*row)["role"].get<std::string>();
}

}  // namespace

void requireAdministrator(const Database& db, std::int64_t userId, std::string_view refusal) {
  const std::string role = roleOf(db, userId);
  if (role != "ADMIN" && role != "SUPERADMIN") throw UserError(std::string(refusal));
}

void wipeBusinessData(const Database& db) {
  Json names = Json::array();
  std::string placeholders;
  for (std::string_view table : kBusinessTables) {
    db.execute("DELETE FROM " + std::string(table));
    names.push_back(table);
    placeholders += placeholders.empty() ? "?" : ", ?";
  }
  // SQLite keeps its AUTOINCREMENT counters in this table; without their rows the next ids start
  // at 1.
  db.execute("DELETE FROM sqlite_sequence WHERE name IN (" + placeholders + ")", names);
}

void removeAllBusinessData(const Database& db, std::int64_t userId) {
  requireAdministrator(db, userId, "Only an administrator can remove all data");
  db.inTransaction([&] { wipeBusinessData(db); });
}

Json factoryReset(const Database& db, std::int64_t userId) {
  if (roleOf(db, userId) != "SUPERADMIN") throw UserError("Only the owner can reset to factory");
  Json withoutPin = Json::array();
  db.inTransaction([&] {
    wipeBusinessData(db);
    withoutPin = insertPinlessDefaultUsers(db);
    forgetDefaultUsersSeeded(db);
  });
  return withoutPin;
}

}  // namespace tw
