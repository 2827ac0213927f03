#include "host/bridge.hpp"

namespace tw {

void Bridge::call(const CallOrigin& caller, const std::string& command, const nlohmann::json& args,
                  const ResponderPtr& responder) const {
  if (auto refusal = permissions_.refuseCaller(caller)) return responder->reject(*refusal);

  static constexpr std::string_view kPluginPrefix = "plugin:";
  if (command.starts_with(kPluginPrefix)) {
    if (auto refusal = permissions_.refuseCommand(command)) return responder->reject(*refusal);
    auto bar = command.find('|');
    auto plugin =
        bar == std::string::npos
            ? plugins_.end()
            : plugins_.find(command.substr(kPluginPrefix.size(), bar - kPluginPrefix.size()));
    if (plugin == plugins_.end()) return responder->reject("command " + command + " not found");
    return plugin->second(command.substr(bar + 1), args, responder);
  }

  if (!commands_.invokeHandler(command, args, responder))
    responder->reject("command " + command + " not found");
}

}  // namespace tw
