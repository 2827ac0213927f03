#pragma once
// Upper-casing and blanks of UTF-8 text by Unicode's rules, as the page's JavaScript does it:
// every cased letter of the Unicode Character Database, its table generated at build time
// ("zoë" is "ZOË", "ß" is "SS", "ṛ" is "Ṛ"; Devanagari and other scripts without case stay as
// they are).
#include <string>
#include <string_view>

namespace tw {

std::string unicodeUpper(std::string_view utf8);

// The text without its blanks: every Unicode space (a no-break space too) and line break.
std::string withoutUnicodeBlanks(std::string_view utf8);

}  // namespace tw
