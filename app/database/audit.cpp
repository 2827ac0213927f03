/*
 * Writes one audit event through bound parameters, so quotes in its texts never alter the
 * statement.
 */
#include "app/database/audit.hpp"

namespace tw {

void logAudit(const Database& db, std::string_view user, std::string_view action,
              std::string_view details) {
  db.execute("INSERT INTO audit_log (user_id, action, details) VALUES (?, ?, ?)",
             Json::array({user, action, details}));
}

}  // namespace tw
