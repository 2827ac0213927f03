/*
 * Finds a command by its exact name, turns the argument text into a JSON object, runs the handler
 * and reports how it ended. Registration fills the map and `run` only reads it. The change flag
 * compares two readings of the shared change counter, so it is right for refused commands too.
 */
#include "app/core/command_registry.hpp"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "app/core/data_changes.hpp"
#include "app/core/json_reader.hpp"

namespace tw {

void CommandRegistry::addHandler(std::string name, Handler handler) {
  auto [it, inserted] = commands_.emplace(std::move(name), std::move(handler));
  // The first handler stays in place. The name is read from the map's entry because `name` has
  // been moved from.
  if (!inserted) throw std::logic_error("command registered twice: " + it->first);
}

std::vector<std::string> CommandRegistry::names() const {
  std::vector<std::string> out;
  // The map's hash order is unspecified, hence the sort.
  for (const auto& [name, handler] : commands_) out.push_back(name);
  std::sort(out.begin(), out.end());
  return out;
}

CommandRegistry::Status CommandRegistry::run(std::string_view name, std::string_view argsJson,
                                             std::string& json) const noexcept {
  const std::uint64_t before = dataChangeCount();
  auto changed = [&] { return dataChangeCount() != before; };
  auto refuse = [&](std::string_view message) {
    // Drops whatever a handler wrote before it threw.
    json.clear();
    appendJsonString(json, message);
    return Status{true, changed()};
  };
  try {
    auto found = commands_.find(name);
    if (found == commands_.end()) return refuse("Unknown command: " + std::string(name));
    Json args = argsJson.empty() ? Json() : parseJson(argsJson);
    if (args.is_discarded())
      return refuse("Invalid arguments for " + std::string(name) + ": not JSON");
    // Empty text and "null" both arrive here as null and count as no arguments.
    if (args.is_null()) args = Json::object();
    if (!args.is_object())
      return refuse("Invalid arguments for " + std::string(name) + ": not an object");
    json.clear();
    // Caught inside the outer try so that the command's name is put before the message.
    try {
      found->second(args, json);
    } catch (const ArgumentError& error) {
      return refuse("Invalid arguments for " + std::string(name) + ": " + error.what());
    }
    return Status{false, changed()};
  } catch (const std::exception& error) {
    return refuse(error.what());
  } catch (...) {
    return refuse("Unknown error");
  }
}

}  // namespace tw
