/*
 * Reads one field from a call's args and checks its JSON type: optionalArg does the search, and
 * requiredArg adds that the field must be there. A wrong type and a missing required field raise
 * the same error, which names the field and the command.
 */
#include "host/call_args.hpp"

namespace tw {
namespace {

bool hasType(const nlohmann::json& value, ArgType type) {
  return type == ArgType::kText ? value.is_string() : value.is_binary();
}

[[noreturn]] void refuse(std::string_view name, ArgType type, std::string_view command) {
  throw CallArgsError("invalid args `" + std::string(name) + "` for command `" +
                      std::string(command) + "`: expected " +
                      (type == ArgType::kText ? "a text" : "the bytes of a Uint8Array"));
}

}  // namespace

const nlohmann::json* optionalArg(const nlohmann::json& args, std::string_view name, ArgType type,
                                  std::string_view command) {
  // Args that are no object have no fields, so requiredArg refuses them by the field's name.
  if (!args.is_object()) return nullptr;
  auto found = args.find(name);
  if (found == args.end()) return nullptr;
  if (!hasType(*found, type)) refuse(name, type, command);
  return &*found;
}

const nlohmann::json& requiredArg(const nlohmann::json& args, std::string_view name, ArgType type,
                                  std::string_view command) {
  const nlohmann::json* value = optionalArg(args, name, type, command);
  if (!value) refuse(name, type, command);
  return *value;
}

}  // namespace tw
