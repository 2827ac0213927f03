#pragma once
// The customer list's CSV import: CSV as spreadsheets write it, every cell trimmed, blank lines
// dropped; a header naming at least `name` and `phone`. Of the columns only name, phone, email,
// dob and anniversary are stored; the rest are shown in the preview only.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/csv_reader.hpp"
#include "app/core/json.hpp"
#include "app/database/database.hpp"

namespace tw {

struct CustomerCsv {
  std::vector<std::string> header;  // trimmed, lower-cased
  std::vector<CsvRecord> rows;      // the data records, blank lines left out
};
void to_json(Json& json, const CustomerCsv& csv);

// Refuses a file without a data line, or whose header lacks name or phone, with the import's
// own messages.
CustomerCsv parseCustomerCsv(std::string_view text);

// The first five data rows as records keyed by the header names.
Json previewCustomerCsv(std::string_view text);

// Creates one customer per acceptable row, each its own write, and returns {log, imported,
// failed}: one log entry {row, status, message} per row, the first numbered `firstRow`. The
// whole file's rows are numbered among its non-blank lines with the header as row 1, so a
// file imported in parts keeps the numbers of the whole.
Json importCustomerRows(const Database& db, const CustomerCsv& csv, long long firstRow);

// A date of birth or anniversary as stored: YYYY-MM-DD as written, DD/MM/YYYY or DD-MM-YYYY
// turned into it, '' for ''; nothing for any other text or a day the calendar lacks.
std::optional<std::string> customerDate(std::string_view text);

}  // namespace tw
