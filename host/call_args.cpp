#include "host/call_args.hpp"

namespace tw {
namespace {

bool hasType(const nlohmann::json& value, ArgType type) {
  switch (type) {
    case ArgType::kText:
      return value.is_string();
    case ArgType::kNumber:
      return value.is_number();
    case ArgType::kObject:
      return value.is_object();
    case ArgType::kBytes:
      return value.is_binary();
  }
  return false;
}

[[noreturn]] void refuse(std::string_view name, ArgType type, std::string_view command) {
  static constexpr std::string_view kExpected[] = {"a text", "a number", "an object",
                                                   "the bytes as the request body"};
  throw CallArgsError("invalid args `" + std::string(name) + "` for command `" +
                      std::string(command) + "`: expected " +
                      std::string(kExpected[static_cast<int>(type)]));
}

}  // namespace

const nlohmann::json* optionalArg(const nlohmann::json& args, std::string_view name, ArgType type,
                                  std::string_view command) {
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
