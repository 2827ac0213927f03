/*
 * Pins the barcode rules with tables of worked codes and, for the generators, with repeated or
 * seeded runs. Most tests call the functions directly; the format fit goes through its command, so
 * the argument reading is covered too. The generator tests share a fixture because their results
 * depend on the clock and the random source, while the others depend on their arguments alone.
 */
#include "app/catalogue/barcodes.hpp"

#include <gtest/gtest.h>

#include <string>

#include "app/core/random.hpp"
#include "app/test_support.hpp"

namespace tw {
namespace {

struct DetectCase {
  std::string text;
  bool valid;
  std::optional<std::string> format;
  std::string value;
};

TEST(Barcodes, DetectClassifiesByFormatInOrder) {
  // The longest text the loose formats take; one more "Z" in the table below must be refused.
  const std::string chars48(48, 'Z');
  const DetectCase cases[] = {
      {"", false, std::nullopt, ""},
      {"   \t\n", false, std::nullopt, ""},
      {"4006381333931", true, "EAN-13", "4006381333931"},
      {"  4006381333931  ", true, "EAN-13", "4006381333931"},
      {"4006381333931\n", true, "EAN-13", "4006381333931"},
      {"4006381333932", true, "CODE128", "4006381333932"},  // wrong check digit
      {"96385074", true, "EAN-8", "96385074"},
      {"96385075", true, "CODE128", "96385075"},
      {"036000291452", true, "UPC-A", "036000291452"},
      {"036000291453", true, "CODE128", "036000291453"},
      {"A", true, "CODE39", "A"},
      {"7", true, "CODE39", "7"},
      {"AB", true, "CODE128", "AB"},
      {"ab-12.$ /+%", true, "CODE128", "ab-12.$ /+%"},
      {chars48, true, "CODE128", chars48},
      {chars48 + "Z", false, std::nullopt, chars48 + "Z"},
      {"AB_C", false, std::nullopt, "AB_C"},
      {"AB\tC", false, std::nullopt, "AB\tC"},
      {"Caf\xC3\xA9", false, std::nullopt, "Caf\xC3\xA9"},
      {"\xD9\xA1\xD9\xA2", false, std::nullopt, "\xD9\xA1\xD9\xA2"},  // Arabic-Indic digits
  };
  for (const auto& c : cases) {
    // The brackets make leading and trailing white space visible in a failure message.
    SCOPED_TRACE("text: [" + c.text + "]");
    BarcodeCheck check = detectBarcodeFormat(c.text);
    EXPECT_EQ(check.valid, c.valid);
    EXPECT_EQ(check.format, c.format);
    EXPECT_EQ(check.value, c.value);
  }
}

TEST(Barcodes, CheckDigitsPadAndCutToTheirLength) {
  // "12" is padded to "1200000", whose sum is 1*3 + 2*1 = 5, so the check digit is 5; digits after
  // the seventh are cut off.
  EXPECT_EQ(gs1CheckDigit("12", 7, 3), gs1CheckDigit("1200000", 7, 3));
  EXPECT_EQ(gs1CheckDigit("1200000", 7, 3), 5);
  EXPECT_EQ(gs1CheckDigit("1200000999", 7, 3), 5);
  EXPECT_EQ(gs1CheckDigit("400638133393", 12, 1), 1);
  EXPECT_EQ(ean8CheckDigit("9638507"), 4);
  EXPECT_TRUE(hasValidCheckDigit("4006381333931", 1));
  // The same digits sum to 90 from weight 1 but to 86 from weight 3, so the first weight matters.
  EXPECT_FALSE(hasValidCheckDigit("4006381333931", 3));
}

// Fitting a named format is stricter than detection: a wrong EAN-13 check digit fails here, though
// detection would call that code CODE128. "ABC-1" fits CODE39 even though detection prefers
// CODE128.
TEST(Barcodes, ACodeFitsOnlyTheFormatsThatAcceptIt) {
  const struct {
    std::string text;
    std::string format;
    bool fits;
  } cases[] = {
      {"4006381333931", "EAN-13", true}, {"4006381333932", "EAN-13", false},
      {"4006381333931", "EAN-8", false}, {"96385074", "EAN-8", true},
      {"036000291452", "UPC-A", true},   {"036000291453", "UPC-A", false},
      {"SKU-abc", "CODE128", true},      {"", "CODE39", false},
      {"ABC-1", "CODE39", true},         {"4006381333931", "QR", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(test::callCommand("barcodes.fitsFormat", {{"text", c.text}, {"format", c.format}}),
              c.fits)
        << c.text << " as " << c.format;
}

// The ids stand on both sides of the step from 99999 to 100000, where the code grows from 8 to 13
// digits, and at the largest id that is accepted.
TEST(Barcodes, InternalCodeOfAProductId) {
  const struct {
    long long id;
    std::string code;
    std::string format;
  } cases[] = {
      {1, "20000011", "EAN-8"},
      {7, "20000073", "EAN-8"},
      {12345, "20123451", "EAN-8"},
      {99999, "20999995", "EAN-8"},
      {100000, "2000001000007", "EAN-13"},
      {123456789, "2001234567893", "EAN-13"},
      {99999999999, "2999999999991", "EAN-13"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    std::string code = internalBarcodeForId(c.id);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(detectBarcodeFormat(code).format, c.format);
  }
  // The first id with twelve digits is refused.
  EXPECT_THROW(internalBarcodeForId(100000000000LL), std::exception);
}

class BarcodeGenerationTest : public test::CoreTest {};

TEST_F(BarcodeGenerationTest, GeneratedGs1CodesClassifyAsTheirFormat) {
  for (std::string format : {"EAN-13", "EAN-8", "UPC-A"}) {
    // The digits are random, so many rounds are needed to meet different check digits.
    for (int i = 0; i < 200; ++i) {
      std::string code = generateBarcode(format);
      ASSERT_EQ(detectBarcodeFormat(code).format, format) << code;
    }
  }
}

TEST_F(BarcodeGenerationTest, OtherFormatsGetAnSkuOfTheTimeAndThreeDigits) {
  // kFixedNowMs in base 36 is "MMCGNSW0".
  for (std::string format : {"CODE39", "CODE128", "anything"}) {
    std::string code = generateBarcode(format);
    // Three letters of prefix, eight base 36 digits of the time and three random digits make 14.
    ASSERT_EQ(code.size(), 14u) << code;
    EXPECT_EQ(code.substr(0, 11), "SKUMMCGNSW0");
    EXPECT_EQ(code.find_first_not_of("0123456789", 11), std::string::npos);
    // Even a code asked for as CODE39 is detected as CODE128, since that is tried first and takes
    // two characters or more.
    EXPECT_EQ(detectBarcodeFormat(code).format, "CODE128");
  }
}

TEST_F(BarcodeGenerationTest, ASeedGivesTheSameCodes) {
  // The page's test seeds its core the same way and expects the same code.
  seedOrdinaryRandom(2024);
  // The twelve random digits have the weighted sum 114, so the check digit is 6.
  EXPECT_EQ(generateBarcode("EAN-13"), "1215891485556");
  // Each code advances the random source, so the second one differs until the seed is set again.
  EXPECT_NE(generateBarcode("EAN-13"), "1215891485556");
  seedOrdinaryRandom(2024);
  EXPECT_EQ(generateBarcode("EAN-13"), "1215891485556");
}

}  // namespace
}  // namespace tw
