#include "app/core/command_args.hpp"

#include "app/core/numbers.hpp"

namespace tw {

void from_json(const Json& json, JsText& value) {
  if (json.is_string())
    value.text = json.get<std::string>();
  else if (json.is_number())
    value.text = jsNumberText(json.get<double>());
  else if (json.is_boolean())
    value.text = json.get<bool>() ? "true" : "false";
  else if (json.is_null())
    value.text.clear();
  else
    throw ArgumentError("a value must be text, a number or true or false");
}

}  // namespace tw
