#include "app/core/unicode_case.hpp"

#include <cstdint>
#include <functional>

namespace tw {

namespace {

// Each code point of `utf8`; a byte that starts no valid sequence is passed on as it is.
void forEachCodePoint(std::string_view utf8,
                      const std::function<void(char32_t, std::string_view)>& visit) {
  for (std::size_t i = 0; i < utf8.size();) {
    auto byte = static_cast<unsigned char>(utf8[i]);
    std::size_t length = byte < 0x80           ? 1
                         : (byte >> 5) == 0x6  ? 2
                         : (byte >> 4) == 0xE  ? 3
                         : (byte >> 3) == 0x1E ? 4
                                               : 0;
    char32_t point = length == 1   ? byte
                     : length == 2 ? byte & 0x1F
                     : length == 3 ? byte & 0x0F
                                   : byte & 0x07;
    bool valid = length > 0 && i + length <= utf8.size();
    for (std::size_t k = 1; valid && k < length; ++k) {
      auto next = static_cast<unsigned char>(utf8[i + k]);
      valid = (next >> 6) == 0x2;
      point = (point << 6) | (next & 0x3F);
    }
    if (!valid) {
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

// The capital of a lower-case letter of the Latin, Greek and Cyrillic blocks, else the letter.
char32_t upperOf(char32_t c) {
  if (c >= 'a' && c <= 'z') return c - 0x20;
  if (c == 0xB5) return 0x39C;                                 // micro sign
  if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 0x20;  // à … þ
  if (c == 0xFF) return 0x178;                                 // ÿ
  if (c == 0x131) return 'I';                                  // dotless i
  if (c == 0x17F) return 'S';                                  // long s
  // Latin Extended-A: pairs of capital and small, the small one odd, but for the two runs
  // where it is even.
  if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return c % 2 ? c - 1 : c;
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return c % 2 ? c : c - 1;
  if (c == 0x3C2) return 0x3A3;                                        // final sigma
  if (c >= 0x3B1 && c <= 0x3CB) return c - 0x20;                       // α … ϋ
  if (c >= 0x3AC && c <= 0x3AF) return c == 0x3AC ? 0x386 : c - 0x25;  // ά έ ή ί
  if (c >= 0x430 && c <= 0x44F) return c - 0x20;                       // а … я
  if (c >= 0x450 && c <= 0x45F) return c - 0x50;                       // ѐ … џ
  return c;
}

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
    if (point == 0xDF) {  // ß has no single capital
      out += "SS";
    } else if (char32_t upper = upperOf(point); upper != point) {
      appendUtf8(out, upper);
    } else {
      out += bytes;
    }
  });
  return out;
}

std::string withoutUnicodeBlanks(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  forEachCodePoint(utf8, [&](char32_t point, std::string_view bytes) {
    if (!isBlank(point)) out += bytes;
  });
  return out;
}

}  // namespace tw
