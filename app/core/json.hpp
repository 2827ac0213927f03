#pragma once
// Records cross the boundary as JSON objects whose keys keep the order of the result columns.
#include <nlohmann/json.hpp>

namespace tw {
using Json = nlohmann::ordered_json;
}  // namespace tw
