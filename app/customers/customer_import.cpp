#include "app/customers/customer_import.hpp"

#include <algorithm>
#include <cctype>
#include <optional>

#include "app/core/errors.hpp"
#include "app/core/text.hpp"
#include "app/customers/customers.hpp"

namespace tw {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::vector<std::string> cells(std::string_view line) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (true) {
    std::size_t comma = line.find(',', start);
    out.push_back(trimmed(line.substr(start, comma - start)));
    if (comma == std::string_view::npos) return out;
    start = comma + 1;
  }
}

std::string lowerCased(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  return text;
}

bool isTenDigits(std::string_view text) {
  return text.size() == 10 &&
         std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

std::string inQuotes(std::string_view text) { return "\"" + std::string(text) + "\""; }

}  // namespace

CustomerCsv parseCustomerCsv(std::string_view text) {
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    std::string_view line = text.substr(start, end - start);
    if (!trimmed(line).empty()) lines.push_back(line);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  if (lines.size() < 2) throw UserError("CSV must have a header row and at least one data row");
  CustomerCsv csv;
  for (std::string& name : cells(lines[0])) csv.header.push_back(lowerCased(std::move(name)));
  auto has = [&](std::string_view name) {
    return std::find(csv.header.begin(), csv.header.end(), name) != csv.header.end();
  };
  if (!has("name") || !has("phone"))
    throw UserError("CSV must contain \"name\" and \"phone\" columns");
  for (std::size_t i = 1; i < lines.size(); ++i) csv.rows.push_back(cells(lines[i]));
  return csv;
}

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

Json importCustomerCsv(const Database& db, std::string_view text) {
  CustomerCsv csv = parseCustomerCsv(text);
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
    const std::vector<std::string>& row = csv.rows[r];
    auto cell = [&](std::optional<std::size_t> c) {
      return c && *c < row.size() ? row[*c] : std::string();
    };
    const std::string prefix = "Row " + std::to_string(r + 2) + ": ";
    auto entry = [&](bool success, const std::string& message) {
      log.push_back({{"row", r + 2},
                     {"status", success ? "success" : "error"},
                     {"message", prefix + message}});
      ++(success ? imported : failed);
    };
    NewCustomer customer;
    customer.name = cell(name);
    customer.phone = cell(phone);
    if (customer.name.empty()) {
      entry(false, "Missing 'name' field");
    } else if (customer.phone.empty()) {
      entry(false, "Missing 'phone' field");
    } else if (!isTenDigits(customer.phone)) {
      entry(false, "Invalid phone " + inQuotes(customer.phone) + " — must be 10 digits");
    } else {
      customer.email = cell(email);
      customer.dob = cell(dob);
      customer.anniversary = cell(anniversary);
      try {
        createCustomer(db, customer);
        entry(true, inQuotes(customer.name) + " imported successfully");
      } catch (const std::exception& error) {
        std::string reason = error.what();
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
