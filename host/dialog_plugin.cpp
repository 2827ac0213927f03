/*
 * Answers one command, message, by checking its arguments, showing the box through ask and
 * resolving with the pressed button's label.
 */
#include "host/dialog_plugin.hpp"

#include "host/call_args.hpp"

namespace tw {

PluginHandler dialogPlugin(AskYesNo ask) {
  return [ask = std::move(ask)](const std::string& command, const nlohmann::json& args,
                                ResponderPtr responder, std::optional<BytesWriter>) {
    if (command != "message")
      return responder->reject("command plugin:dialog|" + command + " not found");
    // An absent argument reads as empty text, so a call without buttons is refused below.
    auto text = [&](const char* key) {
      const auto* value = optionalArg(args, key, ArgType::kText, command);
      return value ? value->get<std::string>() : std::string();
    };
    MessageRequest request{requiredArg(args, "message", ArgType::kText, command), text("title"),
                           text("kind")};
    if (text("buttons") != "YesNo")
      return responder->reject("the message box offers only the buttons YesNo");
    // The callback shares ownership of the responder, so the answer may come after this handler
    // has returned.
    ask(request, [responder](bool yes) { responder->resolve(yes ? "Yes" : "No"); });
  };
}

}  // namespace tw
