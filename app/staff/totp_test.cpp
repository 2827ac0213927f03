// The second factor: Base32, the key URI and RFC 6238 codes with their accepted window.
#include "app/staff/totp.hpp"

#include "app/test_support.hpp"

namespace tw {
namespace {

// RFC 6238's SHA-1 key "12345678901234567890" in Base32.
constexpr std::string_view kRfcSecret = "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ";

Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Runs each pair both ways. The inputs of one to six bytes leave different numbers of spare bits:
// "fooba" fills its eight characters exactly, while "f" leaves three bits to pad.
TEST(Base32, EncodesAndDecodesTheRfc4648VectorsWithoutPadding) {
  struct Case {
    const char* bytes;
    const char* text;
  } cases[] = {
      {"", ""},
      {"f", "MY"},
      {"fo", "MZXQ"},
      {"foo", "MZXW6"},
      {"foob", "MZXW6YQ"},
      {"fooba", "MZXW6YTB"},
      {"foobar", "MZXW6YTBOI"},
      {"12345678901234567890", kRfcSecret.data()},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(base32Encode(bytesOf(c.bytes)), c.text) << c.bytes;
    EXPECT_EQ(base32Decode(c.text), bytesOf(c.bytes)) << c.text;
  }
}

// Padding signs, spaces and dashes vanish without disturbing the bits around them. "MZXW6ytboi"
// keeps five characters, 25 bits, which is three bytes and one spare bit. "M" holds 5 bits, too
// few for a byte, and none of 1, 8 and 9 is in the alphabet.
TEST(Base32, DecodingDropsEveryCharacterOutsideTheAlphabet) {
  struct Case {
    const char* text;
    const char* bytes;
  } cases[] = {
      {"MZXW6YTBOI======", "foobar"},
      {"MZXW 6YTB-OI", "foobar"},
      {"mzxw6ytboi", ""},     // lower case is dropped, not converted
      {"MZXW6ytboi", "foo"},  // what is left of the upper-case part
      {"M", ""},              // fewer than 8 bits
      {"189", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(base32Decode(c.text), bytesOf(c.bytes)) << c.text;
}

// Gives the tests a platform whose clock they set through clockMs, so the expected codes don't
// depend on the real time.
class TotpTest : public test::CoreTest {};

// 20 bytes are 160 bits, exactly 32 characters of 5 bits, so decoding returns all of them with
// nothing left over.
TEST_F(TotpTest, AGeneratedSecretIs32AlphabetCharactersOf20RandomBytes) {
  std::string first = generateTotpSecret();
  std::string second = generateTotpSecret();
  EXPECT_EQ(first.size(), 32u);
  EXPECT_EQ(first.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ234567"), std::string::npos);
  EXPECT_EQ(base32Decode(first).size(), 20u);
  EXPECT_NE(first, second);
}

// 1111111109 and 1111111111 are two seconds apart but lie on either side of the step boundary at
// 1111111110, hence their different codes. "081804" and "005924" also prove that leading zeros are
// kept.
TEST_F(TotpTest, CodesAreTheLastSixDigitsOfTheRfc6238Sha1Values) {
  struct Case {
    double seconds;
    const char* code;
  } cases[] = {
      {59, "287082"},         {1111111109, "081804"}, {1111111111, "050471"},
      {1234567890, "005924"}, {2000000000, "279037"}, {20000000000, "353130"},
  };
  // The table is in seconds and totpCode takes milliseconds.
  for (const auto& c : cases)
    EXPECT_EQ(totpCode(kRfcSecret, c.seconds * 1000), c.code) << c.seconds;
}

// The clock stands one second into a step. Moving by whole multiples of 30 seconds keeps that
// position, so each case tests a step distance and not a boundary.
TEST_F(TotpTest, VerifyAcceptsOneStepEitherSideAndNothingFurther) {
  platform.clockMs = 1111111111000;
  struct Case {
    int steps;
    bool accepted;
  } cases[] = {{-2, false}, {-1, true}, {0, true}, {1, true}, {2, false}};
  for (const auto& c : cases) {
    std::string code = totpCode(kRfcSecret, platform.clockMs + c.steps * 30000.0);
    EXPECT_EQ(verifyTotp(kRfcSecret, code), c.accepted) << c.steps;
  }
}

// At 59 seconds "287082" is the current code, and the EXPECT_TRUE proves it. The near misses
// therefore fail because of their own form: one digit short, one digit extra, a letter or a
// leading space.
TEST_F(TotpTest, VerifyRefusesCodesOfTheWrongFormAndLowerCaseSecrets) {
  platform.clockMs = 59000;
  for (const char* code : {"", "28708", "2870820", "28708a", "abcdef", " 287082", "123456789"})
    EXPECT_FALSE(verifyTotp(kRfcSecret, code)) << code;
  EXPECT_TRUE(verifyTotp(kRfcSecret, "287082"));
  std::string lower(kRfcSecret);
  for (auto& c : lower) c = static_cast<char>(std::tolower(c));
  // Of the lower-case secret only its two '3' digits survive decoding, 10 bits or one byte of key,
  // so the code differs.
  EXPECT_FALSE(verifyTotp(lower, "287082"));
}

// The ':' between issuer and account stays bare while one inside the account becomes %3A, so the
// label still splits in one place. An unescaped '&' in the issuer would end its query parameter
// early.
TEST(OtpauthUri, EncodesIssuerAndAccountAsUriComponents) {
  EXPECT_EQ(buildOtpauthUri("John Doe", kRfcSecret),
            "otpauth://totp/Tillwick:John%20Doe?secret=GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ"
            "&issuer=Tillwick&algorithm=SHA1&digits=6&period=30");
  EXPECT_EQ(buildOtpauthUri("a-_.!~*'()b:c/é", "S", "Shop & Co"),
            "otpauth://totp/Shop%20%26%20Co:a-_.!~*'()b%3Ac%2F%C3%A9?secret=S"
            "&issuer=Shop%20%26%20Co&algorithm=SHA1&digits=6&period=30");
}

}  // namespace
}  // namespace tw
