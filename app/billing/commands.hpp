#pragma once
#include "app/core/command_registry.hpp"

namespace tw {

// The bills module's commands: saving and voiding bills, their amounts and the sales reads.
void registerBillingCommands(CommandRegistry& registry);

}  // namespace tw
