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

}  // namespace
}  // namespace tw
