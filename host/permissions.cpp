#include "host/permissions.hpp"

namespace tw {

PermissionSet PermissionSet::fromJson(const nlohmann::json& manifest) {
  PermissionSet set;
  set.windows = manifest.at("windows").get<std::set<std::string>>();
  set.commands = manifest.at("commands").get<std::set<std::string>>();
  set.fsScope = manifest.at("fsScope").get<std::vector<std::string>>();
  return set;
}

std::optional<std::string> PermissionSet::refuseCaller(const CallOrigin& caller) const {
  // Only the app's own page in the top frame of a granted window: no other page gets any command.
  if (!windows.contains(caller.window) || !caller.mainFrame || caller.origin != kAppOrigin) {
    return "the desktop host answers only the main frame of its own window";
  }
  return std::nullopt;
}

std::optional<std::string> PermissionSet::refuseCommand(const std::string& command) const {
  if (commands.contains(command)) return std::nullopt;
  return command + " not allowed by the permission set";
}

}  // namespace tw
