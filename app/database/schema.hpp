#pragma once
// The 21 tables of the stored format, their seed rows and the seeded users.
#include <string_view>

#include "app/database/database.hpp"

namespace tw {

// Creates missing tables and inserts missing seed keys; never changes an existing table.
extern const std::string_view kSchemaSql;

// Inserts the three default users once per database. A settings row remembers that it was
// done, so a user the owner deleted stays deleted.
void seedDefaultUsers(const Database& db);

struct DefaultUser {
  std::string_view username;
  std::string_view role;
};
inline constexpr DefaultUser kDefaultUsers[] = {
    {"Owner", "SUPERADMIN"}, {"Admin", "ADMIN"}, {"Cashier", "CASHIER"}};

// The built-in PIN of a default user, from the committed seed configuration.
const std::string& defaultPinOf(std::string_view username);

}  // namespace tw
