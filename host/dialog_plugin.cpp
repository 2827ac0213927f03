#include "host/dialog_plugin.hpp"

namespace tw {

PluginHandler dialogPlugin(AskYesNo ask) {
  return [ask = std::move(ask)](const std::string& command, const nlohmann::json& args,
                                ResponderPtr responder) {
    if (command != "message")
      return responder->reject("command plugin:dialog|" + command + " not found");
    auto text = [&](const char* key) {
      auto value = args.is_object() ? args.find(key) : args.end();
      return value != args.end() && value->is_string() ? value->get<std::string>() : std::string();
    };
    if (!args.is_object() || !args.contains("message") || !args["message"].is_string()) {
      return responder->reject("invalid args `message` for command `message`: expected a text");
    }
    if (text("buttons") != "YesNo")
      return responder->reject("the message box offers only the buttons YesNo");
    ask(MessageRequest{text("message"), text("title"), text("kind")},
        [responder](bool yes) { responder->resolve(yes ? "Yes" : "No"); });
  };
}

}  // namespace tw
