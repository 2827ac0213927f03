/*
 * Declares the entry point that adds the staff commands to a registry.
 */
#pragma once
#include "app/core/command_registry.hpp"

namespace tw {
void registerStaffCommands(CommandRegistry& registry);
}
