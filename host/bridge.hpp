#pragma once
// The page's calls to the host: the caller and permission checks, then the plug-in or the
// application command that the call names.
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "host/commands.hpp"
#include "host/permissions.hpp"
#include "host/responder.hpp"

namespace tw {

// One plug-in: answers its commands (the part after "plugin:<name>|").
using PluginHandler =
    std::function<void(const std::string& command, const nlohmann::json& args, ResponderPtr)>;

class Bridge {
 public:
  Bridge(PermissionSet permissions, CommandTable commands)
      : permissions_(std::move(permissions)), commands_(std::move(commands)) {}

  void registerPlugin(const std::string& name, PluginHandler handler) {
    plugins_[name] = std::move(handler);
  }

  // Answers every call through the responder, exactly once.
  void call(const CallOrigin& caller, const std::string& command, const nlohmann::json& args,
            const ResponderPtr& responder) const;

 private:
  PermissionSet permissions_;
  CommandTable commands_;
  std::map<std::string, PluginHandler> plugins_;
};

}  // namespace tw
