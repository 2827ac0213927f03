#include "app/core/text.hpp"

#include <cstdint>
#include <cstring>

namespace tw {

namespace {

// The UTF-8 forms of the code points trim removes beyond ASCII: no-break space, the other space
// separators, the line and paragraph separators and the byte-order mark.
constexpr std::string_view kWideBlanks[] = {"\u00A0", "\u1680", "\u2000", "\u2001", "\u2002",
                                            "\u2003", "\u2004", "\u2005", "\u2006", "\u2007",
                                            "\u2008", "\u2009", "\u200A", "\u2028", "\u2029",
                                            "\u202F", "\u205F", "\u3000", "\uFEFF"};

bool isAsciiBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The length of the blank the text begins with (0 when it begins otherwise).
std::size_t leadingBlank(std::string_view text) {
  if (text.empty()) return 0;
  if (isAsciiBlank(text.front())) return 1;
  for (std::string_view blank : kWideBlanks)
    if (text.starts_with(blank)) return blank.size();
  return 0;
}

std::size_t trailingBlank(std::string_view text) {
  if (text.empty()) return 0;
  if (isAsciiBlank(text.back())) return 1;
  for (std::string_view blank : kWideBlanks)
    if (text.ends_with(blank)) return blank.size();
  return 0;
}

}  // namespace

std::string trimmed(std::string_view text) {
  while (std::size_t length = leadingBlank(text)) text.remove_prefix(length);
  while (std::size_t length = trailingBlank(text)) text.remove_suffix(length);
  return std::string(text);
}

bool isUtf8(std::string_view text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t size = text.size();
  std::size_t i = 0;
  while (i < size) {
    unsigned char lead = bytes[i];
    if (lead < 0x80) {
      ++i;
      // Plain ASCII, most of any text here, eight bytes at a time.
      for (std::uint64_t word; size - i >= sizeof word; i += sizeof word) {
        std::memcpy(&word, bytes + i, sizeof word);
        if (word & 0x8080808080808080ULL) break;
      }
      continue;
    }
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (size - i < length || bytes[i + 1] < low || bytes[i + 1] > high) return false;
    for (std::size_t k = 2; k < length; ++k)
      if ((bytes[i + k] & 0xC0) != 0x80) return false;
    i += length;
  }
  return true;
}

}  // namespace tw
