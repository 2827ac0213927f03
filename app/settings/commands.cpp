// The data maintenance commands and the demonstration store.
#include "app/settings/commands.hpp"

#include <cstring>
#include <optional>

#include "app/core/command_args.hpp"
#include "app/core/platform.hpp"
#include "app/database/lifecycle.hpp"
#include "app/settings/demo_store.hpp"
#include "app/settings/maintenance.hpp"

namespace tw {

namespace {

struct UserArgs {
  std::int64_t userId = 0;
};
void from_json(const Json& json, UserArgs& args) { field(json, "userId", args.userId); }

// Seed and now may be left out; giving both fixes the random stream and the day that dates are
// counted from.
struct DemoArgs {
  std::int64_t userId = 0;
  std::optional<std::uint64_t> seed;
  std::optional<double> now;
};
void from_json(const Json& json, DemoArgs& args) {
  field(json, "userId", args.userId);
  optionalField(json, "seed", args.seed);
  optionalField(json, "now", args.now);
}

std::uint64_t freshSeed() {
  const Bytes bytes = platform().randomBytes(sizeof(std::uint64_t));
  std::uint64_t seed = 0;
  // Copying the bytes avoids reading the buffer through a pointer of another type. Their order
  // does not matter, as any value will do for a seed.
  std::memcpy(&seed, bytes.data(), sizeof seed);
  return seed;
}

}  // namespace

// Each command reads its arguments through the from_json overload of its struct, which the JSON
// library finds by argument type, so the overloads stay in the same namespace as the structs.
void registerSettingsCommands(CommandRegistry& registry) {
  registry.add<UserArgs>("maintenance.removeAllBusinessData", [](const UserArgs& args) {
    removeAllBusinessData(getDatabase(), args.userId);
  });
  registry.add<UserArgs>("maintenance.factoryReset", [](const UserArgs& args) {
    return factoryReset(getDatabase(), args.userId);
  });
  registry.add<DemoArgs>("demo.generate", [](const DemoArgs& args) {
    // The generation begins with the wipe, so it is refused to whoever may not wipe.
    requireAdministrator(getDatabase(), args.userId,
                         "Only an administrator can populate demo data");
    // A fresh seed is drawn only when none was sent, so repeated calls without one give different
    // stores, while a seed of 0 is used as given.
    const DemoStoreSummary s =
        generateDemoStore(getDatabase(), args.seed ? *args.seed : freshSeed(),
                          args.now ? *args.now : platform().now());
    return Json{
        {"suppliers", s.suppliers},     {"products", s.products}, {"salesmen", s.salesmen},
        {"customers", s.customers},     {"bills", s.bills},       {"billItems", s.billItems},
        {"voidedBills", s.voidedBills}, {"expenses", s.expenses}};
  });
}

}  // namespace tw
