#pragma once
// Reading a command's arguments into a struct, with one refusal of ours for anything missing
// or of the wrong kind. A command's argument struct gets a `from_json` built from `field`:
//
//   struct SetSettingArgs { std::string key; JsText value; };
//   inline void from_json(const Json& json, SetSettingArgs& args) {
//     field(json, "key", args.key);
//     field(json, "value", args.value);
//   }
#include <cmath>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "app/core/json.hpp"

namespace tw {

// What is wrong with the arguments ("value is missing"); the registry names the command.
class ArgumentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A command without arguments.
struct NoArgs {};
inline void from_json(const Json&, NoArgs&) {}

// A value the page sends as text, number, boolean or null, taken as JavaScript turns it into
// text (null is empty).
struct JsText {
  std::string text;
};
void from_json(const Json& json, JsText& value);

namespace detail {

template <typename T>
struct IsVector : std::false_type {};
template <typename T>
struct IsVector<std::vector<T>> : std::true_type {};

template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};

// Reads one present, non-null value into `out`; `path` names it in a refusal.
template <typename T>
void readValue(const Json& value, std::string_view path, T& out) {
  auto refuse = [&](std::string_view kind) {
    throw ArgumentError(std::string(path) + " must be " + std::string(kind));
  };
  if constexpr (std::is_same_v<T, Json>) {
    out = value;
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!value.is_string()) refuse("text");
    out = value.get<std::string>();
  } else if constexpr (std::is_same_v<T, bool>) {
    if (!value.is_boolean()) refuse("true or false");
    out = value.get<bool>();
  } else if constexpr (std::is_integral_v<T>) {
    if (value.is_number_integer()) {
      out = static_cast<T>(value.get<std::int64_t>());
    } else {
      // JavaScript has one number type: 3.0 is a whole number, 3.5 and 1e300 are not.
      double number = value.is_number_float() ? value.get<double>() : 0.5;
      if (std::trunc(number) != number || std::fabs(number) > 9007199254740992.0)
        refuse("a whole number");
      out = static_cast<T>(number);
    }
  } else if constexpr (std::is_floating_point_v<T>) {
    if (!value.is_number()) refuse("a number");
    out = value.get<T>();
  } else if constexpr (std::is_same_v<T, JsText>) {
    if (value.is_object() || value.is_array()) refuse("text, a number or true or false");
    value.get_to(out);
  } else if constexpr (IsVector<T>::value) {
    if (!value.is_array()) refuse("a list");
    out.clear();
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
      typename T::value_type item{};
      std::string itemPath = std::string(path) + "[" + std::to_string(i) + "]";
      if (value[i].is_null()) throw ArgumentError(itemPath + " is missing");
      readValue(value[i], itemPath, item);
      out.push_back(std::move(item));
    }
  } else {
    // A nested struct: its own fields name themselves below this one.
    if (!value.is_object()) refuse("an object");
    try {
      value.get_to(out);
    } catch (const ArgumentError& inner) {
      throw ArgumentError(std::string(path) + "." + inner.what());
    }
  }
}

}  // namespace detail

// A required argument: missing or null is refused.
template <typename T>
void field(const Json& json, std::string_view name, T& out) {
  auto found = json.find(name);
  if (found == json.end() || found->is_null())
    throw ArgumentError(std::string(name) + " is missing");
  detail::readValue(*found, name, out);
}

// An optional argument: missing or null leaves `out` as it is (its default, or no value).
template <typename T>
void optionalField(const Json& json, std::string_view name, T& out) {
  auto found = json.find(name);
  if (found == json.end() || found->is_null()) return;
  if constexpr (detail::IsOptional<T>::value) {
    typename T::value_type value{};
    detail::readValue(*found, name, value);
    out = std::move(value);
  } else {
    detail::readValue(*found, name, out);
  }
}

// Text as JavaScript writes the value (see JsText): required, or optional (missing or null
// leaves `out` as it is).
void textField(const Json& json, std::string_view name, std::string& out);
void optionalTextField(const Json& json, std::string_view name, std::string& out);
void optionalTextField(const Json& json, std::string_view name, std::optional<std::string>& out);

// A record of column values: an object whose values are text, numbers, true or false or null.
struct ColumnValues {
  Json values = Json::object();
};
void from_json(const Json& json, ColumnValues& record);

// The arguments of the many commands that take one row id.
struct IdArgs {
  long long id = 0;
};
void from_json(const Json& json, IdArgs& args);

// One row id and the fields to write.
struct UpdateRowArgs {
  long long id = 0;
  ColumnValues fields;
};
void from_json(const Json& json, UpdateRowArgs& args);

// A span of local days, "YYYY-MM-DD" to "YYYY-MM-DD".
struct PeriodArgs {
  std::string start, end;
};
void from_json(const Json& json, PeriodArgs& args);

// One local day, "YYYY-MM-DD".
struct DateArgs {
  std::string date;
};
void from_json(const Json& json, DateArgs& args);

// A text (a search, a scanned code); missing is empty.
struct TextArgs {
  JsText text;
};
void from_json(const Json& json, TextArgs& args);

}  // namespace tw
