#pragma once
// Small text helpers shared by the modules.
#include <string>
#include <string_view>

namespace tw {

// The text without leading and trailing white space: every Unicode blank and line break, and
// the byte-order mark, as JavaScript's trim removes them.
std::string trimmed(std::string_view text);

// Whether the text is well-formed UTF-8: no overlong forms, surrogates, or code points past
// U+10FFFF.
bool isUtf8(std::string_view text);

}  // namespace tw
