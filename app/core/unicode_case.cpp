/*
 * Upper-cases UTF-8 text and strips its blanks, one code point at a time. forEachCodePoint decodes
 * the text and hands each visitor the number together with its original bytes, so whatever a
 * visitor leaves alone is copied byte for byte. Capitals come from two tables in the included file
 * and are encoded again by appendUtf8.
 */
#include "app/core/unicode_case.hpp"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>

namespace tw {

namespace {

// Each code point of `utf8`; a byte that starts no valid sequence is passed on as it is.
void forEachCodePoint(std::string_view utf8,
                      const std::function<void(char32_t, std::string_view)>& visit) {
  for (std::size_t i = 0; i < utf8.size();) {
    auto byte = static_cast<unsigned char>(utf8[i]);
    // The high bits of the first byte give the length; 0 marks a continuation byte or another byte
    // that can't begin a sequence.
    std::size_t length = byte < 0x80           ? 1
                         : (byte >> 5) == 0x6  ? 2
                         : (byte >> 4) == 0xE  ? 3
                         : (byte >> 3) == 0x1E ? 4
                                               : 0;
    char32_t point = length == 1   ? byte
                     : length == 2 ? byte & 0x1F
                     : length == 3 ? byte & 0x0F
                                   : byte & 0x07;
    // The length is checked against the end before the loop reads further bytes, so a sequence cut
    // short counts as invalid.
    bool valid = length > 0 && i + length <= utf8.size();
    for (std::size_t k = 1; valid && k < length; ++k) {
      auto next = static_cast<unsigned char>(utf8[i + k]);
      valid = (next >> 6) == 0x2;
      // Each further byte adds six bits: C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9.
      point = (point << 6) | (next & 0x3F);
    }
    if (!valid) {
      // The number passed lies beyond all Unicode code points. Only one byte is skipped, so a
      // valid sequence right after it is still found.
      visit(0xFFFFFFFF, utf8.substr(i, 1));
      ++i;
      continue;
    }
    visit(point, utf8.substr(i, length));
    i += length;
  }
}

void appendUtf8(std::string& out, char32_t point) {
  if (point < 0x80) {
    out += static_cast<char>(point);
  } else if (point < 0x800) {
    out += static_cast<char>(0xC0 | (point >> 6));
    out += static_cast<char>(0x80 | (point & 0x3F));
  } else if (point < 0x10000) {
    out += static_cast<char>(0xE0 | (point >> 12));
    out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (point & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (point >> 18));
    out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (point & 0x3F));
  }
}

struct UpperMapping {
  char32_t from;
  char32_t to[3];  // 0 past the last letter
};

#include "unicode_upper_table.inc"

// The capital of `c`, one to three letters (0 past the last), or nullptr when it has none.
const char32_t* upperOf(char32_t c) {
  // The special rows are searched first and win over a simple row for the same letter.
  for (const UpperMapping& row : kSpecialUpper)
    if (row.from == c) return row.to;
  const auto* end = std::end(kSimpleUpper);
  // The binary search needs kSimpleUpper sorted by ascending `from`.
  const auto* row = std::lower_bound(std::begin(kSimpleUpper), end, c,
                                     [](const UpperMapping& m, char32_t p) { return m.from < p; });
  return row != end && row->from == c ? row->to : nullptr;
}

// Unlike the blanks of trimmed, these include U+0085.
bool isBlank(char32_t c) {
  return (c >= 0x9 && c <= 0xD) || c == ' ' || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000 || c == 0xFEFF;
}

}  // namespace

std::string unicodeUpper(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  forEachCodePoint(utf8, [&](char32_t point, std::string_view bytes) {
    const char32_t* upper = upperOf(point);
    if (!upper) {
      out += bytes;
      return;
    }
    // A capital of three letters fills the array and leaves no closing 0, hence the limit on k.
    for (int k = 0; k < 3 && upper[k]; ++k) appendUtf8(out, upper[k]);
  });
  return out;
}

std::string withoutUnicodeBlanks(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  // Blanks go wherever they stand, inside the text too, and invalid bytes are kept.
  forEachCodePoint(utf8, [&](char32_t point, std::string_view bytes) {
    if (!isBlank(point)) out += bytes;
  });
  return out;
}

}  // namespace tw
