// The composition root of the core: every subsystem contributes its commands here, in one
// place, so nothing depends on the order of static initialisers or on the linker keeping an
// otherwise unreferenced object.
#include "app/billing/commands.hpp"
#include "app/catalogue/commands.hpp"
#include "app/core/command_registry.hpp"
#include "app/core/random.hpp"
#include "app/customers/commands.hpp"
#include "app/customers/loyalty_commands.hpp"
#include "app/database/commands.hpp"
#include "app/operations/commands.hpp"
#include "app/reports/commands.hpp"
#include "app/settings/commands.hpp"
#include "app/staff/commands.hpp"

namespace tw {

namespace {
struct SeedArgs {
  std::uint64_t seed = 0;
};
void from_json(const Json& json, SeedArgs& args) { field(json, "seed", args.seed); }
}  // namespace

const CommandRegistry& commands() {
  static const CommandRegistry registry = [] {
    CommandRegistry r;
    // The page checks its command maps against this list.
    r.add("core.commandNames", [] { return commands().names(); });
    // Makes the ordinary random source repeatable, for tests and demonstration data.
    r.add<SeedArgs>("core.seedRandom", [](const SeedArgs& args) { seedOrdinaryRandom(args.seed); });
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
