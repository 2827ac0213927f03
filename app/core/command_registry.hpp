#pragma once
// Named commands behind the one JSON entry point of the core.
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "app/core/json.hpp"

namespace tw {

enum class Effect { reads, writes };

class CommandRegistry {
 public:
  using Handler = std::function<Json(const Json& args)>;

  // A command that writes makes its successful result carry "changed": true, which starts a save.
  void add(std::string name, Effect effect, Handler handler);

  // Runs a command and returns {"ok": value, "changed": bool} or {"error": message}.
  // Never throws: every failure becomes the error's message.
  Json call(std::string_view name, std::string_view argsJson) const noexcept;

 private:
  struct Command {
    Effect effect;
    Handler handler;
  };
  std::map<std::string, Command, std::less<>> commands_;
};

// The registry with every subsystem's commands.
const CommandRegistry& commands();

}  // namespace tw
