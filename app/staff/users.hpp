#pragma once
// The shop's staff: the rows of `users`, their PINs and second-factor state. A stored PIN or
// digest never leaves this unit (only a hash's salt and rounds, through pinHashInputs); the
// second-factor secret leaves it only through getTotpSecret.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/core/json.hpp"
#include "app/database/database.hpp"

namespace tw {

inline constexpr std::string_view kPinInUseError = "PIN already in use";
inline constexpr std::string_view kRoles[] = {"SUPERADMIN", "ADMIN", "CASHIER"};

// {id, username, role, totp_enrolled (0 or 1)} of the first user, lowest id first, whose stored
// PIN matches; nothing when none does.
std::optional<Json> findUserByPin(const Database& db, std::string_view pin);

// The session user of `id` as stored now, when it still has that name and role; a session
// restored after a reload stands only then.
std::optional<Json> findSessionUser(const Database& db, std::int64_t id, std::string_view username,
                                    std::string_view role);

// {salt (hex), iterations, length} of each hashed stored PIN, lowest id first: what a check of a
// PIN against every user derives.
Json pinHashInputs(const Database& db);

// Whether a user other than `exceptId` signs in with `pin`: two users sharing a PIN would let
// the lower id sign in as both.
bool pinInUse(const Database& db, std::string_view pin, std::optional<std::int64_t> exceptId);

// {id, username, role, totp_enrolled, needs_pin} rows, roles in descending text order;
// needs_pin is 1 for a user who has no PIN to sign in with until one is given.
Json listUsers(const Database& db);

// Refuses a role other than kRoles, a PIN not of four digits, and one another user already has.
void createUser(const Database& db, std::string_view username, std::string_view pin,
                std::string_view role);
void updateUserPin(const Database& db, std::int64_t id, std::string_view pin);

// Refuses a role other than kRoles; the owner's row is left as it is.
void updateUserRole(const Database& db, std::int64_t id, std::string_view role);
void deleteUser(const Database& db, std::int64_t id);

bool isTotpEnrolled(const Database& db, std::int64_t id);
void saveTotpSecret(const Database& db, std::int64_t id, std::string_view secret);
void markTotpEnrolled(const Database& db, std::int64_t id, bool enrolled);
// Nothing when the secret is '' or no user has the id.
std::optional<std::string> getTotpSecret(const Database& db, std::int64_t id);

}  // namespace tw
