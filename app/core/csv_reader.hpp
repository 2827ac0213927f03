#pragma once
// CSV as spreadsheets write it (RFC 4180): cells separated by commas, records by line feeds; a
// cell in double quotes may hold commas, line breaks and doubled quotes.
#include <string>
#include <string_view>
#include <vector>

namespace tw {

using CsvRecord = std::vector<std::string>;

// The records of the text, every cell trimmed (so a carriage return before a line feed and a
// byte-order mark at the start go). A record that is blank (no comma, no quote, nothing but
// white space) is left out. Throws UserError, naming the row where the quote opened, when a
// quoted cell is never closed. Rows are counted as records, blank ones left out.
std::vector<CsvRecord> readCsvRecords(std::string_view text);

}  // namespace tw
