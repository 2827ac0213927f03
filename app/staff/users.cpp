/*
 * Reads and writes the `users` rows behind sign-in, user management and the second factor. New
 * PINs pass through storedFormOfNewPin, which checks form and uniqueness before hashing, and
 * sign-in compares the given PIN with one stored value after another. Rows for a session go
 * through sessionUserOf, which leaves the PIN out. The functions hold no state of their own and
 * work on the database passed in.
 */
#include "app/staff/users.hpp"

#include "app/core/errors.hpp"
#include "app/database/row_values.hpp"
#include "app/staff/pin.hpp"

namespace tw {

// Compares row by row because each hash has its own salt, so an SQL equality test couldn't find a
// match. Every hashed row visited costs a full derivation.
bool pinInUse(const Database& db, std::string_view pin, std::optional<std::int64_t> exceptId) {
  for (const auto& row : db.queryAll("SELECT id, pin FROM users ORDER BY id")) {
    // Skips the user being changed, so setting one's present PIN again is no clash.
    if (exceptId && row.at("id").get<std::int64_t>() == *exceptId) continue;
    if (storedPinMatches(textOf(row.at("pin")), pin)) return true;
  }
  return false;
}

namespace {

// A new PIN of the right form that nobody else has, in its stored form.
std::string storedFormOfNewPin(const Database& db, std::string_view pin,
                               std::optional<std::int64_t> userId) {
  // The form is checked first, so a malformed PIN gets its own message and costs no derivations.
  requireValidPin(pin);
  if (pinInUse(db, pin, userId)) throw UserError(std::string(kPinInUseError));
  return hashPin(pin);
}

// A role no screen knows would be read as a cashier's by some and refused by others.
void requireKnownRole(std::string_view role) {
  // An exact comparison: "admin" is refused although "ADMIN" is known.
  for (std::string_view known : kRoles)
    if (role == known) return;
  throw UserError("Unknown role: " + std::string(role));
}

Json sessionUserOf(const Json& row) {
  const Json& enrolled = row.at("totp_enrolled");
  return Json{{"id", row.at("id")},
              {"username", row.at("username")},
              {"role", row.at("role")},
              {"totp_enrolled", enrolled.is_number() && enrolled.get<double>() == 1 ? 1 : 0}};
}

}  // namespace

// The PIN column is selected for the comparison alone. The loop stops at the first match, so a hit
// on a late row, or no hit, costs the most derivations.
std::optional<Json> findUserByPin(const Database& db, std::string_view pin) {
  Json rows = db.queryAll("SELECT id, username, role, totp_enrolled, pin FROM users ORDER BY id");
  for (const auto& row : rows) {
    if (storedPinMatches(textOf(row.at("pin")), pin)) return sessionUserOf(row);
  }
  return std::nullopt;
}

std::optional<Json> findSessionUser(const Database& db, std::int64_t id, std::string_view username,
                                    std::string_view role) {
  auto row = db.queryOne(
      "SELECT id, username, role, totp_enrolled FROM users WHERE id = ? AND username = ? AND "
      "role = ?",
      Json::array({id, username, role}));
  if (!row) return std::nullopt;
  return sessionUserOf(*row);
}

Json pinHashInputs(const Database& db) {
  Json inputs = Json::array();
  for (const auto& row : db.queryAll("SELECT pin FROM users ORDER BY id")) {
    // Plain and empty PINs are skipped, so the array can be shorter than the user list and its
    // positions don't identify users.
    auto input = pinHashInputOf(textOf(row.at("pin")));
    if (input)
      inputs.push_back(
          {{"salt", input->salt}, {"iterations", input->iterations}, {"length", input->length}});
  }
  return inputs;
}

Json listUsers(const Database& db) {
  // Comparing with '' inside the query tells the caller that a PIN is missing without returning
  // the PIN column.
  return db.queryAll(
      "SELECT id, username, role, totp_enrolled, pin = '' AS needs_pin FROM users "
      "ORDER BY role DESC");
}

void createUser(const Database& db, std::string_view username, std::string_view pin,
                std::string_view role) {
  // Checked before the PIN work, so a wrong role is reported first and nothing is hashed for it.
  requireKnownRole(role);
  std::string stored = storedFormOfNewPin(db, pin, std::nullopt);
  // A taken username is not looked for beforehand; the table's UNIQUE constraint refuses it and
  // that error reaches the caller.
  db.execute("INSERT INTO users (username, pin, role) VALUES (?, ?, ?)",
             Json::array({username, stored, role}));
}

void updateUserPin(const Database& db, std::int64_t id, std::string_view pin) {
  std::string stored = storedFormOfNewPin(db, pin, id);
  // The flag is cleared in the same statement as the PIN, because a seeded user still marked for
  // reset gets the seeded PIN back at the next start. An unknown id updates no row and raises no
  // error.
  db.execute("UPDATE users SET pin = ?, needs_pin_reset = 0 WHERE id = ?",
             Json::array({stored, id}));
}

void updateUserRole(const Database& db, std::int64_t id, std::string_view role) {
  requireKnownRole(role);
  // The owner is protected by the WHERE clause, so a call on that row changes nothing and reports
  // nothing. deleteUser works the same way.
  db.execute("UPDATE users SET role = ? WHERE id = ? AND role != 'SUPERADMIN'",
             Json::array({role, id}));
}

void deleteUser(const Database& db, std::int64_t id) {
  db.execute("DELETE FROM users WHERE id = ? AND role != 'SUPERADMIN'", Json::array({id}));
}

bool isTotpEnrolled(const Database& db, std::int64_t id) {
  auto row = db.queryOne("SELECT totp_enrolled = 1 AS enrolled FROM users WHERE id = ?",
                         Json::array({id}));
  // A missing row and a NULL flag both give false.
  return row && row->at("enrolled") == 1;
}

// Leaves totp_enrolled alone, so storing a secret and enrolling are separate steps. Saving ''
// removes the secret as far as getTotpSecret is concerned.
void saveTotpSecret(const Database& db, std::int64_t id, std::string_view secret) {
  db.execute("UPDATE users SET totp_secret = ? WHERE id = ?", Json::array({secret, id}));
}

void markTotpEnrolled(const Database& db, std::int64_t id, bool enrolled) {
  db.execute("UPDATE users SET totp_enrolled = ? WHERE id = ?",
             Json::array({enrolled ? 1 : 0, id}));
}

std::optional<std::string> getTotpSecret(const Database& db, std::int64_t id) {
  auto row = db.queryOne("SELECT totp_secret FROM users WHERE id = ?", Json::array({id}));
  if (!row) return std::nullopt;
  std::string secret = textOf(row->at("totp_secret"));
  if (secret.empty()) return std::nullopt;
  return secret;
}

}  // namespace tw
