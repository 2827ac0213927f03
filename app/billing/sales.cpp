/*
 * Reads bills, their lines and the products from the database and returns them as JSON rows or
 * figures; nothing here writes. A day or period comes in as local date text and becomes two bounds
 * on the stored UTC time, the first included and the second not. For the period figures,
 * periodTakings adds up the bills and sumPeriodLines their lines, and gstSummary,
 * productProfitability and pnl build the JSON from those sums. The single reads and
 * getPeriodFigures share these builders, so a change to one shows in both.
 */
#include "app/billing/sales.hpp"

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

#include "app/billing/period_lines.hpp"
#include "app/core/numbers.hpp"
#include "app/core/platform.hpp"
#include "app/core/text.hpp"
#include "app/core/time_text.hpp"
#include "app/database/row_values.hpp"

namespace tw {

namespace {

// 24 * 60 * 60 * 1000: divides the platform's millisecond clock into days with a fraction.
constexpr double kDayMs = 86400000.0;

// The date comes back trimmed, so " 2026-03-05 " reads as 5 March; a blank one becomes the current
// local day at the time of the call.
std::string dayOrToday(std::string_view date) {
  std::string day = trimmed(date);
  return day.empty() ? todayLocalDate() : day;
}

Json params(std::string_view a) { return Json::array({a}); }
Json params(std::string_view a, std::string_view b) { return Json::array({a, b}); }

// The stored-time bounds of local days, so the reads below use the index on created_at.
Json dayParams(std::string_view day) { return localDaysParams(day, day); }

}  // namespace

// An id without a bill gives JSON null, not an error.
Json getBillById(const Database& db, long long id) {
  auto bill = db.queryOne("SELECT * FROM bills WHERE id = ?", Json::array({id}));
  return orNull(bill);
}

Json getBillItems(const Database& db, long long billId) {
  return db.queryAll("SELECT * FROM bill_items WHERE bill_id = ? ORDER BY id",
                     Json::array({billId}));
}

// The date goes to the bounds as it came: unlike the day figures below, this read does not turn a
// blank one into today. The id settles the order of bills stored with the same time.
Json getBillsByDate(const Database& db, std::string_view date) {
  return db.queryAll(
      "SELECT * FROM bills WHERE created_at >= ? AND created_at < ? "
      "ORDER BY created_at DESC, id DESC",
      dayParams(date));
}

// The aggregate has no GROUP BY, so it gives one row even for a day without bills, and the
// dereference relies on that. SUM, AVG and MAX over no rows are NULL, which COALESCE turns into 0.
// Units are added in a subquery of their own: joining the lines to the outer bills would count a
// bill's net amount once per line. ?1 and ?2 are numbered so that two bound values serve both
// ranges.
Json getTodayStats(const Database& db, std::string_view date) {
  return *db.queryOne(
      "SELECT COALESCE(SUM(net_amount), 0) AS total_sales, COUNT(*) AS total_bills, "
      "(SELECT COALESCE(SUM(i.quantity), 0) FROM bill_items i JOIN bills d ON d.id = i.bill_id "
      " WHERE d.created_at >= ?1 AND d.created_at < ?2) AS total_items, "
      "COALESCE(AVG(net_amount), 0) AS avg_bill, "
      "COALESCE(SUM(total_discount), 0) AS total_discount, "
      "COALESCE(SUM(gst_amount), 0) AS total_gst, "
      "COALESCE(SUM(net_amount * commission_pct / 100), 0) AS total_commission, "
      "COALESCE(MAX(net_amount), 0) AS highest_bill "
      "FROM bills WHERE created_at >= ?1 AND created_at < ?2",
      dayParams(dayOrToday(date)));
}

// Groups by the name written on the line, not by product id, so products sold under one name share
// a row.
Json getTopProducts(const Database& db, std::string_view date) {
  return db.queryAll(
      "SELECT i.product_name, SUM(i.quantity) AS total_qty, SUM(i.total) AS total_revenue "
      "FROM bill_items i JOIN bills b ON b.id = i.bill_id "
      "WHERE b.created_at >= ? AND b.created_at < ? "
      "GROUP BY i.product_name ORDER BY total_qty DESC LIMIT 10",
      dayParams(dayOrToday(date)));
}

// The bounds pick the day in stored time, then strftime turns each picked bill to local time for
// its hour, cast so that "09" gives 9. An hour without bills has no row.
Json getHourlySales(const Database& db, std::string_view date) {
  return db.queryAll(
      "SELECT CAST(strftime('%H', created_at, 'localtime') AS INTEGER) AS hour, "
      "SUM(net_amount) AS sales, COUNT(*) AS bills FROM bills "
      "WHERE created_at >= ? AND created_at < ? GROUP BY hour ORDER BY hour",
      dayParams(dayOrToday(date)));
}

// Commission is worked out bill by bill at the rate stored on that bill and then added up. IS NOT
// keeps bills whose status is NULL, which != would drop.
Json getSalesmanPerformance(const Database& db, std::string_view date) {
  return db.queryAll(
      "SELECT salesman_id, salesman_name, SUM(net_amount) AS total_sales, "
      "COUNT(*) AS bill_count, AVG(net_amount) AS avg_bill, commission_pct, "
      "SUM(net_amount * commission_pct / 100) AS commission_earned FROM bills "
      "WHERE created_at >= ? AND created_at < ? AND status IS NOT 'VOID' "
      "AND salesman_name IS NOT NULL AND salesman_name != '' "
      "GROUP BY salesman_id, salesman_name ORDER BY total_sales DESC",
      dayParams(dayOrToday(date)));
}

Json getLast7DaysSales(const Database& db) {
  // Today and the seven days before it.
  std::string weekBefore = calendarDaysAfter(todayLocalDate(), -7);
  // There is no upper bound, so bills stored later than the clock's present day are listed too.
  // Only the start of the first day is needed, hence the same day passed twice.
  return db.queryAll(
      "SELECT date(created_at, 'localtime') AS date, SUM(net_amount) AS sales FROM bills "
      "WHERE created_at >= ? GROUP BY 1 ORDER BY 1",
      params(utcBoundsOfLocalDays(weekBefore, weekBefore).from));
}

// A search of blanks alone lists the latest 100 bills that are not void.
Json getAllBills(const Database& db, std::string_view search) {
  if (trimmed(search).empty())
    return db.queryAll(
        "SELECT * FROM bills WHERE status IS NOT 'VOID' ORDER BY created_at DESC, id DESC "
        "LIMIT 100");
  // The search text goes into the LIKE pattern as typed, so % and _ in it act as wildcards, and
  // ASCII letters match in either case.
  return db.queryAll(
      "SELECT * FROM bills WHERE status IS NOT 'VOID' "
      "AND (bill_number LIKE '%' || ?1 || '%' OR salesman_name LIKE '%' || ?1 || '%') "
      "ORDER BY created_at DESC, id DESC LIMIT 100",
      params(search));
}

// A missing id is bound as NULL, and customer_id = NULL is never true, so only the name can match
// then. An empty name matches nothing, which keeps nameless walk-in bills out.
Json getBillsByCustomerId(const Database& db, std::optional<long long> customerId,
                          std::string_view customerName) {
  return db.queryAll(
      "SELECT * FROM bills WHERE customer_id = ?1 "
      "OR (customer_id IS NULL AND customer_name = ?2 AND ?2 != '') "
      "ORDER BY created_at DESC, id DESC LIMIT 100",
      Json::array({orNull(customerId), customerName}));
}

// Units come from a subquery per bill, so a bill without lines stays in the list with 0. There is
// no limit on the rows.
Json getAllSalesData(const Database& db) {
  return db.queryAll(
      "SELECT b.*, COALESCE((SELECT SUM(i.quantity) FROM bill_items i WHERE i.bill_id = b.id), "
      "0) AS total_items FROM bills b ORDER BY b.created_at DESC, b.id DESC");
}

double getCOGSForDate(const Database& db, std::string_view date) {
  return getCOGSForPeriod(db, date, date);
}

// A product without a purchase price makes its line's product NULL, which SUM skips just as it
// does for a deleted one. With no bills COALESCE gives an integer 0, which get<double> converts.
double getCOGSForPeriod(const Database& db, std::string_view start, std::string_view end) {
  // At the product's current purchase price, each product read once however many lines it
  // has; lines of deleted products give no price and drop out of the sum. On its own this is
  // quicker than the pass over the lines that the period figures share.
  return db
      .queryOne(
          "SELECT COALESCE(SUM(i.quantity * keyed_value('SELECT purchase_price FROM products "
          "WHERE id = ?', i.product_id)), 0) AS cogs FROM bill_items i "
          "JOIN bills b ON b.id = i.bill_id "
          "WHERE b.status IS NOT 'VOID' AND b.created_at >= ? AND b.created_at < ?",
          localDaysParams(start, end))
      ->at("cogs")
      .get<double>();
}

// Returns one row per local day that has bills, oldest first; void bills are left out. It relies
// on the query's ORDER BY: the walk only moves forward, so a bill out of order would land on a
// later day.
Json getDailySalesForPeriod(const Database& db, std::string_view start, std::string_view end) {
  // The bills come in stored-time order, so a bill's local day is found by walking on through
  // the days' stored-time bounds, not by converting each bill's time (a year's 50,000 of them
  // took most of the read).
  struct Day {
    std::string date;
    SqlSum sales;
    std::int64_t count = 0;
  };
  std::vector<Day> days;
  std::string day(start);
  // The stored time at which the current day ends, itself outside the day. In India 4 March 2026
  // ends at 18:30 UTC on the 4th.
  std::string until = utcBoundsOfLocalDays(day, day).until;
  db.foldRows(
      "SELECT created_at, net_amount FROM bills "
      "WHERE status IS NOT 'VOID' AND created_at >= ? AND created_at < ? ORDER BY created_at",
      localDaysParams(start, end), [&](const Row& bill) {
        // Stored times compare as text. With that 18:30 end, a bill of 18:29 stays on the 4th,
        // while one of 18:30 moves the walk to the 5th. The loop passes several days at once when
        // they had no bills, and day < end stops it at the period's last day.
        while (bill.text(0) >= until && day < end) {
          day = calendarDaysAfter(day, 1);
          until = utcBoundsOfLocalDays(day, day).until;
        }
        // A day gets its entry with its first bill, so days without one leave no row.
        if (days.empty() || days.back().date != day) days.push_back({day, {}, 0});
        days.back().sales.add(SqlNumber::of(bill, 1));
        ++days.back().count;
      });
  Json rows = Json::array();
  for (const Day& sold : days)
    rows.push_back({{"date", sold.date}, {"sales", sold.sales.value()}, {"count", sold.count}});
  return rows;
}

namespace {

// The takings of a period's counted bills, which its GST summary and its P&L both give.
Json periodTakings(const Database& db, std::string_view start, std::string_view end) {
  // Always one row, for the same reason as in getTodayStats, with zeros for a period without
  // bills.
  return *db.queryOne(
      "SELECT COALESCE(SUM(net_amount), 0) AS revenue, COALESCE(SUM(gst_amount), 0) AS gst, "
      "COUNT(*) AS bills FROM bills "
      "WHERE status IS NOT 'VOID' AND created_at >= ? AND created_at < ?",
      localDaysParams(start, end));
}

// A sum that took in no value becomes 0, so the GST rows carry a number and not null.
double numberOr0(const SqlSum& sum) { return sum.empty() ? 0 : sum.number(); }

Json gstSummary(const Json& takings, const PeriodLineSums& lines) {
  // The taxable value is what the lines were taxed on, before the bill's coupon and points, as
  // the returns file it.
  Json breakdown = Json::array();
  // The totals add up the rows' rounded amounts, not the raw sums, so they agree with the
  // breakdown shown. Two rates with 0.333 of GST each show 0.33 and 0.33, and the total is 0.66,
  // not 0.67.
  double taxable = 0, gst = 0;
  for (const auto& [rate, sums] : lines.byRate) {
    // Lines without a GST rate form a row of their own, whose rate is null.
    Json row = {{"gst_rate", rate ? Json(*rate) : Json(nullptr)},
                {"taxable", twoDecimals(numberOr0(sums.taxable))},
                {"gst", twoDecimals(numberOr0(sums.gst))}};
    taxable += row["taxable"].get<double>();
    gst += row["gst"].get<double>();
    breakdown.push_back(std::move(row));
  }
  // Every bill counts as intra-state here; the state-aware split is the GST returns'.
  GstHalves halves = splitGst(gst);
  // The net is the bills' takings after coupon and points, so it need not equal taxable plus GST.
  // Lines of 700 with 61 of GST and a coupon of 25 give 736, not 761. Rounding the totals again
  // clears the binary residue of adding decimals.
  return {{"taxable", twoDecimals(taxable)},
          {"gst", twoDecimals(gst)},
          {"cgst", halves.cgst},
          {"sgst", halves.sgst},
          {"igst", 0},
          {"net", twoDecimals(numberOf(takings, "revenue"))},
          {"breakdown", breakdown}};
}

// Starts from the catalogue and not from the lines, so unsold products are listed with zeros and
// deleted ones are absent.
Json productProfitability(const Database& db, const PeriodLineSums& lines) {
  Json rows = db.queryAll(
      "SELECT id, name, category, purchase_price, "
      "COALESCE(selling_price, selling_price_1, 0) AS selling_price FROM products ORDER BY id");
  for (Json& row : rows) {
    // Null when the period has no line of this product. The price and cost in the row are today's,
    // while units and revenue are the period's.
    const PeriodLineSums::Product* sold = lines.product(row["id"].get<std::int64_t>());
    row["units_sold"] = sold && !sold->units.empty() ? sold->units.value() : Json(0);
    row["revenue"] = sold && !sold->revenue.empty() ? sold->revenue.value() : Json(0);
  }
  // Most units first; the ids keep their order among equals.
  std::stable_sort(rows.begin(), rows.end(), [](const Json& a, const Json& b) {
    // Strictly greater, as the sort needs of its comparison; >= would break it for equal units.
    return numberOf(a, "units_sold") > numberOf(b, "units_sold");
  });
  return rows;
}

// The cost of goods is handed in, so getPnL can use the quicker query and getPeriodFigures the
// sums it already has.
Json pnl(const Database& db, std::string_view start, std::string_view end, const Json& takings,
         double cogs) {
  // Expenses carry a plain date, so they are compared with the local dates themselves, both ends
  // included, and not with the stored-time bounds used for bills.
  double expenses = db.queryOne(
                          "SELECT COALESCE(SUM(amount), 0) AS total FROM expenses "
                          "WHERE expense_date BETWEEN ? AND ?",
                          params(start, end))
                        ->at("total")
                        .get<double>();
  double revenue = numberOf(takings, "revenue");
  double gross = revenue - cogs;
  double net = gross - expenses;
  // The margin is a percentage of revenue: 306 net on 736 is about 41.58. Without revenue it is 0,
  // which avoids dividing by zero even when expenses make the net negative.
  return {{"revenue", revenue},
          {"gst", takings["gst"]},
          {"bills", takings["bills"]},
          {"cogs", cogs},
          {"expenses", expenses},
          {"gross", gross},
          {"net", net},
          {"margin", revenue > 0 ? net / revenue * 100 : 0.0}};
}

}  // namespace

Json getGSTSummaryForPeriod(const Database& db, std::string_view start, std::string_view end) {
  return gstSummary(periodTakings(db, start, end), sumPeriodLines(db, start, end));
}

Json getProductProfitability(const Database& db, std::string_view start, std::string_view end) {
  return productProfitability(db, sumPeriodLines(db, start, end));
}

Json getPnL(const Database& db, std::string_view start, std::string_view end) {
  return pnl(db, start, end, periodTakings(db, start, end), getCOGSForPeriod(db, start, end));
}

// Takings and line sums are read once and shared by the three parts.
Json getPeriodFigures(const Database& db, std::string_view start, std::string_view end) {
  Json takings = periodTakings(db, start, end);
  PeriodLineSums lines = sumPeriodLines(db, start, end);
  return {{"gst", gstSummary(takings, lines)},
          {"profitability", productProfitability(db, lines)},
          {"pnl", pnl(db, start, end, takings, lines.cogs.number())}};
}

// ABS turns the sum of negative redemptions into a positive count of points, and ORDER BY sorts on
// that result. Grouping by customer id keeps people of the same name apart.
Json getSalesLoyaltyTopRedeemers(const Database& db) {
  return db.queryAll(
      "SELECT c.name AS name, ABS(SUM(r.points)) AS points, COUNT(*) AS count "
      "FROM reward_transactions r JOIN customers c ON c.id = r.customer_id "
      "WHERE UPPER(r.type) = 'REDEEM' GROUP BY r.customer_id ORDER BY points DESC LIMIT 5");
}

Json getRFMTagCounts(const Database& db) {
  // Days since 1 January 1970. The 2440587.5 in the query is that moment's Julian day, so both
  // sides of the subtraction count from the same point. The clock is the platform's, not SQLite's.
  double nowDays = platform().now() / kDayMs;
  // One group per customer name, so customers who share a name are tagged as one.
  Json groups = db.queryAll(
      "SELECT COUNT(*) AS freq, SUM(net_amount) AS value, "
      "? - (julianday(MAX(created_at)) - 2440587.5) AS recency FROM bills "
      "WHERE status IS NOT 'VOID' AND customer_name IS NOT NULL AND customer_name != '' "
      "GROUP BY customer_name",
      Json::array({nowDays}));
  struct Slice {
    const char* name;
    const char* color;
  };
  // Ordered by the tag text.
  const std::map<std::string, Slice> slices = {
      {"At Risk", {"At Risk (Inactive)", "var(--red)"}},
      {"New", {"New Signups", "var(--yellow)"}},
      {"Regular", {"Regular (Consistent)", "var(--accent)"}},
      {"VIP", {"VIP (High Value & Freq)", "var(--green)"}},
  };
  std::map<std::string, int> counts;
  for (const auto& g : groups) {
    double recency = numberOf(g, "recency"), freq = numberOf(g, "freq"),
           value = numberOf(g, "value");
    // The first match wins. Three bills worth 1143, the last a day ago, miss VIP and give Regular.
    // The same three bills after 35 days are too old for Regular and not old enough for At Risk,
    // so they fall to New.
    const char* tag = recency <= 7 && freq >= 5 && value >= 5000 ? "VIP"
                      : recency <= 30 && freq >= 2               ? "Regular"
                      : recency > 60                             ? "At Risk"
                                                                 : "New";
    ++counts[tag];
  }
  Json out = Json::array();
  // Only tags that were counted give a row, in the order of the tag text. A tag added above needs
  // its entry in slices, as at() throws without one.
  for (const auto& [tag, count] : counts) {
    const Slice& slice = slices.at(tag);
    out.push_back({{"name", slice.name}, {"value", count}, {"color", slice.color}});
  }
  return out;
}

}  // namespace tw
