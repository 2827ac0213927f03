#pragma once
// JSON text as the page's JSON.stringify(value, null, 2) writes it, for files the core produces.
#include <string>

#include "app/core/json.hpp"

namespace tw {

// Members and elements each on their own line, two blanks per level, one blank after a colon,
// an empty list or object as [] or {}, keys in their order, numbers in shortest round-trip form
// (18, 2345.5), no line end after the last bracket.
std::string indentedJsonText(const Json& value);

}  // namespace tw
