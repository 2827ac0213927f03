#include "app/reports/gst.hpp"

#include <cstdio>

#include "app/core/csv_text.hpp"
#include "app/core/numbers.hpp"
#include "app/core/time_text.hpp"
#include "app/database/row_values.hpp"

namespace tw {

namespace {

// Bills of the range by their local date, bound by localDaysParams(); the void filter is added
// where a figure needs it.
constexpr std::string_view kInRange = "b.created_at >= ? AND b.created_at < ?";
constexpr std::string_view kHomeGst =
    "CASE WHEN b.customer_state = 'Karnataka' THEN i.gst_amount ELSE 0 END";
constexpr std::string_view kOtherGst =
    "CASE WHEN b.customer_state = 'Karnataka' THEN 0 ELSE i.gst_amount END";

std::string text(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number_float()) return jsNumberText(value.get<double>());
  if (value.is_number()) return std::to_string(value.get<long long>());
  return value.is_null() ? "" : value.dump();
}

// The period's lines summed by product and rate: the HSN summaries and the GSTR-1 document's
// rate rows are sums of these, so each product's row is read once however many lines it has,
// and a number key sorts quicker than the texts.
std::string lineSumsSql() {
  return "SELECT i.product_id, i.gst_rate, SUM(i.quantity) AS quantity, "
         "SUM(i.total + i.gst_amount) AS total_value, SUM(i.total) AS taxable_value, SUM(" +
         std::string(kHomeGst) + ") AS home, SUM(" + std::string(kOtherGst) +
         ") AS igst, SUM(i.gst_amount) AS total_tax FROM bill_items i "
         "JOIN bills b ON b.id = i.bill_id WHERE b.status IS NOT 'VOID' AND " +
         std::string(kInRange) + " GROUP BY i.product_id, i.gst_rate";
}

// Over the line sums `s`: the rate rows (as rateRows gives them), which keep the lines of
// products deleted since.
constexpr std::string_view kRateSums =
    "SUM(s.taxable_value) AS taxable_value, SUM(s.home) AS home, SUM(s.igst) AS igst";
constexpr std::string_view kByRate = " FROM s GROUP BY s.gst_rate";
// Over the line sums `s`: the HSN rows, of the products that still exist.
constexpr std::string_view kHsnSums =
    "SUM(s.quantity) AS quantity, SUM(s.total_value) AS total_value, SUM(s.taxable_value) AS "
    "taxable_value, SUM(s.home) AS home, SUM(s.igst) AS igst, SUM(s.total_tax) AS total_tax "
    "FROM s JOIN products p ON p.id = s.product_id GROUP BY p.hsn_code, p.name, ";

std::string withLineSums() { return "WITH s AS MATERIALIZED (" + lineSumsSql() + ") "; }

// The rate rows alone, straight from the lines: quicker than through the line sums.
Json rateRows(const Database& db, const std::pair<std::string, std::string>& range) {
  return db.queryAll(std::string("SELECT i.gst_rate AS rate, SUM(i.total) AS taxable_value, SUM(") +
                         std::string(kHomeGst) + ") AS home, SUM(" + std::string(kOtherGst) +
                         ") AS igst FROM bill_items i JOIN bills b ON b.id = i.bill_id "
                         "WHERE b.status IS NOT 'VOID' AND " +
                         std::string(kInRange) + " GROUP BY i.gst_rate ORDER BY i.gst_rate",
                     localDaysParams(range.first, range.second));
}

// An HSN row of the summary from its sums; the values move, as a month may hold thousands.
Json hsnRow(Json& row, bool byRate) {
  Json& code = row["hsn_code"];
  bool missing = code.is_null() || (code.is_string() && code.get_ref<const std::string&>().empty());
  Json out = Json::object();
  out["hsn_code"] = missing ? Json("MISSING_HSN") : std::move(code);
  out["description"] = std::move(row["name"]);
  if (byRate) out["gst_rate"] = std::move(row["gst_rate"]);
  out["uom"] = std::move(row["uom"]);
  out["quantity"] = std::move(row["quantity"]);
  out["total_value"] = twoDecimals(numberOf(row, "total_value"));
  out["taxable_value"] = twoDecimals(numberOf(row, "taxable_value"));
  GstHalves home = splitGst(numberOf(row, "home"));
  out["cgst"] = home.cgst;
  out["sgst"] = home.sgst;
  out["igst"] = twoDecimals(numberOf(row, "igst"));
  out["total_tax"] = twoDecimals(numberOf(row, "total_tax"));
  return out;
}

Json hsnRows(const Database& db, std::string_view start, std::string_view end, bool byRate) {
  std::string sql = withLineSums() + "SELECT p.hsn_code, p.name, " +
                    (byRate ? "s.gst_rate, " : "") + "p.uom, " + std::string(kHsnSums) +
                    (byRate ? "s.gst_rate, p.uom ORDER BY p.hsn_code ASC, s.gst_rate DESC"
                            : "p.uom ORDER BY SUM(s.total_value) DESC");
  Json rows = Json::array();
  for (auto& row : db.queryAll(sql, localDaysParams(start, end)))
    rows.push_back(hsnRow(row, byRate));
  return rows;
}

// The rate rows and the HSN rows of a range from one pass over its lines: the rate rows first,
// by rate, then the HSN rows by their value, largest first.
std::pair<Json, Json> rateAndHsnRows(const Database& db,
                                     const std::pair<std::string, std::string>& range) {
  std::string sql = withLineSums() +
                    "SELECT 0 AS part, s.gst_rate AS rate, NULL AS hsn_code, NULL AS name, NULL AS "
                    "uom, NULL AS quantity, NULL AS total_value, " +
                    std::string(kRateSums) + ", NULL AS total_tax" + std::string(kByRate) +
                    " UNION ALL SELECT 1, NULL, p.hsn_code, p.name, p.uom, " +
                    std::string(kHsnSums) + "p.uom ORDER BY part, rate, total_value DESC";
  std::pair<Json, Json> rows = {Json::array(), Json::array()};
  for (auto& row : db.queryAll(sql, localDaysParams(range.first, range.second))) {
    if (row["part"] == 0)
      rows.first.push_back(std::move(row));
    else
      rows.second.push_back(hsnRow(row, false));
  }
  return rows;
}

std::string money(double value) { return jsNumberText(twoDecimals(value)); }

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
  Json byRate = Json::array();
  double taxable = 0, tax = 0;
  for (const auto& row : rateRows(db, monthDateRange(month, year))) {
    GstHalves home = splitGst(numberOf(row, "home"));
    Json out = {{"rate", row["rate"]},
                {"taxable", twoDecimals(numberOf(row, "taxable_value"))},
                {"cgst", home.cgst},
                {"sgst", home.sgst},
                {"igst", twoDecimals(numberOf(row, "igst"))}};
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
  return hsnRows(db, start, end, false);
}

Json getHsnSummaryByRate(const Database& db, std::string_view start, std::string_view end) {
  return hsnRows(db, start, end, true);
}

Json buildGstr1Json(const Database& db, int month, int year, std::string_view gstin,
                    std::string_view pos) {
  auto range = monthDateRange(month, year);
  auto [rates, hsn] = rateAndHsnRows(db, range);
  Json b2cs = Json::array();
  for (const auto& row : rates) {
    GstHalves home = splitGst(numberOf(row, "home"));
    // Inter-state rows carry the same place of supply.
    b2cs.push_back({{"typ", "OE"},
                    {"pos", pos},
                    {"txval", twoDecimals(numberOf(row, "taxable_value"))},
                    {"rt", row["rate"]},
                    {"iamt", twoDecimals(numberOf(row, "igst"))},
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
          {"hsn", {{"data", std::move(hsn)}}},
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
  // Every bill counts as intra-state in the register.
  for (const auto& bill :
       db.queryAll("SELECT b.bill_number, date(b.created_at, 'localtime') AS day, b.net_amount, "
                   "b.gst_amount, b.payment_mode FROM bills b WHERE b.status IS NOT 'VOID' AND " +
                       std::string(kInRange) + " ORDER BY b.created_at, b.id",
                   localDaysParams(range.first, range.second))) {
    double net = numberOf(bill, "net_amount"), gst = numberOf(bill, "gst_amount");
    GstHalves halves = splitGst(gst);
    lines.push_back(csvRow({csvTextCell(text(bill["bill_number"])), csvTextCell(text(bill["day"])),
                            money(net - gst), money(halves.cgst), money(halves.sgst), "0",
                            money(gst), money(net), csvTextCell(text(bill["payment_mode"]))}));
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
                text(row["taxable_value"]), text(row["cgst"]), text(row["sgst"]), text(row["igst"]),
                text(row["total_tax"]), text(row["total_value"])}));
  return csvLines(lines);
}

}  // namespace tw
