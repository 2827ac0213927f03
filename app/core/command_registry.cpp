#include "app/core/command_registry.hpp"

#include <exception>
#include <stdexcept>

namespace tw {

void CommandRegistry::add(std::string name, Effect effect, Handler handler) {
  auto [it, inserted] = commands_.emplace(std::move(name), Command{effect, std::move(handler)});
  if (!inserted) throw std::logic_error("command registered twice: " + it->first);
}

Json CommandRegistry::call(std::string_view name, std::string_view argsJson) const noexcept {
  try {
    auto found = commands_.find(name);
    if (found == commands_.end()) return Json{{"error", "Unknown command: " + std::string(name)}};
    Json args = argsJson.empty() ? Json::object() : Json::parse(argsJson);
    if (args.is_null()) args = Json::object();
    Json value = found->second.handler(args);
    return Json{{"ok", std::move(value)}, {"changed", found->second.effect == Effect::writes}};
  } catch (const std::exception& error) {
    return Json{{"error", error.what()}};
  } catch (...) {
    return Json{{"error", "Unknown error"}};
  }
}

}  // namespace tw
