#include "app/core/json_writer.hpp"

#include <array>
#include <charconv>
#include <cmath>

#include "app/core/text.hpp"

namespace tw {

namespace {

// How many more bytes than one a byte takes in JSON text: a quote, a backslash and the usual
// controls take a backslash before a letter, other controls a \u escape.
std::size_t escapeLength(unsigned char byte) {
  if (byte >= 0x20) return byte == '"' || byte == '\\' ? 1 : 0;
  switch (byte) {
    case '\b':
    case '\f':
    case '\n':
    case '\r':
    case '\t':
      return 1;
    default:
      return 5;
  }
}

}  // namespace

void appendJsonString(std::string& out, std::string_view text) {
  // Invalid text is rare: the document's own dump replaces it exactly as before.
  if (!isUtf8(text)) {
    appendJson(out, Json(std::string(text)));
    return;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  // Sized once and written in place: a return's document has an escape every few characters,
  // and appending each run and escape on its own cost more than the text. (Resized, not
  // reserved: the wasm build's library reserves exactly what is asked each time, copying all of
  // the text, where a resize grows it geometrically.)
  std::size_t length = text.size() + 2;
  for (char c : text) length += escapeLength(static_cast<unsigned char>(c));
  std::size_t start = out.size();
  out.resize(start + length);
  char* to = out.data() + start;
  *to++ = '"';
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    if (escapeLength(byte) == 0) {
      *to++ = c;
      continue;
    }
    *to++ = '\\';
    switch (byte) {
      case '"':
      case '\\':
        *to++ = c;
        break;
      case '\b':
        *to++ = 'b';
        break;
      case '\f':
        *to++ = 'f';
        break;
      case '\n':
        *to++ = 'n';
        break;
      case '\r':
        *to++ = 'r';
        break;
      case '\t':
        *to++ = 't';
        break;
      default:
        for (char part : {'u', '0', '0', kHex[byte >> 4], kHex[byte & 0xF]}) *to++ = part;
    }
  }
  *to = '"';
}

void appendJsonNumber(std::string& out, std::int64_t value) {
  std::array<char, 24> buffer;
  auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value).ptr;
  out.append(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
}

void appendJsonNumber(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  // The shortest digits that read back as the same double, by the JSON library's routine that
  // its dump uses (the wasm build's standard library has no floating-point std::to_chars).
  std::array<char, 64> buffer;
  char* end = nlohmann::detail::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  out.append(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
}

void appendJson(std::string& out, const Json& value) {
  out += value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace tw
