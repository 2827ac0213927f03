#include "app/core/json_writer.hpp"

#include <array>
#include <charconv>
#include <cmath>

#include "app/core/text.hpp"

namespace tw {

void appendJsonString(std::string& out, std::string_view text) {
  // Invalid text is rare: the document's own dump replaces it exactly as before.
  if (!isUtf8(text)) {
    appendJson(out, Json(std::string(text)));
    return;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  // No reserve of the exact size here: the wasm build's library then grows the text by that
  // much each time, copying all of it, where appending grows it geometrically.
  out += '"';
  std::size_t plain = 0;  // start of the run not yet copied
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x20 && byte != '"' && byte != '\\') continue;
    out.append(text, plain, i - plain);
    plain = i + 1;
    switch (byte) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        out += "\\u00";
        out += kHex[byte >> 4];
        out += kHex[byte & 0xF];
    }
  }
  out.append(text, plain);
  out += '"';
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
