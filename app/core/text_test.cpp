#include "app/core/text.hpp"

#include <gtest/gtest.h>

namespace tw {
namespace {

TEST(Trimmed, RemovesEveryUnicodeBlankAtBothEnds) {
  struct Case {
    const char* text;
    const char* result;
  } cases[] = {
      {"", ""},
      {" \t\r\n\v\f", ""},
      {"  9876500001\r", "9876500001"},
      {"\u00A09876500001\u00A0", "9876500001"},  // a spreadsheet's padded cell
      {"\uFEFFname", "name"},                    // a byte-order mark
      {"\u3000\u2003\u2028code\u2029\u202F\u205F\u1680", "code"},
      {"\u2000\u200A", ""},
      {"a\u00A0b", "a\u00A0b"},            // inner blanks stay
      {"\u200Bx\u200B", "\u200Bx\u200B"},  // a zero-width space is not a blank
      {"caf\u00E9 ", "caf\u00E9"},
      {"\xA0x\xC2", "\xA0x\xC2"},  // stray bytes are not blanks
  };
  for (const auto& c : cases) EXPECT_EQ(trimmed(c.text), c.result) << c.text;
}

// Each form at every place in a text, so that a long run of ASCII before it is stepped over
// and the form still read.
TEST(IsUtf8, FindsEveryBadFormWhereverItStands) {
  struct Case {
    const char* form;
    bool valid;
  } cases[] = {
      {"\u00E9", true},
      {"\u20B9", true},
      {"\U0001F600", true},
      {"\xC3\x28", false},
      {"\xE2\x82", false},
      {"\xF0\x9F\x98", false},
      {"\xC0\xAF", false},          // overlong
      {"\xED\xA0\x80", false},      // a surrogate
      {"\xF4\x90\x80\x80", false},  // beyond U+10FFFF
      {"\x80", false},              // a lone continuation
  };
  for (const auto& c : cases) {
    for (std::size_t before = 0; before <= 17; ++before) {
      std::string text = std::string(before, 'a') + c.form + std::string(9, 'z');
      EXPECT_EQ(isUtf8(text), c.valid) << before << " " << c.form;
      EXPECT_EQ(isUtf8(text.substr(0, before + std::string_view(c.form).size())), c.valid);
    }
  }
  EXPECT_TRUE(isUtf8(std::string(40, 'x')));
}

}  // namespace
}  // namespace tw
