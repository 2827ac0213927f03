/*
 * Declares the call that adds the maintenance and demonstration commands.
 */
#pragma once
#include "app/core/command_registry.hpp"

namespace tw {
void registerSettingsCommands(CommandRegistry& registry);
}
