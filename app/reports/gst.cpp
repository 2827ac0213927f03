#include "app/reports/gst.hpp"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

#include "app/core/csv_text.hpp"
#include "app/core/numbers.hpp"
#include "app/core/time_text.hpp"
#include "app/database/row_values.hpp"
#include "app/reports/gst_lines.hpp"
#include "app/reports/gst_states.hpp"

namespace tw {

namespace {

// Bills of the range by their local date, bound by localDaysParams(); the void filter is added
// where a figure needs it.
constexpr std::string_view kInRange = "b.created_at >= ? AND b.created_at < ?";

std::string text(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number_float()) return jsNumberText(value.get<double>());
  if (value.is_number()) return std::to_string(value.get<long long>());
  return value.is_null() ? "" : value.dump();
}

Json rateValue(const GstRate& rate) { return rate ? Json(*rate) : Json(nullptr); }

// A product's columns that name its HSN row; NULL stays apart from ''.
using Text = std::optional<std::string>;
struct HsnKey {
  Text hsnCode, name;
  GstRate rate;  // only where the rows are by rate
  Text uom;
  bool operator<(const HsnKey& other) const {
    return std::tie(hsnCode, name, rate, uom) <
           std::tie(other.hsnCode, other.name, other.rate, other.uom);
  }
};

Text textOf(const Row& row, int column) {
  return row.isNull(column) ? Text() : Text(std::string(row.text(column)));
}

// The products that still exist, by id: lines of products deleted since have no HSN row.
std::map<std::int64_t, HsnKey> productKeys(const Database& db) {
  std::map<std::int64_t, HsnKey> keys;
  db.foldRows("SELECT id, hsn_code, name, uom FROM products", Json::array(), [&](const Row& row) {
    keys[row.integer(0)] = {textOf(row, 1), textOf(row, 2), {}, textOf(row, 3)};
  });
  return keys;
}

Json hsnRow(const HsnKey& key, const GstSums& sums, bool byRate) {
  bool missing = !key.hsnCode || key.hsnCode->empty();
  Json out = Json::object();
  out.get_ref<Json::object_t&>().reserve(12);  // grown once: a month has thousands of rows
  out["hsn_code"] = missing ? "MISSING_HSN" : *key.hsnCode;
  out["description"] = key.name ? Json(*key.name) : Json(nullptr);
  if (byRate) out["gst_rate"] = rateValue(key.rate);
  out["uom"] = key.uom ? Json(*key.uom) : Json(nullptr);
  out["quantity"] = sums.quantity.value();
  out["total_value"] = twoDecimals(sums.totalValue.number());
  out["taxable_value"] = twoDecimals(sums.taxableValue.number());
  GstHalves home = splitGst(sums.home.number());
  out["cgst"] = home.cgst;
  out["sgst"] = home.sgst;
  out["igst"] = twoDecimals(sums.igst.number());
  out["total_tax"] = twoDecimals(sums.totalTax.number());
  return out;
}

// The HSN rows of the line sums, of the products that still exist: by rate, by code and then
// the highest rate first; otherwise the largest value first. Equal places keep the rows' order
// by code, name, rate and unit.
Json hsnRows(const Database& db, const GstLineSums& lines, bool byRate) {
  std::map<std::int64_t, HsnKey> products = productKeys(db);
  std::map<HsnKey, GstSums> groups;
  for (const auto& [productAndRate, sums] : lines) {
    auto product = products.find(productAndRate.first);
    if (product == products.end()) continue;
    HsnKey key = product->second;
    if (byRate) key.rate = productAndRate.second;
    groups[key].add(sums);
  }
  std::vector<const std::pair<const HsnKey, GstSums>*> order;
  for (const auto& group : groups) order.push_back(&group);
  std::stable_sort(order.begin(), order.end(), [byRate](const auto* a, const auto* b) {
    if (!byRate) return a->second.totalValue.number() > b->second.totalValue.number();
    if (a->first.hsnCode != b->first.hsnCode) return a->first.hsnCode < b->first.hsnCode;
    return a->first.rate > b->first.rate;
  });
  Json rows = Json::array();
  for (const auto* group : order) rows.push_back(hsnRow(group->first, group->second, byRate));
  return rows;
}

// Amounts in the files always with two decimals: 1500.00, 2345.50.
std::string money(double value) { return toFixed(twoDecimals(value), 2); }
std::string money(const Json& value) {
  return money(value.is_number() ? value.get<double>() : 0.0);
}

}  // namespace

std::string formatReturnPeriod(int month, int year) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d%04d", month, year);
  return buffer;
}

std::pair<std::string, std::string> monthDateRange(int month, int year) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  int last = month == 2 && leap ? 29 : kDays[(month - 1 + 12) % 12];
  char first[16], end[16];
  std::snprintf(first, sizeof first, "%04d-%02d-01", year, month);
  std::snprintf(end, sizeof end, "%04d-%02d-%02d", year, month, last);
  return {first, end};
}

Json getGstr3bSummary(const Database& db, int month, int year) {
  auto [start, end] = monthDateRange(month, year);
  Json byRate = Json::array();
  double taxable = 0, tax = 0;
  for (const auto& [rate, sums] : sumByRate(sumGstLines(db, start, end))) {
    GstHalves home = splitGst(sums.home.number());
    Json out = {{"rate", rateValue(rate)},
                {"taxable", twoDecimals(sums.taxableValue.number())},
                {"cgst", home.cgst},
                {"sgst", home.sgst},
                {"igst", twoDecimals(sums.igst.number())}};
    taxable += out["taxable"].get<double>();
    tax += home.cgst + home.sgst + out["igst"].get<double>();
    byRate.push_back(std::move(out));
  }
  return {{"period", formatReturnPeriod(month, year)},
          {"outward_taxable_supplies", twoDecimals(taxable)},
          {"outward_zero_rated", 0},
          {"inward_reverse_charge", 0},
          {"itc_eligible", 0},
          {"net_tax_payable", twoDecimals(tax)},
          {"tax_by_rate", byRate}};
}

