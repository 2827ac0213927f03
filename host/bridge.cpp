/*
 * Takes a page's message to the handler it names and turns failures into rejections. receive
 * catches the standard exceptions of checkAndCall, which checks the fields' types and works out
 * the caller; call then applies the caller check before it looks at the command. Plug-in commands
 * also pass the permission set, while other names go to the command table.
 */
#include "host/bridge.hpp"

namespace tw {

void Bridge::receive(const MessageSource& source, nlohmann::json message,
                     const ResponderPtr& responder,
                     std::optional<BytesWriter> writer) const noexcept {
  try {
    checkAndCall(source, std::move(message), responder, std::move(writer));
  } catch (const std::exception& error) {
    responder->reject(error.what());  // out of memory for the call, say
  }
}

void Bridge::checkAndCall(const MessageSource& source, nlohmann::json message,
                          const ResponderPtr& responder, std::optional<BytesWriter> writer) const {
  if (!message.is_object()) return responder->reject("a host call is an object");
  auto field = [&](const char* name) -> nlohmann::json* {
    auto found = message.find(name);
    return found == message.end() ? nullptr : &*found;
  };
  const auto* token = field("token");
  const auto* command = field("command");
  auto* args = field("args");
  if (!token || !token->is_string()) return responder->reject("a host call needs its token text");
  if (!command || !command->is_string())
    return responder->reject("a host call needs a command name");
  if (args && !args->is_object()) return responder->reject("the args of a host call are an object");

  // Missing args become an empty object, so a handler can look up fields in either case.
  nlohmann::json callArgs = args ? std::move(*args) : nlohmann::json::object();
  // Without a token of its own the bridge takes no caller for the top frame, even one that sends
  // an empty text.
  CallOrigin caller{source.window, !token_.empty() && *token == token_, source.origin};
  call(caller, command->get<std::string>(), std::move(callArgs), responder, std::move(writer));
}

void Bridge::call(const CallOrigin& caller, const std::string& command, nlohmann::json args,
                  const ResponderPtr& responder, std::optional<BytesWriter> writer) const {
  if (auto refusal = permissions_.refuseCaller(caller)) return responder->reject(*refusal);

  try {
    static constexpr std::string_view kPluginPrefix = "plugin:";
    if (command.starts_with(kPluginPrefix)) {
      if (auto refusal = permissions_.refuseCommand(command)) return responder->reject(*refusal);
      // For plugin:fs|read_file the bar is at 9, so the name is the 2 characters from 7, fs, and
      // the command is read_file; without a bar no plug-in is found.
      auto bar = command.find('|');
      auto plugin =
          bar == std::string::npos
              ? plugins_.end()
              : plugins_.find(command.substr(kPluginPrefix.size(), bar - kPluginPrefix.size()));
      if (plugin == plugins_.end()) return responder->reject("command " + command + " not found");
      return plugin->second(command.substr(bar + 1), std::move(args), responder, std::move(writer));
    }

    // True also covers a command that refused its arguments, so the call is not rejected twice.
    if (!commands_.invokeHandler(command, args, responder))
      responder->reject("command " + command + " not found");
  } catch (const std::exception& error) {
    responder->reject(error.what());  // a handler's refusal of its arguments
  }
}

}  // namespace tw
