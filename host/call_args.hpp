#pragma once
// Reading the arguments of a page call: a field that is missing or of another type is refused
// with its name, before anything is done.
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string_view>

namespace tw {

struct CallArgsError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

enum class ArgType { kText, kBytes };

// The field's value; throws CallArgsError when it is missing or not of the type.
const nlohmann::json& requiredArg(const nlohmann::json& args, std::string_view name, ArgType type,
                                  std::string_view command);

// The field's value, or nullptr when it is missing; throws CallArgsError when it is present with
// another type.
const nlohmann::json* optionalArg(const nlohmann::json& args, std::string_view name, ArgType type,
                                  std::string_view command);

}  // namespace tw
