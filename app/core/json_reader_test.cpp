/*
 * Checks parseJson against its promise by reading each sample text twice, with it and with
 * Json::parse, and comparing the results. The library's answer is the expected value, so a new
 * case needs only its text. Refusal is compared first, then sameDocument walks both documents
 * together.
 */
#include "app/core/json_reader.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tw {
namespace {

// Equal values of equal types all the way down (the library's == takes 5 and 5u as one).
::testing::AssertionResult sameDocument(const Json& a, const Json& b) {
  // Equal sizes let the loops below walk both values with one bound. The type checks tell an
  // unsigned 5 from a signed one, a choice the quick reader makes by itself.
  if (a.type() != b.type() || a.is_number_unsigned() != b.is_number_unsigned() ||
      a.is_number_integer() != b.is_number_integer() || a.size() != b.size())
    return ::testing::AssertionFailure() << a.dump() << " is not " << b.dump();
  if (a.is_object()) {
    // Goes by stored order, so a misplaced key fails: for a, b and a second a, both sides must
    // hold a before b.
    auto ia = a.begin();
    for (auto ib = b.begin(); ib != b.end(); ++ia, ++ib) {
      if (ia.key() != ib.key())
        return ::testing::AssertionFailure() << ia.key() << " / " << ib.key();
      if (auto inner = sameDocument(*ia, *ib); !inner) return inner;
    }
  } else if (a.is_array()) {
    for (std::size_t i = 0; i < a.size(); ++i)
      if (auto inner = sameDocument(a[i], b[i]); !inner) return inner;
  } else if (a != b) {
    return ::testing::AssertionFailure() << a.dump() << " is not " << b.dump();
  }
  return ::testing::AssertionSuccess();
}

TEST(JsonReader, ReadsEveryTextAsTheLibraryDoes) {
  // Some samples straddle the quick reader's limits: 999999999999999999 has 18 digits and is read
  // there, while 9223372036854775807 has 19 and goes to the library, as do 40 nested lists against
  // a depth limit of 32.
  const std::string texts[] = {
      // The page's shapes.
      R"({"sql":"SELECT 1","params":[]})",
      R"({"sql":"SELECT ? AS a","params":[7,-3,"x",true,false,null]})",
      R"({"ops":[{"sql":"INSERT","params":[1]},{"sql":"UPDATE"}],"nested":{"a":{"b":[[]]}}})",
      R"({"text":"say \"hi\" \\ \/ \b\f\n\r\t end","empty":"","key with space":{}})",
      "{\"name\":\"Caf\xC3\xA9 \xE0\xA4\xB0 \xF0\x9F\x9B\x92\"}",
      " \t\r\n{ \"a\" : [ 1 , 2 ] , \"b\" : null } \n",
      R"({"a":1,"b":2,"a":{"c":3}})",
      R"({"zero":0,"minusZero":-0,"big":999999999999999999,"low":-999999999999999999})",
      R"({"longest":9223372036854775807,"lowest":-9223372036854775808})",
      R"({"past":18446744073709551615,"beyond":18446744073709551616,"under":-9223372036854775809})",
      R"({"real":2.5,"exp":1e21,"neg":-0.0,"small":1E-7,"signed":2e+3})",
      R"(["top", "level", "list"])",
      "\"text\"",
      "42",
      "true",
      "null",
      "\xEF\xBB\xBF{\"bom\":1}",
      R"({"unicode":"\u00e9\u0041","pair":"\ud83d\uded2"})",
      std::string(40, '[') + std::string(40, ']'),
      // Not JSON.
      "",
      " ",
      "{",
      "}",
      "{\"a\"}",
      "{\"a\":}",
      "{\"a\":1,}",
      "[1,]",
      "[,1]",
      "{a:1}",
      "{'a':1}",
      "{\"a\":1}x",
      "{\"a\":1}{}",
      "tru",
      "nul",
      "truex",
      "-",
      "--1",
      "01",
      "-01",
      "1.",
      ".5",
      "1e",
      "+1",
      "0x10",
      "\"open",
      "\"bad \\x escape\"",
      "\"\\u12\"",
      R"("\ud800")",
      R"("\udc00 alone")",
      std::string("\"tab\tinside\""),
      std::string("\"nul \0 inside\"", 15),
      "\"\xFF\"",
      "\"\xC0\x80\"",
      "\"\xED\xA0\x80\"",
      "\"\xF4\x90\x80\x80\"",
      "\"\xE2\x82\"",
      "{\"\xFF\":1}",
      std::string(40, '[') + std::string(39, ']'),
  };
  for (const std::string& text : texts) {
    Json expected = Json::parse(text, nullptr, false);
    Json read = parseJson(text);
    // For a refused text this is the whole check, as a discarded value has no content to compare.
    EXPECT_EQ(read.is_discarded(), expected.is_discarded()) << text;
    if (!expected.is_discarded()) {
      EXPECT_TRUE(sameDocument(read, expected)) << text;
    }
  }
}

}  // namespace
}  // namespace tw
