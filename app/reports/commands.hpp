#pragma once
#include "app/core/command_registry.hpp"

namespace tw {

// The GST returns' commands.
void registerReportsCommands(CommandRegistry& registry);

}  // namespace tw
