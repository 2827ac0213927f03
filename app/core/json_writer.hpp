#pragma once
// JSON text written straight from values, for answers built without a JSON document. The text
// is the one the boundary's dump of a document gives for the same values (compact, invalid
// UTF-8 replaced by U+FFFD, a non-finite number as null), so the page reads the same answer.
#include <cstdint>
#include <string>
#include <string_view>

#include "app/core/json.hpp"

namespace tw {

void appendJsonString(std::string& out, std::string_view text);
void appendJsonNumber(std::string& out, std::int64_t value);
void appendJsonNumber(std::string& out, double value);
void appendJson(std::string& out, const Json& value);

}  // namespace tw
