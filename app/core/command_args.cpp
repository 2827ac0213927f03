/*
 * Turns JSON arguments into plain structs. Each struct's reader names its keys to the field
 * templates, which look a key up, refuse a required one that is missing and pass its value on to
 * the reader for that type. The first failure throws ArgumentError and ends the read.
 */
#include "app/core/command_args.hpp"

#include "app/core/numbers.hpp"

namespace tw {

// A number goes through double, as in JavaScript, so an integer beyond 2^53 can lose its last
// digits.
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

void textField(const Json& json, std::string_view name, std::string& out) {
  JsText value;
  field(json, name, value);
  out = std::move(value.text);
}

void optionalTextField(const Json& json, std::string_view name, std::string& out) {
  // The optional tells a missing or null argument, which leaves `out` alone, from an empty text,
  // which overwrites it.
  std::optional<JsText> value;
  optionalField(json, name, value);
  if (value) out = std::move(value->text);
}

void optionalTextField(const Json& json, std::string_view name, std::optional<std::string>& out) {
  std::optional<JsText> value;
  optionalField(json, name, value);
  if (value) out = std::move(value->text);
}

void from_json(const Json& json, ColumnValues& record) {
  // Reached through `field`, a refusal here gains the outer name: {"fields": {"name": []}} gives
  // "fields.name must be text, ...".
  for (const auto& [key, value] : json.items())
    if (value.is_object() || value.is_array())
      throw ArgumentError(key + " must be text, a number, true or false or null");
  record.values = json;
}

void from_json(const Json& json, IdArgs& args) { field(json, "id", args.id); }

void from_json(const Json& json, UpdateRowArgs& args) {
  field(json, "id", args.id);
  field(json, "fields", args.fields);
}

void from_json(const Json& json, PeriodArgs& args) {
  field(json, "start", args.start);
  field(json, "end", args.end);
}

void from_json(const Json& json, DateArgs& args) { field(json, "date", args.date); }

void from_json(const Json& json, TextArgs& args) { optionalField(json, "text", args.text); }

}  // namespace tw
