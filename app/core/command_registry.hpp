#pragma once
// Named commands behind the one JSON entry point of the core.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "app/core/command_args.hpp"
#include "app/core/json.hpp"

namespace tw {

class CommandRegistry {
 public:
  using Handler = std::function<Json(const Json& args)>;

  // A command whose arguments are read into `Args` (see command_args.hpp); `run` takes them
  // and returns a value convertible to JSON, or nothing.
  template <typename Args, typename Run>
  void add(std::string name, Run run) {
    addHandler(std::move(name), [run = std::move(run)](const Json& json) -> Json {
      Args args = json.get<Args>();
      if constexpr (std::is_void_v<std::invoke_result_t<Run, const Args&>>) {
        run(args);
        return nullptr;
      } else {
        return Json(run(args));
      }
    });
  }

  // A command without arguments.
  template <typename Run>
  void add(std::string name, Run run) {
    add<NoArgs>(std::move(name), [run = std::move(run)](const NoArgs&) { return run(); });
  }

  // Runs a command and returns {"ok": value, "changed": bool} or {"error": message}, where
  // "changed" says whether the command committed data (see data_changes.hpp); an error after a
  // committed write carries "changed": true as well, so that write is saved too.
  // Never throws: every failure becomes the error's message.
  Json call(std::string_view name, std::string_view argsJson) const noexcept;

  std::vector<std::string> names() const;

 private:
  void addHandler(std::string name, Handler handler);
  std::map<std::string, Handler, std::less<>> commands_;
};

// The registry with every subsystem's commands (registered by the composition root).
const CommandRegistry& commands();

}  // namespace tw
