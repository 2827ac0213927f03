#include "app/core/csv_reader.hpp"

#include "app/core/errors.hpp"
#include "app/core/text.hpp"

namespace tw {

std::vector<CsvRecord> readCsvRecords(std::string_view text) {
  std::vector<CsvRecord> records;
  CsvRecord record;
  std::string cell;
  bool quoted = false;    // inside a quoted cell
  bool hadQuote = false;  // the record holds a quoted cell, so it is never blank
  auto row = [&] { return "CSV row " + std::to_string(records.size() + 1); };
  auto endCell = [&] {
    record.push_back(trimmed(cell));
    cell.clear();
  };
  auto endRecord = [&] {
    endCell();
    if (hadQuote || record.size() > 1 || !record[0].empty()) records.push_back(std::move(record));
    record.clear();
    hadQuote = false;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c != '"') {
        cell += c;
      } else if (i + 1 < text.size() && text[i + 1] == '"') {
        cell += '"';
        ++i;
      } else {
        quoted = false;
      }
    } else if (c == '"' && trimmed(cell).empty()) {
      // A quote opens a cell only at its start; blanks before it are not part of it.
      cell.clear();
      quoted = hadQuote = true;
    } else if (c == ',') {
      endCell();
    } else if (c == '\n') {
      endRecord();
    } else {
      cell += c;
    }
  }
  if (quoted) throw UserError(row() + " has a quoted cell that is never closed");
  endRecord();
  return records;
}

}  // namespace tw
