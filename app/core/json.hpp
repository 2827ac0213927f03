#pragma once
// Records cross the boundary as JSON objects whose keys keep the order of the result columns.
#include <nlohmann/json.hpp>
#include <optional>

namespace tw {
using Json = nlohmann::ordered_json;

// An absent value crosses as null.
template <typename T>
Json orNull(const std::optional<T>& value) {
  return value ? Json(*value) : Json(nullptr);
}
}  // namespace tw
