#pragma once
// Reading the JSON text of a command's arguments into a document.
#include <string_view>

#include "app/core/json.hpp"

namespace tw {

// The document of `text`, exactly as Json::parse(text, nullptr, false) reads it (a discarded
// value when it is not JSON). The shapes the page sends (objects, lists, text with the short
// escapes, whole numbers, true, false, null) are read by a quick reader of ours; anything
// else, an error included, is left to the JSON library, whose character-by-character reading
// would otherwise dominate a small call.
Json parseJson(std::string_view text);

}  // namespace tw