Json getHsnSummary(const Database& db, std::string_view start, std::string_view end) {
  return hsnRows(db, sumGstLines(db, start, end), false);
}

Json getHsnSummaryByRate(const Database& db, std::string_view start, std::string_view end) {
  return hsnRows(db, sumGstLines(db, start, end), true);
}

Json buildGstr1Json(const Database& db, int month, int year, std::string_view gstin,
                    std::string_view pos) {
  auto range = monthDateRange(month, year);
  // The rate rows and the HSN rows from one pass over the month's lines.
  GstStateSums byState;
  GstLineSums lines = sumGstLines(db, range.first, range.second, &byState);
  // One row per rate and place of supply: the home state's bills at `pos` with CGST and SGST,
  // every other bill at the code of its own state with IGST, as the portal takes them.
  std::map<std::pair<GstRate, std::string>, GstSums> byPlace;
  for (const auto& [rateAndState, sums] : byState) {
    const auto& [rate, state] = rateAndState;
    std::string place = state ? gstStateCode(*state) : std::string(pos);
    // The portal takes no IGST at the home state's code; a bill that names the home state
    // other than as it is stored for intra-state bills goes to the other territory's.
    if (state && place == kHomeStateCode) place = std::string(kOtherTerritoryCode);
    byPlace[{rate, place}].add(sums);
  }
  Json b2cs = Json::array();
  for (const auto& [rateAndPlace, sums] : byPlace) {
    GstHalves home = splitGst(sums.home.number());
    b2cs.push_back({{"typ", "OE"},
                    {"pos", rateAndPlace.second},
                    {"txval", twoDecimals(sums.taxableValue.number())},
                    {"rt", rateValue(rateAndPlace.first)},
                    {"iamt", twoDecimals(sums.igst.number())},
                    {"camt", home.cgst},
                    {"samt", home.sgst}});
  }
  Json docs = *db.queryOne(
      "SELECT COALESCE(MIN(b.bill_number), '') AS first, COALESCE(MAX(b.bill_number), '') AS "
      "last, COUNT(*) AS total, COALESCE(SUM(b.status = 'VOID'), 0) AS cancelled FROM bills b "
      "WHERE " +
          std::string(kInRange),
      localDaysParams(range.first, range.second));
  long long total = docs["total"].get<long long>(), cancelled = docs["cancelled"].get<long long>();
  return {{"gstin", gstin},
          {"fp", formatReturnPeriod(month, year)},
          {"b2cs", std::move(b2cs)},
          {"hsn", {{"data", hsnRows(db, lines, false)}}},
          {"doc",
           {{"docdet", Json::array({{{"doc_num", 1},
                                     {"from", docs["first"]},
                                     {"to", docs["last"]},
                                     {"totnum", total},
                                     {"cancel", cancelled},
                                     {"net_issue", total - cancelled}}})}}}};
}

std::string buildGstr1RegisterCsv(const Database& db, int month, int year) {
  auto range = monthDateRange(month, year);
  std::vector<std::string> lines = {
      "Bill No,Date,Taxable Value,CGST,SGST,IGST,Total GST,Net Amount,Payment Mode"};
  // Every bill counts as intra-state in the register. Its taxable value and GST are its lines',
  // what the tax was charged on before the bill's coupon and points.
  for (const auto& bill : db.queryAll(
           "SELECT b.bill_number, date(b.created_at, 'localtime') AS day, b.net_amount, "
           "(SELECT COALESCE(SUM(total), 0) FROM bill_items WHERE bill_id = b.id) AS taxable, "
           "(SELECT COALESCE(SUM(gst_amount), 0) FROM bill_items WHERE bill_id = b.id) AS gst, "
           "b.payment_mode FROM bills b WHERE b.status IS NOT 'VOID' AND " +
               std::string(kInRange) + " ORDER BY b.created_at, b.id",
           localDaysParams(range.first, range.second))) {
    double gst = numberOf(bill, "gst");
    GstHalves halves = splitGst(gst);
    lines.push_back(
        csvRow({csvTextCell(text(bill["bill_number"])), csvTextCell(text(bill["day"])),
                money(numberOf(bill, "taxable")), money(halves.cgst), money(halves.sgst),
                money(0.0), money(gst), money(numberOf(bill, "net_amount")),
                csvTextCell(text(bill["payment_mode"]))}));
  }
  return csvLines(lines);
}

std::string buildHsnCsv(const Database& db, std::string_view start, std::string_view end) {
  std::vector<std::string> lines = {
      "HSN Code,Description,GST Rate,UOM,Quantity,Taxable Value,CGST,SGST,IGST,Total Tax,Total "
      "Value"};
  for (const auto& row : getHsnSummaryByRate(db, start, end))
    lines.push_back(
        csvRow({csvTextCell(text(row["hsn_code"])), csvTextCell(text(row["description"])),
                text(row["gst_rate"]) + "%", csvTextCell(text(row["uom"])), text(row["quantity"]),
                money(row["taxable_value"]), money(row["cgst"]), money(row["sgst"]),
                money(row["igst"]), money(row["total_tax"]), money(row["total_value"])}));
  return csvLines(lines);
}

}  // namespace tw
