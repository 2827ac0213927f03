#pragma once
// Which callers may reach the host, and which plug-in commands they may call.
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tw {

inline constexpr std::string_view kAppScheme = "tillwick";
inline constexpr std::string_view kAppOrigin = "tillwick://localhost";

// Where a call came from, as the window saw it.
struct CallOrigin {
  std::string window;  // label of the window
  bool mainFrame = false;
  std::string origin;  // scheme://host of the frame's page
};

struct PermissionSet {
  std::set<std::string> windows;
  std::set<std::string> commands;    // plug-in commands, written plugin:<name>|<command>
  std::vector<std::string> fsScope;  // "$APPCONFIG/<file name>"

  static PermissionSet fromJson(const nlohmann::json& manifest);

  // The refusal text, or nothing when the caller may use the bridge at all.
  std::optional<std::string> refuseCaller(const CallOrigin& caller) const;
  // The refusal text, or nothing when the plug-in command is granted.
  std::optional<std::string> refuseCommand(const std::string& command) const;
};

}  // namespace tw
