/*
 * Turns a customer CSV into database rows in two stages. Parsing checks the file as a whole and
 * throws when its header or quoting cannot be right; the preview uses the same parse and shows the
 * first rows. Importing then takes parsed rows, possibly one batch of a larger file, and judges
 * each by itself, so a bad row becomes a log entry and the others still go in. Header names are
 * put in lower case while parsing, and the import looks its columns up by those names.
 */
#include "app/customers/customer_import.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>
#include <utility>

#include "app/core/errors.hpp"
#include "app/customers/customers.hpp"

namespace tw {

namespace {

// The lambda takes unsigned char because std::tolower is undefined for negative values, which the
// bytes of non-ASCII text can be where char is signed.
std::string lowerCased(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  return text;
}

// Empty text passes too, so the callers check the length themselves.
bool isDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

bool isTenDigits(std::string_view text) { return text.size() == 10 && isDigits(text); }

std::string inQuotes(std::string_view text) { return "\"" + std::string(text) + "\""; }

// The month is checked before it indexes kDays. February is listed with 29 days, and the last line
// takes the 29th back outside leap years: 2000 has one, 1900 does not.
bool isCalendarDay(int year, int month, int day) {
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1 || day > kDays[month - 1]) return false;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month != 2 || day < 29 || leap;
}

// The number of a part of a date written with `minDigits` to `maxDigits` digits, else -1.
int datePart(std::string_view text, std::size_t minDigits, std::size_t maxDigits) {
  // The length limit also keeps std::stoi from overflowing, as callers ask for at most four
  // digits.
  if (text.size() < minDigits || text.size() > maxDigits || !isDigits(text)) return -1;
  return std::stoi(std::string(text));
}

}  // namespace

// This is the answer of customers.readCsv, whose header and rows customers.importCsvRows takes
// back under the same keys.
void to_json(Json& json, const CustomerCsv& csv) {
  json = {{"header", csv.header}, {"rows", csv.rows}};
}

// There are three outcomes: empty text gives an empty string, a real date gives YYYY-MM-DD, and
// anything else gives no value, so a caller can tell a blank cell from an unreadable one.
// "5/3/1990" becomes "1990-03-05", while "31/02/1990" is refused.
std::optional<std::string> customerDate(std::string_view text) {
  if (text.empty()) return std::string();
  int year = -1, month = -1, day = -1;
  if (text.size() == 10 && text[4] == '-' && text[7] == '-') {
    year = datePart(text.substr(0, 4), 4, 4);
    month = datePart(text.substr(5, 2), 2, 2);
    day = datePart(text.substr(8, 2), 2, 2);
  } else {
    // Day first, as Indian spreadsheets write it; a spreadsheet may drop the leading zeros.
    const std::size_t first = text.find_first_of("/-");
    if (first == std::string_view::npos) return std::nullopt;
    const char separator = text[first];
    // The second separator must equal the first, so "5/3-1990" is no date.
    const std::size_t second = text.find(separator, first + 1);
    if (second == std::string_view::npos) return std::nullopt;
    day = datePart(text.substr(0, first), 1, 2);
    month = datePart(text.substr(first + 1, second - first - 1), 1, 2);
    year = datePart(text.substr(second + 1), 4, 4);
  }
  // The year needs its own test because isCalendarDay only takes remainders of it; a month or day
  // of -1 already fails there.
  if (year < 0 || !isCalendarDay(year, month, day)) return std::nullopt;
  char iso[40];  // room for any three ints, so the compiler sees no truncation
  std::snprintf(iso, sizeof iso, "%04d-%02d-%02d", year, month, day);
  return std::string(iso);
}

// Short rows are let through here; importCustomerRows reads their absent cells as empty. Any fault
// found here throws, so no part of the file is returned.
CustomerCsv parseCustomerCsv(std::string_view text) {
  std::vector<CsvRecord> records = readCsvRecords(text);
  if (records.size() < 2) throw UserError("CSV must have a header row and at least one data row");
  CustomerCsv csv;
  // The names are moved out of the first record, which is not read again. Lower case lets "Name"
  // and "PHONE" match the lookups below.
  for (std::string& name : records[0]) csv.header.push_back(lowerCased(std::move(name)));
  auto has = [&](std::string_view name) {
    return std::find(csv.header.begin(), csv.header.end(), name) != csv.header.end();
  };
  if (!has("name") || !has("phone"))
    throw UserError("CSV must contain \"name\" and \"phone\" columns");
  // A quoted cell may hold line breaks and commas (an address typed on two lines). A record
  // that does is one only when it fits the header and keeps its name and phone on one line;
  // otherwise a stray quote has run it into the rows after it.
  const auto nameAt = std::find(csv.header.begin(), csv.header.end(), "name") - csv.header.begin();
  const auto phoneAt =
      std::find(csv.header.begin(), csv.header.end(), "phone") - csv.header.begin();
  for (std::size_t r = 1; r < records.size(); ++r) {
    const CsvRecord& record = records[r];
    auto overLines = [](const std::string& cell) { return cell.find('\n') != std::string::npos; };
    // Records without a line break inside a cell skip the checks below, even when they have more
    // cells than the header.
    if (std::none_of(record.begin(), record.end(), overLines)) continue;
    // Record 1 is the first after the header and is called row 2, the same numbering the import
    // uses. Records are counted, so a cell that holds a line break does not shift the later
    // numbers.
    const std::string row = "CSV row " + std::to_string(r + 1);
    if (record.size() > csv.header.size())
      throw UserError(row +
                      " runs over two lines into more cells than the header has; check its quotes");
    // A record may be shorter than the header, so the position is checked before the cell is read.
    for (const auto& [at, what] : {std::pair{nameAt, "name"}, std::pair{phoneAt, "phone"}})
      if (static_cast<std::size_t>(at) < record.size() && overLines(record[at]))
        throw UserError(row + " has its " + what + " over two lines; check its quotes");
  }
  csv.rows.assign(std::make_move_iterator(records.begin() + 1),
                  std::make_move_iterator(records.end()));
  return csv;
}

