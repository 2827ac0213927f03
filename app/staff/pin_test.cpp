// The PIN form and the stored forms of a PIN.
#include "app/staff/pin.hpp"

#include "app/core/errors.hpp"
#include "app/test_support.hpp"

namespace tw {
namespace {

// "-123" and "12a4" have the right length and fail on a character. The full-width digits fail on
// length, because each takes three bytes in UTF-8 and the PIN is counted in bytes.
TEST(PinForm, OnlyFourDecimalDigitsAreAPin) {
  struct Case {
    const char* pin;
    bool valid;
  } cases[] = {
      {"0000", true}, {"1234", true},  {"123", false},      {"12345", false}, {"12a4", false},
      {"", false},    {" 123", false}, {"１２３４", false}, {"-123", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isValidPin(c.pin), c.valid) << c.pin;
    if (c.valid) {
      EXPECT_NO_THROW(requireValidPin(c.pin));
    } else {
      // Caught by hand so that the message can be compared too; an exception of another type
      // escapes and fails the test.
      try {
        requireValidPin(c.pin);
        ADD_FAILURE() << c.pin << " accepted";
      } catch (const UserError& error) {
        EXPECT_STREQ(error.what(), "PIN must be exactly 4 digits");
      }
    }
  }
}

// These tests need the platform of CoreTest, because hashing draws random bytes and derives keys;
// the PinForm test above needs neither.
class StoredPinTest : public test::CoreTest {};

// The function of this name in pin.cpp is local to that file, so the tests build their expected
// hex with their own.
std::string hexOf(const Bytes& bytes) {
  std::string text;
  for (auto byte : bytes) {
    text += "0123456789abcdef"[byte >> 4];
    text += "0123456789abcdef"[byte & 15];
  }
  return text;
}

TEST_F(StoredPinTest, AHashCarriesItsParametersAndAFreshSalt) {
  std::string first = hashPin("1234");
  std::string second = hashPin("1234");
  // The same PIN hashed twice differs because each call draws a new salt.
  EXPECT_NE(first, second);
  std::string prefix = "pbkdf2-sha256$" + std::to_string(kPinHashIterations) + "$";
  EXPECT_TRUE(first.starts_with(prefix));
  EXPECT_EQ(first.size(), prefix.size() + 32 + 1 + 64);  // 16 bytes of salt, 32 of digest, in hex
  EXPECT_EQ(first.find("1234"), std::string::npos);
}

// The 32 'a' characters are the hex of the 16 bytes 0xaa used as salt. Giving the stored text
// itself as the PIN must fail. Among the damaged values, 99999999 rounds exceed the limit of
// 10,000,000, "zz" is not hex, and the hash cut by one character has 63 digest digits, an odd
// count that can't be decoded.
TEST_F(StoredPinTest, PlainAndHashedStoredPinsMatchOnlyTheirOwnDigits) {
  // A hash made with other parameters still matches: they travel with it.
  std::string fewRounds = "pbkdf2-sha256$1000$" + std::string(32, 'a') + "$" +
                          hexOf(platform.pbkdf2Sha256("4321", Bytes(16, 0xaa), 1000, 32));
  std::string hashed = hashPin("5678");
  struct Case {
    std::string stored;
    const char* pin;
    bool matches;
  } cases[] = {
      {"1111", "1111", true},
      {"1111", "111", false},
      {"1111", "11110", false},
      {hashed, "5678", true},
      {hashed, "5679", false},
      {hashed, hashed.c_str(), false},
      {fewRounds, "4321", true},
      {fewRounds, "4322", false},
      // Damaged or foreign stored values never match.
      {"", "", false},
      {"111", "111", false},
      {"salt$hash", "1111", false},
      {"pbkdf2-sha256$0$abab$abab", "1111", false},
      {"pbkdf2-sha256$99999999$abab$abab", "1111", false},
      {"pbkdf2-sha256$1000$zz$abab", "1111", false},
      {"bcrypt$1000$abab$abab", "1111", false},
      {hashed.substr(0, hashed.size() - 1), "5678", false},
  };
  for (const auto& c : cases) EXPECT_EQ(storedPinMatches(c.stored, c.pin), c.matches) << c.stored;
}

// The digest here is 20 bytes long, so the reported length has to come from the stored value and
// not from the 32 bytes hashPin uses.
TEST_F(StoredPinTest, AHashHandsOutWhatItsCheckDerivesAndNoOtherValueDoes) {
  std::string salt(32, 'a');
  std::string fewRounds = "pbkdf2-sha256$1000$" + salt + "$" +
                          hexOf(platform.pbkdf2Sha256("4321", Bytes(16, 0xaa), 1000, 20));
  auto input = pinHashInputOf(fewRounds);
  ASSERT_TRUE(input);
  EXPECT_EQ(input->salt, salt);
  EXPECT_EQ(input->iterations, 1000);
  EXPECT_EQ(input->length, 20u);
  // A hash made by hashPin reports the current round count and full digest length.
  auto own = pinHashInputOf(hashPin("5678"));
  ASSERT_TRUE(own);
  EXPECT_EQ(own->iterations, kPinHashIterations);
  EXPECT_EQ(own->length, 32u);
  // Covers a plain PIN, an empty value, a wrong number of parts, zero rounds, a salt that is not
  // hex and an empty digest.
  for (const char* stored : {"1111", "", "salt$hash", "pbkdf2-sha256$0$abab$abab",
                             "pbkdf2-sha256$1000$zz$abab", "pbkdf2-sha256$1000$abab$"})
    EXPECT_FALSE(pinHashInputOf(stored)) << stored;
}

}  // namespace
}  // namespace tw
