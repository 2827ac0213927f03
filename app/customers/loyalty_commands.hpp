#pragma once
#include "app/core/command_registry.hpp"

namespace tw {

// The loyalty programme's and the coupons' commands.
void registerLoyaltyCommands(CommandRegistry& registry);

}  // namespace tw
