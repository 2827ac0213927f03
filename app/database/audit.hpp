#pragma once
// Appends rows to audit_log.
#include <string_view>

#include "app/database/database.hpp"

namespace tw {

// Throws the engine's message when the write fails.
void logAudit(const Database& db, std::string_view user, std::string_view action,
              std::string_view details = "");

}  // namespace tw
