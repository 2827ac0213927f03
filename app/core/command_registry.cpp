#include "app/core/command_registry.hpp"

#include <exception>
#include <stdexcept>

#include "app/core/data_changes.hpp"

namespace tw {

void CommandRegistry::addHandler(std::string name, Handler handler) {
  auto [it, inserted] = commands_.emplace(std::move(name), std::move(handler));
  if (!inserted) throw std::logic_error("command registered twice: " + it->first);
}

std::vector<std::string> CommandRegistry::names() const {
  std::vector<std::string> out;
  for (const auto& [name, handler] : commands_) out.push_back(name);
  return out;
}

Json CommandRegistry::call(std::string_view name, std::string_view argsJson) const noexcept {
  const std::uint64_t before = dataChangeCount();
  auto failure = [&](std::string message) {
    Json answer{{"error", std::move(message)}};
    if (dataChangeCount() != before) answer["changed"] = true;
    return answer;
  };
  try {
    auto found = commands_.find(name);
    if (found == commands_.end()) return failure("Unknown command: " + std::string(name));
    Json args = Json::object();
    if (!argsJson.empty()) {
      args = Json::parse(argsJson, nullptr, false);
      if (args.is_discarded())
        return failure("Invalid arguments for " + std::string(name) + ": not JSON");
      if (args.is_null()) args = Json::object();
      if (!args.is_object())
        return failure("Invalid arguments for " + std::string(name) + ": not an object");
    }
    Json value;
    try {
      value = found->second(args);
    } catch (const ArgumentError& error) {
      return failure("Invalid arguments for " + std::string(name) + ": " + error.what());
    }
    return Json{{"ok", std::move(value)}, {"changed", dataChangeCount() != before}};
  } catch (const std::exception& error) {
    return failure(error.what());
  } catch (...) {
    return failure("Unknown error");
  }
}

}  // namespace tw
