// The composition root of the core: every subsystem contributes its commands here, in one
// place, so nothing depends on the order of static initialisers or on the linker keeping an
// otherwise unreferenced object.
#include "app/core/command_registry.hpp"
#include "app/database/commands.hpp"
#include "app/staff/commands.hpp"

namespace tw {

const CommandRegistry& commands() {
  static const CommandRegistry registry = [] {
    CommandRegistry r;
    // The page checks its command maps against this list.
    r.add("core.commandNames", [] { return commands().names(); });
    registerDatabaseCommands(r);
    registerStaffCommands(r);
    return r;
  }();
  return registry;
}

}  // namespace tw
