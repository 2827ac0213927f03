#pragma once
// The page's calls to the host: the shape of the message, the caller and permission checks, then
// the plug-in or the application command that the call names.
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "host/call_bytes.hpp"
#include "host/commands.hpp"
#include "host/permissions.hpp"
#include "host/responder.hpp"

namespace tw {

// One plug-in: answers its commands (the part after "plugin:<name>|"), given the writer of the
// call's bytes when its caller writes them itself.
using PluginHandler = std::function<void(const std::string& command, nlohmann::json args,
                                         ResponderPtr, std::optional<BytesWriter>)>;

// Where a message came from: the window and the address of the page it shows.
struct MessageSource {
  std::string window;
  std::string origin;
};

class Bridge {
 public:
  Bridge(PermissionSet permissions, CommandTable commands, std::string token = {})
      : permissions_(std::move(permissions)),
        commands_(std::move(commands)),
        token_(std::move(token)) {}

  void registerPlugin(const std::string& name, PluginHandler handler) {
    plugins_[name] = std::move(handler);
  }
  // An application command of the window's own, checked as any other call.
  void registerCommand(const std::string& name, CommandHandler handler) {
    commands_.add(name, std::move(handler));
  }

  // A message {token, command, args} from a page: every field is checked for its type, and
  // only a message with this run's token counts as the top frame's. The writer of the call's
  // bytes (the page's extension) goes to the plug-in, which hands it a file only once the call
  // has passed every check. Every failure is answered through the responder; nothing is thrown
  // to the caller.
  void receive(const MessageSource& source, nlohmann::json message, const ResponderPtr& responder,
               std::optional<BytesWriter> writer = std::nullopt) const noexcept;

  // Answers every call through the responder, exactly once.
  void call(const CallOrigin& caller, const std::string& command, nlohmann::json args,
            const ResponderPtr& responder, std::optional<BytesWriter> writer = std::nullopt) const;

 private:
  void checkAndCall(const MessageSource& source, nlohmann::json message,
                    const ResponderPtr& responder, std::optional<BytesWriter> writer) const;

  PermissionSet permissions_;
  CommandTable commands_;
  std::string token_;  // known only to the bridge script of the top frame
  std::map<std::string, PluginHandler> plugins_;
};

}  // namespace tw
