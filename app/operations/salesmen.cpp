/*
 * Keeps the salesmen table and reads it back, alone or joined with the day's bills. A default
 * commission rate goes through refuseOutsidePercent before the INSERT or UPDATE runs; the other
 * percentages reach the database without a check here. Deactivating only clears is_active, and
 * both reads filter on that flag, so the row stays in the table but leaves the roster and the
 * day's figures.
 */
#include "app/operations/salesmen.hpp"

#include <array>
#include <cmath>
#include <string_view>

#include "app/core/figure_bounds.hpp"
#include "app/core/random.hpp"
#include "app/core/time_text.hpp"
#include "app/database/row_update.hpp"

namespace tw {

namespace {

// The columns an update may set. With is_active among them, an update can also bring a deactivated
// salesman back.
constexpr std::array<std::string_view, 11> kSalesmanUpdateColumns = {"name",
                                                                     "phone",
                                                                     "pin",
                                                                     "base_salary",
                                                                     "default_commission_pct",
                                                                     "daily_allocation_pct",
                                                                     "weekly_allocation_pct",
                                                                     "monthly_allocation_pct",
                                                                     "yearly_allocation_pct",
                                                                     "custom_order_pct",
                                                                     "is_active"};

constexpr const char* kCommissionRate = "Commission rate";

// The draw runs from 0 to 8999, so the sum runs from 1000 to 9999 and needs no padding.
std::string randomPin() { return std::to_string(1000 + ordinaryRandom().below(9000)); }

}  // namespace

Json getActiveSalesmen(const Database& db) {
  return db.queryAll("SELECT * FROM salesmen WHERE is_active = 1 ORDER BY name, id");
}

void addSalesman(const Database& db, const NewSalesman& s) {
  refuseOutsidePercent(kCommissionRate, s.default_commission_pct);
  db.execute(
      "INSERT INTO salesmen (name, phone, pin, base_salary, default_commission_pct, "
      "daily_allocation_pct, weekly_allocation_pct, monthly_allocation_pct, "
      "yearly_allocation_pct, custom_order_pct) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
      Json::array({s.name, s.phone, s.pin ? *s.pin : randomPin(), s.base_salary,
                   s.default_commission_pct, s.daily_allocation_pct, s.weekly_allocation_pct,
                   s.monthly_allocation_pct, s.yearly_allocation_pct, s.custom_order_pct}));
}

void updateSalesman(const Database& db, long long id, const Json& fields) {
  auto given = fields.find("default_commission_pct");
  if (given != fields.end()) {
    // The rate a salesman already holds is kept as it is, so an older row stays editable.
    auto stored =
        db.queryOne("SELECT default_commission_pct FROM salesmen WHERE id = ?", Json::array({id}));
    // Compared as doubles, so a sent 5 equals a stored 5.0. A missing row, or a value that is not
    // a number on either side, counts as changed and goes to the check.
    bool unchanged = stored && given->is_number() &&
                     stored->at("default_commission_pct").is_number() &&
                     stored->at("default_commission_pct").get<double>() == given->get<double>();
    // Null or text is handed on as NAN, which compares false with both ends of a range.
    if (!unchanged)
      refuseOutsidePercent(kCommissionRate, given->is_number() ? given->get<double>() : NAN);
  }
  updateRowColumns(db, "salesmen", kSalesmanUpdateColumns, id, fields, nullptr, false);
}

void deactivateSalesman(const Database& db, long long id) {
  db.execute("UPDATE salesmen SET is_active = 0 WHERE id = ?", Json::array({id}));
}

// The date condition stands in the ON clause: in WHERE it would drop salesmen without a bill
// today, who here keep one row with sums of 0. Commission uses the percentage stored on each bill,
// not the salesman's present default: 118 at 10 % and 118 at 5 % give 11.8 + 5.9 = 17.7.
Json getSalesmenTodayPerformance(const Database& db) {
  return db.queryAll(
      "SELECT s.*, COALESCE(SUM(b.net_amount), 0) AS today_sales, COUNT(b.id) AS today_bills, "
      "COALESCE(SUM(b.net_amount * b.commission_pct / 100), 0) AS today_commission "
      "FROM salesmen s LEFT JOIN bills b "
      "ON b.salesman_id = s.id AND date(b.created_at, 'localtime') = ? "
      "WHERE s.is_active = 1 GROUP BY s.id ORDER BY today_sales DESC, s.name",
      Json::array({todayLocalDate()}));
}

}  // namespace tw
