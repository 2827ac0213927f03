/*
 * Checks the number-to-text and rounding functions against fixed results, with cases placed where
 * binary doubles, ties and signs trip a simple implementation. Text is tested twice: against a
 * table of strings, and in a sweep of amounts whose expected text is built from printf's two
 * decimals. The tests share no state.
 */
#include "app/core/numbers.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

namespace tw {
namespace {

// The cases stand on both sides of the switch to exponent form: 123456789012345680000 is written
// in full but 1e21 is not, and 0.000001 is but 0.0000001 is not.
TEST(JsNumberText, WritesWhatJavaScriptWrites) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {18, "18"},
      {2345.5, "2345.5"},
      {0, "0"},
      {-0.0, "0"},
      {1e6, "1000000"},
      {-500, "-500"},
      {0.1 + 0.2, "0.30000000000000004"},
      {1e21, "1e+21"},
      {123456789012345680000.0, "123456789012345680000"},
      {0.000001, "0.000001"},
      {0.0000001, "1e-7"},
      {1.5e-10, "1.5e-10"},
      {2.5e25, "2.5e+25"},
      {std::nan(""), "NaN"},
      {std::numeric_limits<double>::infinity(), "Infinity"},
      {0.07, "0.07"},
      {-19.99, "-19.99"},
      {46101.71, "46101.71"},
      {99999999999.99, "99999999999.99"},
      {1234567890123.45, "1234567890123.45"},
      {0.29, "0.29"},
      {1.005, "1.005"},
      {117.275, "117.275"},
      {-0.5, "-0.5"},
  };
  for (const auto& c : cases) EXPECT_EQ(jsNumberText(c.value), c.text) << c.text;
}

// An amount to the paisa is written as its two decimals give it, less their trailing zeros,
// and reads back as the same double.
TEST(JsNumberText, WritesAmountsToThePaisaAsTheyStand) {
  // The step 997 shares no factor with 100, so the last two digits run through all values from 00
  // to 99.
  for (long long paise = -2000003; paise <= 2000003; paise += 997) {
    for (double value : {paise / 100.0, (paise * 1000003) / 100.0}) {
      char fixed[64];
      std::snprintf(fixed, sizeof fixed, "%.2f", value);
      std::string expected = fixed;
      // "%.2f" always writes a point, so only decimals lose zeros: "100.00" becomes "100." and
      // then "100", never "1".
      expected.erase(expected.find_last_not_of('0') + 1);
      if (expected.back() == '.') expected.pop_back();
      if (expected == "-0") expected = "0";
      std::string text = jsNumberText(value);
      EXPECT_EQ(text, expected) << fixed;
      EXPECT_EQ(std::strtod(text.c_str(), nullptr), value) << text;
    }
  }
}

TEST(RoundHalfUp, RoundsHalvesTowardsPositiveInfinity) {
  EXPECT_EQ(roundHalfUp(2.5), 3);
  EXPECT_EQ(roundHalfUp(-2.5), -2);
  EXPECT_EQ(roundHalfUp(-2.6), -3);
  // Adding 0.5 to this value gives exactly 1.0 in double arithmetic, so floor(x + 0.5) would
  // return 1 here.
  EXPECT_EQ(roundHalfUp(0.49999999999999994), 0);
  EXPECT_EQ(roundHalfUp(123456.7), 123457);
}

TEST(ToFixed, RoundsTheExactBinaryValue) {
  struct Case {
    double value;
    int digits;
    const char* text;
  } cases[] = {
      {2345.5, 2, "2345.50"},    {1.005, 2, "1.00"},  // 1.005 is stored just below the tie
      {0.125, 2, "0.13"},                             // an exact tie goes up
      {-0.125, 2, "-0.13"},      {2345.499, 0, "2345"},
      {9.995, 2, "9.99"},        {99.996, 2, "100.00"},
      {-0.001, 2, "0.00"},       {0, 2, "0.00"},
      {1e21, 2, "1e+21"},        {123456789.125, 2, "123456789.13"},
      {1234.5678, 2, "1234.57"}, {5e-324, 2, "0.00"},
  };
  for (const auto& c : cases) EXPECT_EQ(toFixed(c.value, c.digits), c.text) << c.text;
}

}  // namespace
}  // namespace tw
