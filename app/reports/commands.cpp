// The reports' commands: GST figures as records, GST files as text ready to download, the
// bill audit and the rows behind the reports screen's exports.
#include "app/reports/commands.hpp"

#include "app/core/command_args.hpp"
#include "app/core/json_text.hpp"
#include "app/database/lifecycle.hpp"
#include "app/reports/audit.hpp"
#include "app/reports/bill_history.hpp"
#include "app/reports/gst.hpp"
#include "app/reports/period_exports.hpp"

namespace tw {

namespace {

struct MonthArgs {
  int month = 1, year = 2000;
};
// Reached through the Json conversion by argument-dependent lookup, so it has to stay in the
// namespace of its struct.
void from_json(const Json& json, MonthArgs& args) {
  field(json, "month", args.month);
  field(json, "year", args.year);
}

// pos is preset to the home state's code, the default buildGstr1Json also declares, so a request
// may name only the month and year.
struct Gstr1Args {
  int month = 1, year = 2000;
  JsText gstin;
  std::string pos{kHomeStateCode};
};
void from_json(const Json& json, Gstr1Args& args) {
  field(json, "month", args.month);
  field(json, "year", args.year);
  optionalField(json, "gstin", args.gstin);
  optionalField(json, "pos", args.pos);
}

// The date is text for the receipt, passed on as it comes: the tests send "x".
struct WhatsappArgs {
  long long billId = 0;
  std::string date;
};
void from_json(const Json& json, WhatsappArgs& args) {
  field(json, "billId", args.billId);
  field(json, "date", args.date);
}

}  // namespace

// The handlers that read the database ask getDatabase() for it when they run, so the registration
// keeps no reference to one.
void registerReportsCommands(CommandRegistry& registry) {
  registry.add<MonthArgs>("gst.getGstr3bSummary", [](const MonthArgs& args) {
    return getGstr3bSummary(getDatabase(), args.month, args.year);
  });
  // Both dates are included: February 2024 is 2024-02-01 to 2024-02-29.
  registry.add<PeriodArgs>("gst.getHsnSummary", [](const PeriodArgs& args) {
    return getHsnSummary(getDatabase(), args.start, args.end);
  });
  // A product sold at 18% and at 5% has one row in gst.getHsnSummary and two here.
  registry.add<PeriodArgs>("gst.getHsnSummaryByRate", [](const PeriodArgs& args) {
    return getHsnSummaryByRate(getDatabase(), args.start, args.end);
  });
  // The document's file text, numbers written as the page writes them.
  registry.add<Gstr1Args>("gst.buildGstr1JsonText", [](const Gstr1Args& args) {
    // The result is one JSON string that holds the document, so a caller that wants its fields
    // parses it again.
    return indentedJsonText(
        buildGstr1Json(getDatabase(), args.month, args.year, args.gstin.text, args.pos));
  });
  registry.add<MonthArgs>("gst.buildGstr1RegisterCsv", [](const MonthArgs& args) {
    return buildGstr1RegisterCsv(getDatabase(), args.month, args.year);
  });
  registry.add<MonthArgs>("gst.monthDateRange", [](const MonthArgs& args) {
    // Month 2 of 2024 gives ["2024-02-01", "2024-02-29"].
    auto [first, last] = monthDateRange(args.month, args.year);
    return Json::array({first, last});
  });
  // Lists the rows of gst.getHsnSummaryByRate, so a product sold at two rates takes two lines.
  registry.add<PeriodArgs>("gst.buildHsnCsv", [](const PeriodArgs& args) {
    return buildHsnCsv(getDatabase(), args.start, args.end);
  });
  registry.add<PeriodArgs>("audit.runBillAudit", [](const PeriodArgs& args) {
    return runBillAudit(getDatabase(), args.start, args.end);
  });
  registry.add<WhatsappArgs>("reports.billWhatsappLink", [](const WhatsappArgs& args) {
    return billHistoryWhatsappLink(getDatabase(), args.billId, args.date);
  });
  registry.add<PeriodArgs>("reports.getGstr1InvoiceRows", [](const PeriodArgs& args) {
    return getGstr1InvoiceRows(getDatabase(), args.start, args.end);
  });
  registry.add<PeriodArgs>("reports.getInputCreditEstimate", [](const PeriodArgs& args) {
    return getInputCreditEstimate(getDatabase(), args.start, args.end);
  });
}

}  // namespace tw
