#pragma once
// The 21 tables of the stored format, their seed rows and the seeded users.
#include <string_view>
#include <vector>

#include "app/database/database.hpp"

namespace tw {

// Creates missing tables and inserts missing seed keys; never changes an existing table.
extern const std::string_view kSchemaSql;

// Each table of the script with the columns a row cannot be written without: its key and every
// NOT NULL column without a default. Kept by hand so that checking an image's shape needs no
// second database; a test holds it to the script.
struct RequiredColumns {
  std::string_view table;
  std::vector<std::string_view> columns;
};
extern const std::vector<RequiredColumns> kSchemaRequiredColumns;

// Inserts the three default users once per database. A settings row remembers that it was
// done, so a user the owner deleted stays deleted. The names of those that came back without a
// PIN (insertPinlessDefaultUsers).
Json seedDefaultUsers(const Database& db);

// A missing default user whose initial PIN another user holds comes back without a PIN (nobody
// signs in as it) and marked for a reset, until the owner gives it one: two users never share a
// PIN. The names of those so inserted.
Json insertPinlessDefaultUsers(const Database& db);

// Forgets that the default users were inserted, so that the next seeding adds each one that
// is missing again (the factory reset promises them back).
void forgetDefaultUsersSeeded(const Database& db);

struct DefaultUser {
  std::string_view username;
  std::string_view role;
};
inline constexpr DefaultUser kDefaultUsers[] = {
    {"Owner", "SUPERADMIN"}, {"Admin", "ADMIN"}, {"Cashier", "CASHIER"}};

// The built-in PIN of a default user, from the committed seed configuration.
const std::string& defaultPinOf(std::string_view username);

}  // namespace tw
