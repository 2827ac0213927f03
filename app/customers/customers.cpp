/*
 * Reads and writes the customers table, with the phone as the key by which a row is found again
 * after an insert. Searching lets the database find the matches and ranks them here. The segment
 * is derived data: recomputeCustomerSegments gathers each customer's bills into a few figures,
 * segmentFor turns those into a name, and the result is stored on the customer. Other changes to a
 * customer go through a fixed list of columns that leaves these derived ones out.
 */
#include "app/customers/customers.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <vector>

#include "app/core/command_args.hpp"
#include "app/core/errors.hpp"
#include "app/core/platform.hpp"
#include "app/core/text.hpp"
#include "app/core/time_text.hpp"
#include "app/database/row_update.hpp"
#include "app/database/row_values.hpp"

namespace tw {

namespace {

// The columns an update may touch. Segment, total_spent, last_visit and loyalty points are absent,
// so a caller sending them cannot overwrite them.
constexpr std::array<std::string_view, 8> kUpdateColumns = {
    "name", "phone", "email", "dob", "anniversary", "address", "city", "loyalty_tier"};

Json rowByPhone(const Database& db, const std::string& phone) {
  auto row = db.queryOne("SELECT * FROM customers WHERE phone = ?", Json::array({phone}));
  if (!row) throw UserError("Customer not found after saving");
  return *row;
}

// A value given for a text column, as JavaScript writes it into text (null as '').
Json asText(const Json& value) {
  JsText text;
  from_json(value, text);
  return text.text;
}

// The upper bounds are inclusive: 30 days score 4 and 31 score 3. A bill dated after the clock
// gives negative days and scores 4 as well.
int recencyScore(long long days) { return days <= 30 ? 4 : days <= 90 ? 3 : days <= 180 ? 2 : 1; }
int frequencyScore(long long bills) {
  return bills >= 20 ? 4 : bills >= 10 ? 3 : bills >= 5 ? 2 : 1;
}
int spendScore(double spend) {
  return spend >= 50000 ? 4 : spend >= 10000 ? 3 : spend >= 3000 ? 2 : 1;
}

}  // namespace

// The row is read back so that the caller gets the id and the table's defaults too. A duplicate
// phone fails in the insert, so the lookup does not return the other customer's row.
Json createCustomer(const Database& db, const NewCustomer& c) {
  db.execute(
      "INSERT INTO customers (name, phone, email, dob, anniversary, address, city, loyalty_tier) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
      Json::array(
          {c.name, c.phone, c.email, c.dob, c.anniversary, c.address, c.city, c.loyalty_tier}));
  return rowByPhone(db, c.phone);
}

void updateCustomer(const Database& db, long long id, const Json& fields) {
  updateRowColumns(db, "customers", kUpdateColumns, id, fields, asText);
}

void deleteCustomer(const Database& db, long long id) {
  db.execute("DELETE FROM customers WHERE id = ?", Json::array({id}));
}

Json searchCustomers(const Database& db, std::string_view text) {
  // Trimming serves this test alone; the pattern below keeps the text's own blanks.
  if (trimmed(text).empty()) return db.queryAll("SELECT * FROM customers ORDER BY name LIMIT 10");
  std::string pattern = "%" + std::string(text) + "%";
  Json matches = db.queryAll("SELECT * FROM customers WHERE name LIKE ? OR phone LIKE ?",
                             Json::array({pattern, pattern}));
  // LIKE ignores the case of ASCII letters but these comparisons do not: "bo" finds "Bob" with
  // rank 3, not 1.
  auto rank = [&](const Json& customer) {
    std::string name = textOf(customer.at("name"));
    std::string phone = textOf(customer.at("phone"));
    if (name == text) return 0;
    if (name.starts_with(text)) return 1;
    if (phone.starts_with(text)) return 2;
    return 3;
  };
  std::vector<std::pair<int, Json>> ranked;
  // std::move is just a cast here, and rank() has returned before the pair is built, so it still
  // reads a full customer.
  for (auto& customer : matches) ranked.emplace_back(rank(customer), std::move(customer));
  // A stable sort keeps customers of equal rank in the order the query gave them.
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  Json out = Json::array();
  // The cut to ten comes after ranking; a LIMIT in the query could drop an exact match.
  for (std::size_t i = 0; i < ranked.size() && i < 10; ++i)
    out.push_back(std::move(ranked[i].second));
  return out;
}

Json getAllCustomers(const Database& db) {
  return db.queryAll("SELECT * FROM customers ORDER BY name");
}

// Independent of the stored "VIP" segment: 19 bills worth 10000, the last 30 days ago, score VIP
// there but fall short of 15000 here.
Json getVipCustomers(const Database& db) {
  return db.queryAll(
      "SELECT * FROM customers WHERE loyalty_tier = 'Platinum' OR total_spent >= 15000 "
      "ORDER BY total_spent DESC");
}

std::optional<Json> getCustomerById(const Database& db, long long id) {
  return db.queryOne("SELECT * FROM customers WHERE id = ?", Json::array({id}));
}

double customerPoints(const Database& db, long long customerId) {
  auto customer = getCustomerById(db, customerId);
  return customer ? numberOf(*customer, "loyalty_points") : 0.0;
}

std::optional<Json> getCustomerByPhone(const Database& db, std::string_view phone) {
  return db.queryOne("SELECT * FROM customers WHERE phone = ?", Json::array({trimmed(phone)}));
}

Json findOrCreateCustomer(const Database& db, std::string_view phone, std::string_view name,
                          std::string_view dob) {
  // The lookup comes before the name check, so a known phone needs no name.
  if (auto existing = getCustomerByPhone(db, phone)) return *existing;
  std::string newName = trimmed(name);
  if (newName.empty()) throw UserError("Customer name is required for new registration");
  std::string newPhone = trimmed(phone);
  db.execute("INSERT INTO customers (name, phone, dob) VALUES (?, ?, ?)",
             Json::array({newName, newPhone, std::string(dob)}));
  return rowByPhone(db, newPhone);
}

// The score runs from 3 to 12, and days decide alone just below 7: 200 days, 25 bills and 60000
// give 1 + 4 + 4 = 9, Regular and not Lapsed.
std::string_view segmentFor(long long days, long long billCount, double spend) {
  int score = recencyScore(days) + frequencyScore(billCount) + spendScore(spend);
  if (score >= 10) return kSegmentVip;
  if (score >= 7) return kSegmentRegular;
  if (days > 180) return kSegmentLapsed;
  if (days > 90) return kSegmentAtRisk;
  return kSegmentNew;
}

void recomputeCustomerSegments(const Database& db) {
  const double now = platform().now();
  db.inTransaction([&] {
    Json customers = db.queryAll("SELECT id FROM customers");
    if (customers.empty()) return;
    // One pass over the bills for every customer's figures.
    std::map<long long, Json> figures;
    // IS NOT keeps bills whose status is NULL; with <> they would drop out.
    for (auto& row : db.queryAll(
             "SELECT customer_id, MAX(created_at) AS last_bill, COUNT(*) AS bills, "
             "COALESCE(SUM(net_amount), 0) AS spend FROM bills "
             "WHERE customer_id IS NOT NULL AND status IS NOT 'VOID' GROUP BY customer_id")) {
      if (row.at("customer_id").is_number_integer())
        figures.emplace(row.at("customer_id").get<long long>(), std::move(row));
    }
    for (const auto& customer : customers) {
      const Json& id = customer.at("id");
      auto found = figures.find(id.get<long long>());
      // No bill that counts, perhaps because all were voided, so earlier figures are reset.
      if (found == figures.end()) {
        db.execute(
            "UPDATE customers SET segment = ?, total_spent = 0, last_visit = '', "
            "updated_at = CURRENT_TIMESTAMP WHERE id = ?",
            Json::array({kSegmentNew, id}));
        continue;
      }
      const Json& f = found->second;
      const Json& lastBill = f.at("last_bill");
      std::optional<double> lastMs =
          lastBill.is_string() ? parseUtcText(lastBill.get<std::string>()) : std::nullopt;
      // Whole days, rounded down: 30.9 days count as 30. Without a readable date 999 stands in,
      // which scores lowest and lies beyond the 180-day limit.
      long long days =
          lastMs ? static_cast<long long>(std::floor((now - *lastMs) / 86400000.0)) : 999;
      double spend = f.at("spend").get<double>();
      db.execute(
          "UPDATE customers SET segment = ?, total_spent = ?, last_visit = ?, "
          "updated_at = CURRENT_TIMESTAMP WHERE id = ?",
          Json::array(
              {segmentFor(days, f.at("bills").get<long long>(), spend), spend, lastBill, id}));
    }
  });
}

}  // namespace tw
