/*
 * Builds the bridge from the collected factories, calling the command table's first and then each
 * plug-in's in the order added.
 */
#include "host/shell.hpp"

#include <stdexcept>

namespace tw {

std::unique_ptr<Bridge> ShellBuilder::bridge(const AppContext& context, std::string token) const {
  if (!commands_) throw std::logic_error("the shell has no command table");
  auto bridge = std::make_unique<Bridge>(context.permissions, commands_(context), std::move(token));
  for (const auto& [name, factory] : plugins_) bridge->registerPlugin(name, factory(context));
  return bridge;
}

}  // namespace tw
