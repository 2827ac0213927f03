#include "app/core/json_reader.hpp"

#include <cstdint>
#include <optional>
#include <string>

#include "app/core/text.hpp"

namespace tw {

namespace {

// Reads the common shapes or gives up; it never refuses a text itself, so every verdict on
// a text it does not take (and every value type) stays the library's.
class QuickReader {
 public:
  explicit QuickReader(std::string_view text) : at_(text.data()), end_(text.data() + text.size()) {}

  std::optional<Json> read() {
    Json value;
    if (!readValue(value, 0)) return std::nullopt;
    skipSpace();
    if (at_ != end_) return std::nullopt;
    return value;
  }

 private:
  // Deeper nesting goes to the library, which needs no stack for it.
  static constexpr int kMaxDepth = 32;
  // Up to 18 digits always fit the library's 64-bit integers.
  static constexpr int kMaxDigits = 18;

  bool atEnd() const { return at_ == end_; }
  bool next(char c) const { return at_ != end_ && *at_ == c; }

  void skipSpace() {
    while (at_ != end_ && (*at_ == ' ' || *at_ == '\t' || *at_ == '\n' || *at_ == '\r')) ++at_;
  }

  bool readValue(Json& out, int depth) {
    skipSpace();
    if (atEnd()) return false;
    switch (*at_) {
      case '{':
        return readObject(out, depth + 1);
      case '[':
        return readList(out, depth + 1);
      case '"': {
        std::string text;
        if (!readString(text)) return false;
        out = std::move(text);
        return true;
      }
      case 't':
        return readWord("true", out, true);
      case 'f':
        return readWord("false", out, false);
      case 'n':
        return readWord("null", out, nullptr);
      default:
        return readWholeNumber(out);
    }
  }

  template <typename T>
  bool readWord(std::string_view word, Json& out, T value) {
    if (static_cast<std::size_t>(end_ - at_) < word.size() ||
        std::string_view(at_, word.size()) != word)
      return false;
    at_ += word.size();
    out = value;
    return true;
  }

  bool readObject(Json& out, int depth) {
    if (depth > kMaxDepth) return false;
    ++at_;
    out = Json::object();
    skipSpace();
    if (next('}')) {
      ++at_;
      return true;
    }
    std::string key;
    for (;;) {
      skipSpace();
      if (!next('"') || !readString(key)) return false;
      skipSpace();
      if (!next(':')) return false;
      ++at_;
      // A repeated name keeps its first place and takes the last value, as the library reads.
      if (!readValue(out[key], depth)) return false;
      skipSpace();
      if (next(',')) {
        ++at_;
      } else if (next('}')) {
        ++at_;
        return true;
      } else {
        return false;
      }
    }
  }

  bool readList(Json& out, int depth) {
    if (depth > kMaxDepth) return false;
    ++at_;
    out = Json::array();
    skipSpace();
    if (next(']')) {
      ++at_;
      return true;
    }
    for (;;) {
      Json item;
      if (!readValue(item, depth)) return false;
      out.push_back(std::move(item));
      skipSpace();
      if (next(',')) {
        ++at_;
      } else if (next(']')) {
        ++at_;
        return true;
      } else {
        return false;
      }
    }
  }

  // Text with the short escapes; \u escapes, control characters and invalid UTF-8 go to the
  // library (which refuses the last two).
  bool readString(std::string& out) {
    ++at_;
    out.clear();
    const char* run = at_;
    bool ascii = true;
    while (at_ != end_) {
      auto c = static_cast<unsigned char>(*at_);
      if (c == '"') {
        out.append(run, static_cast<std::size_t>(at_ - run));
        ++at_;
        return ascii || isUtf8(out);
      }
      if (c < 0x20) return false;
      if (c >= 0x80) ascii = false;
      if (c != '\\') {
        ++at_;
        continue;
      }
      out.append(run, static_cast<std::size_t>(at_ - run));
      if (++at_ == end_) return false;
      switch (*at_) {
        case '"':
          out += '"';
          break;
        case '\\':
          out += '\\';
          break;
        case '/':
          out += '/';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        default:
          return false;
      }
      run = ++at_;
    }
    return false;
  }

  // A whole number as the library keeps it: unsigned when positive, signed when negative
  // (-0 is a signed 0). Fractions and exponents go to the library.
  bool readWholeNumber(Json& out) {
    bool negative = next('-');
    if (negative) ++at_;
    const char* digits = at_;
    std::uint64_t value = 0;
    while (at_ != end_ && *at_ >= '0' && *at_ <= '9') value = value * 10 + (*at_++ - '0');
    auto count = at_ - digits;
    if (count == 0 || count > kMaxDigits || (count > 1 && *digits == '0')) return false;
    if (next('.') || next('e') || next('E')) return false;
    if (negative)
      out = -static_cast<std::int64_t>(value);
    else
      out = value;
    return true;
  }

  const char* at_;
  const char* end_;
};

}  // namespace

Json parseJson(std::string_view text) {
  if (auto quick = QuickReader(text).read()) return std::move(*quick);
  return Json::parse(text, nullptr, false);
}

}  // namespace tw
