/*
 * Builds CSV text from the inside out: a cell is guarded and quoted, cells are joined into a row
 * and rows into the file's text. Both joins share one helper, and csvText chooses for each cell
 * whether it is stored text or goes out as is.
 */
#include "app/core/csv_text.hpp"

namespace tw {

namespace {

std::string joined(const std::vector<std::string>& parts, char separator) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    // Written before every part but the first, so nothing trails: "a", "", "b" gives a,,b.
    if (i > 0) out += separator;
    out += parts[i];
  }
  return out;
}

// Spreadsheets run a cell as a formula when it begins with one of "=+-@", also behind leading
// blanks, and some when it begins with a tab or a carriage return.
bool readAsFormula(std::string_view text) {
  if (text.empty()) return false;
  if (text.front() == '\t' || text.front() == '\r') return true;
  // Text of blanks alone gives npos, which must be ruled out before text[first] is read.
  std::size_t first = text.find_first_not_of(' ');
  return first != std::string_view::npos &&
         std::string_view("=+-@").find(text[first]) != std::string_view::npos;
}

}  // namespace

std::string csvQuoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) out += c == '"' ? std::string_view("\"\"") : std::string_view(&c, 1);
  return out + "\"";
}

std::string csvTextCell(std::string_view text) {
  // The apostrophe goes inside the quotes: =1+1 becomes "'=1+1". A stored text of -5 gets one too.
  return csvQuoted(readAsFormula(text) ? "'" + std::string(text) : std::string(text));
}

std::string csvRow(const std::vector<std::string>& cells) { return joined(cells, ','); }

std::string csvLines(const std::vector<std::string>& lines) { return joined(lines, '\n'); }

// With `quoteAsIs` false, an as-is Total beside a stored +91 gives Total,"'+91"; with true,
// "Total","'+91". An unquoted as-is cell is not escaped, so it must hold no comma, quote or line
// break.
std::string csvText(const std::vector<std::vector<CsvCell>>& rows, bool quoteAsIs) {
  std::vector<std::string> lines;
  lines.reserve(rows.size());
  for (const auto& row : rows) {
    std::vector<std::string> cells;
    cells.reserve(row.size());
    for (const auto& cell : row)
      cells.push_back(!cell.asIs  ? csvTextCell(cell.text)
                      : quoteAsIs ? csvQuoted(cell.text)
                                  : cell.text);
    lines.push_back(csvRow(cells));
  }
  return csvLines(lines);
}

}  // namespace tw
