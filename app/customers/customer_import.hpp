#pragma once
// The customer list's CSV import: plain commas, no quoting, every cell trimmed, blank lines
// dropped; a header naming at least `name` and `phone`. Of the columns only name, phone, email,
// dob and anniversary are stored; the rest are shown in the preview only.
#include <string>
#include <string_view>
#include <vector>

#include "app/core/json.hpp"
#include "app/database/database.hpp"

namespace tw {

struct CustomerCsv {
  std::vector<std::string> header;             // trimmed, lower-cased
  std::vector<std::vector<std::string>> rows;  // the data lines, blank lines left out
};

// Refuses a file without a data line, or whose header lacks name or phone, with the import's
// own messages.
CustomerCsv parseCustomerCsv(std::string_view text);

// The first five data rows as records keyed by the header names.
Json previewCustomerCsv(std::string_view text);

// Creates one customer per acceptable row, each its own write, and returns {log, imported,
// failed}: one log entry {row, status, message} per data line, rows numbered among the
// non-blank lines with the header as row 1.
Json importCustomerCsv(const Database& db, std::string_view text);

}  // namespace tw
