#pragma once
// Named commands behind the one JSON entry point of the core.
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/core/command_args.hpp"
#include "app/core/json.hpp"
#include "app/core/json_writer.hpp"

namespace tw {

// A command's value already written as JSON text (see json_writer.hpp), answered as it is:
// for values, such as query rows, that are cheaper written straight from their source.
struct JsonText {
  std::string text;
};

class CommandRegistry {
 public:
  // Writes the JSON text of the command's value into `json`, which is empty.
  using Handler = std::function<void(const Json& args, std::string& json)>;

  // A command whose arguments are read into `Args` (see command_args.hpp); `run` takes them
  // and returns a value convertible to JSON, a JsonText, or nothing.
  template <typename Args, typename Run>
  void add(std::string name, Run run) {
    addHandler(std::move(name), [run = std::move(run)](const Json& args, std::string& json) {
      Args read = args.get<Args>();
      using Result = std::invoke_result_t<Run, const Args&>;
      if constexpr (std::is_void_v<Result>) {
        run(read);
        json += "null";
      } else if constexpr (std::is_same_v<Result, JsonText>) {
        json = run(read).text;
      } else if constexpr (std::is_same_v<Result, std::string>) {
        // A text, such as a whole return's file, escaped as it stands: no copy into a document.
        appendJsonString(json, run(read));
      } else {
        appendJson(json, Json(run(read)));
      }
    });
  }

  // A command without arguments.
  template <typename Run>
  void add(std::string name, Run run) {
    add<NoArgs>(std::move(name), [run = std::move(run)](const NoArgs&) { return run(); });
  }

  // How a command ended: whether it was refused, and whether data was committed (see
  // data_changes.hpp), also by a command refused after a committed write, so that write is
  // saved too.
  struct Status {
    bool refused = false;
    bool committed = false;
  };

  // Runs a command and writes the JSON text of its value, or of its refusal's message, into
  // `json` (replacing what was there). Never throws: every failure becomes the refusal's
  // message.
  Status run(std::string_view name, std::string_view argsJson, std::string& json) const noexcept;

  std::vector<std::string> names() const;

 private:
  void addHandler(std::string name, Handler handler);
  // Looked up on every call: hashed, with no copy of the name.
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const noexcept {
      return std::hash<std::string_view>{}(name);
    }
  };
  std::unordered_map<std::string, Handler, NameHash, std::equal_to<>> commands_;
};

// The registry with every subsystem's commands (registered by the composition root).
const CommandRegistry& commands();

}  // namespace tw
