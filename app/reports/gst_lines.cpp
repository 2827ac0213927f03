/*
 * Adds up the lines of a period's bills that are not void. The query only joins and filters; each
 * row becomes a LineFigures, which puts the GST on the home or the IGST side and is then added to
 * the map entry of its product and rate, and to that of its rate and state when asked. Nothing is
 * rounded here: callers round the finished sums.
 */
#include "app/reports/gst_lines.hpp"

#include "app/core/time_text.hpp"

namespace tw {

namespace {

// Each line with the figures its sums take, and whether its bill is of the home state.
constexpr std::string_view kLinesSql =
    "SELECT i.product_id, i.gst_rate, i.quantity, i.total + i.gst_amount, i.total, "
    "i.gst_amount, b.customer_state = 'Karnataka', b.customer_state "
    "FROM bills b JOIN bill_items i ON i.bill_id = b.id "
    "WHERE b.status IS NOT 'VOID' AND b.created_at >= ? AND b.created_at < ?";

// Follows the column order of kLinesSql; the two have to change together.
enum Column { kProduct, kRate, kQuantity, kTotalValue, kTaxable, kGst, kHomeState, kState };

// A line's figures, each read from the row once.
struct LineFigures {
  SqlNumber quantity, totalValue, taxable, home, igst, totalTax;

  bool homeState = false;

  // A NULL customer_state makes the comparison NULL too, so it is tested first and the bill counts
  // as inter-state. A home line with 18 of GST gets home 18 and igst 0.
  explicit LineFigures(const Row& line)
      : quantity(SqlNumber::of(line, kQuantity)),
        totalValue(SqlNumber::of(line, kTotalValue)),
        taxable(SqlNumber::of(line, kTaxable)),
        totalTax(SqlNumber::of(line, kGst)) {
    // The other half counts a whole 0, as SUM(CASE ... ELSE 0 END) would.
    homeState = !line.isNull(kHomeState) && line.integer(kHomeState) != 0;
    (homeState ? home : igst) = totalTax;
    (homeState ? igst : home) = {SqlNumber::kWhole, 0, 0};
  }

  void addTo(GstSums& sums) const {
    sums.quantity.add(quantity);
    sums.totalValue.add(totalValue);
    sums.taxableValue.add(taxable);
    sums.home.add(home);
    sums.igst.add(igst);
    sums.totalTax.add(totalTax);
  }
};

}  // namespace

void GstSums::add(const GstSums& other) {
  quantity.add(other.quantity);
  totalValue.add(other.totalValue);
  taxableValue.add(other.taxableValue);
  home.add(other.home);
  igst.add(other.igst);
  totalTax.add(other.totalTax);
}

GstLineSums sumGstLines(const Database& db, std::string_view start, std::string_view end,
                        GstStateSums* byState) {
  GstLineSums sums;
  db.foldRows(kLinesSql, localDaysParams(start, end), [&](const Row& line) {
    GstRate rate = line.isNull(kRate) ? GstRate() : GstRate(line.real(kRate));
    LineFigures figures(line);
    figures.addTo(sums[{line.integer(kProduct), rate}]);
    if (!byState) return;
    // Left without a value for a home bill, so those stay apart from bills whose state is NULL or
    // any other text.
    std::optional<std::string> state;
    if (!figures.homeState)
      state = line.isNull(kState) ? std::string() : std::string(line.text(kState));
    figures.addTo((*byState)[{rate, state}]);
  });
  return sums;
}

std::map<GstRate, GstSums> sumByRate(const GstLineSums& lines) {
  std::map<GstRate, GstSums> byRate;
  for (const auto& [productAndRate, sums] : lines) byRate[productAndRate.second].add(sums);
  return byRate;
}

}  // namespace tw
