#pragma once
// The one writer of the exported CSV files: cells joined by ",", lines by "\n" with none after
// the last. Stored text is always quoted and never read by a spreadsheet as a formula; this
// system's own texts and figures are written as they are.
#include <string>
#include <string_view>
#include <vector>

namespace tw {

// Stored text: inside double quotes, each double quote doubled, and led by an apostrophe when it
// begins with "=", "+", "-" or "@" (also after blanks), a tab or a carriage return, so a
// spreadsheet shows it instead of running it.
std::string csvTextCell(std::string_view text);

// This system's own text inside double quotes, each double quote doubled.
std::string csvQuoted(std::string_view text);

// Cells already written, joined by ","; lines joined by "\n".
std::string csvRow(const std::vector<std::string>& cells);
std::string csvLines(const std::vector<std::string>& lines);

struct CsvCell {
  std::string text;
  bool asIs = false;  // a figure or a fixed heading, not stored text
};

// Rows of cells; `quoteAsIs` for the files whose every cell stands inside double quotes.
std::string csvText(const std::vector<std::vector<CsvCell>>& rows, bool quoteAsIs);

}  // namespace tw