// The whole text is parsed although at most five rows are shown, so a fault further down is
// reported already at the preview. Cells beyond the header are dropped, and a short row is filled
// with empty text.
Json previewCustomerCsv(std::string_view text) {
  CustomerCsv csv = parseCustomerCsv(text);
  Json rows = Json::array();
  for (std::size_t r = 0; r < csv.rows.size() && r < 5; ++r) {
    Json record = Json::object();
    for (std::size_t c = 0; c < csv.header.size(); ++c)
      record[csv.header[c]] = c < csv.rows[r].size() ? csv.rows[r][c] : "";
    rows.push_back(std::move(record));
  }
  return {{"header", csv.header}, {"rows", std::move(rows)}};
}

// Every row adds one log entry and raises one of the two counts, so imported and failed add up to
// the number of rows. Columns other than the five looked up here are ignored.
Json importCustomerRows(const Database& db, const CustomerCsv& csv, long long firstRow) {
  auto column = [&](std::string_view name) -> std::optional<std::size_t> {
    auto found = std::find(csv.header.begin(), csv.header.end(), name);
    if (found == csv.header.end()) return std::nullopt;
    return static_cast<std::size_t>(found - csv.header.begin());
  };
  const auto name = column("name"), phone = column("phone"), email = column("email"),
             dob = column("dob"), anniversary = column("anniversary");

  Json log = Json::array();
  long long imported = 0;
  long long failed = 0;
  for (std::size_t r = 0; r < csv.rows.size(); ++r) {
    const CsvRecord& row = csv.rows[r];
    // With firstRow 102, the fourth row of the batch is reported as row 105.
    const long long number = firstRow + static_cast<long long>(r);
    // A column missing from the header and a row that ends too early both read as an empty cell.
    auto cell = [&](std::optional<std::size_t> c) {
      return c && *c < row.size() ? row[*c] : std::string();
    };
    const std::string prefix = "Row " + std::to_string(number) + ": ";
    auto entry = [&](bool success, const std::string& message) {
      log.push_back({{"row", number},
                     {"status", success ? "success" : "error"},
                     {"message", prefix + message}});
      // The conditional picks the counter itself, not a copy, so the increment reaches the right
      // one.
      ++(success ? imported : failed);
    };
    NewCustomer customer;
    customer.name = cell(name);
    customer.phone = cell(phone);
    if (customer.name.empty()) {
      entry(false, "Missing 'name' field");
    } else if (customer.name.find_first_of("\r\n") != std::string::npos) {
      entry(false, "The name must be on one line");
    } else if (customer.phone.empty()) {
      entry(false, "Missing 'phone' field");
    } else if (!isTenDigits(customer.phone)) {
      entry(false, "Invalid phone " + inQuotes(customer.phone) + " — must be 10 digits");
    } else {
      customer.email = cell(email);
      // A date the reminders cannot read is left out rather than stored as written.
      std::string unreadable;
      // Returns the date to store and, for a cell that cannot be read, adds its label and text to
      // the list for the log. A blank cell is not listed, because customerDate gives it an empty
      // string and not a missing value.
      auto readDate = [&](std::optional<std::size_t> index, const char* label) {
        const std::string written = cell(index);
        const std::optional<std::string> date = customerDate(written);
        if (!date)
          unreadable += (unreadable.empty() ? "" : ", ") + (label + (" " + inQuotes(written)));
        return date.value_or("");
      };
      customer.dob = readDate(dob, "dob");
      customer.anniversary = readDate(anniversary, "anniversary");
      try {
        // The rows share no transaction here, so one that fails leaves those stored before it in
        // place.
        createCustomer(db, customer);
        entry(true,
              inQuotes(customer.name) + " imported successfully" +
                  (unreadable.empty() ? "" : " (not a date, left empty: " + unreadable + ")"));
      } catch (const std::exception& error) {
        std::string reason = error.what();
        // SQLite names a broken unique constraint in its error text, and the log reports that as a
        // phone already in use.
        if (reason.find("UNIQUE") != std::string::npos)
          reason = "phone " + inQuotes(customer.phone) + " already exists";
        else if (reason.empty())
          reason = "Unknown error";
        entry(false, "Failed — " + reason);
      }
    }
  }
  return {{"log", std::move(log)}, {"imported", imported}, {"failed", failed}};
}

}  // namespace tw
