// The composition root of the core: every subsystem contributes its commands here, in one
// place, so nothing depends on the order of static initialisers or on the linker keeping an
// otherwise unreferenced object.
#include "app/billing/commands.hpp"
#include "app/catalogue/commands.hpp"
#include "app/core/command_registry.hpp"
#include "app/core/csv_text.hpp"
#include "app/core/figure_bounds.hpp"
#include "app/core/numbers.hpp"
#include "app/customers/commands.hpp"
#include "app/customers/loyalty_commands.hpp"
#include "app/database/commands.hpp"
#include "app/operations/commands.hpp"
#include "app/reports/commands.hpp"
#include "app/settings/commands.hpp"
#include "app/staff/commands.hpp"

namespace tw {

namespace {
// Rows whose cells are stored text, or {"asIs": text} for a figure or a fixed heading.
struct CsvTextArgs {
  std::vector<std::vector<CsvCell>> rows;
  bool quoteAsIs = false;
};
void from_json(const Json& json, CsvTextArgs& args) {
  std::vector<std::vector<Json>> rows;
  field(json, "rows", rows);
  optionalField(json, "quoteAsIs", args.quoteAsIs);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    auto& row = args.rows.emplace_back();
    for (std::size_t c = 0; c < rows[r].size(); ++c) {
      const Json& cell = rows[r][c];
      if (cell.is_string())
        row.push_back({cell.get<std::string>(), false});
      else if (cell.is_object() && cell.size() == 1 && cell.contains("asIs") &&
               cell["asIs"].is_string())
        row.push_back({cell["asIs"].get<std::string>(), true});
      else
        throw ArgumentError("rows[" + std::to_string(r) + "][" + std::to_string(c) +
                            "] must be text or {asIs: text}");
    }
  }
}

struct GstArgs {
  double gst = 0;
};
void from_json(const Json& json, GstArgs& args) { field(json, "gst", args.gst); }
}  // namespace

const CommandRegistry& commands() {
  static const CommandRegistry registry = [] {
    CommandRegistry r;
    // The page checks its command maps against this list.
    r.add("core.commandNames", [] { return commands().names(); });
    // Every exported CSV file's cells, the page's files too.
    r.add<CsvTextArgs>("core.csvText",
                       [](const CsvTextArgs& args) { return csvText(args.rows, args.quoteAsIs); });
    // CGST and SGST of a GST amount, for the invoice as for the returns' files.
    r.add<GstArgs>("core.splitGst", [](const GstArgs& args) {
      GstHalves halves = splitGst(args.gst);
      return Json{{"cgst", halves.cgst}, {"sgst", halves.sgst}};
    });
    // The bounds the core holds figures to, so that the page's fields stop at them.
    r.add("core.figureBounds", [] { return figureBounds(); });
    registerDatabaseCommands(r);
    registerStaffCommands(r);
    registerCatalogueCommands(r);
    registerCustomerCommands(r);
    registerOperationsCommands(r);
    registerLoyaltyCommands(r);
    registerBillingCommands(r);
    registerReportsCommands(r);
    registerSettingsCommands(r);
    return r;
  }();
  return registry;
}

}  // namespace tw
