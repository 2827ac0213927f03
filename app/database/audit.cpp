#include "app/database/audit.hpp"

#include <exception>
#include <string>

#include "app/core/platform.hpp"

namespace tw {

void logAudit(const Database& db, std::string_view user, std::string_view action,
              std::string_view details) {
  db.execute("INSERT INTO audit_log (user_id, action, details) VALUES (?, ?, ?)",
             Json::array({user, action, details}));
}

bool logAuditAfterCommit(const Database& db, std::string_view user, std::string_view action,
                         std::string_view details) noexcept {
  try {
    logAudit(db, user, action, details);
    return true;
  } catch (const std::exception& error) {
    try {
      platform().log(LogLevel::error, "[DB]",
                     "Audit row " + std::string(action) + " not written: " + error.what());
    } catch (...) {
    }
    return false;
  }
}

}  // namespace tw
