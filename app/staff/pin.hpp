#pragma once
// A user's PIN: its form, and the salted one-way form it is stored in.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tw {

inline constexpr std::string_view kPinFormError = "PIN must be exactly 4 digits";

// Each check of a PIN against a hashed user costs this many rounds; a sign-in may check every
// user, so the count is set by what a sign-in over the shop's users may take in the page
// (bench/login.bench.mjs: eight hashed users within 40 ms, also on a busy machine).
inline constexpr int kPinHashIterations = 12000;
static_assert(kPinHashIterations >= 10000, "fewer rounds make a stolen image's PINs cheap to find");

// Exactly four characters, each a decimal digit.
bool isValidPin(std::string_view pin);

// Throws UserError kPinFormError for anything but four digits.
void requireValidPin(std::string_view pin);

// "pbkdf2-sha256$<iterations>$<salt hex>$<digest hex>" with a fresh 16-byte salt.
std::string hashPin(std::string_view pin);

// A stored value of four characters is a plain PIN and matches by equality; otherwise it is a
// hash in the form hashPin writes, checked with its own parameters. Anything else never matches.
bool storedPinMatches(std::string_view stored, std::string_view pin);

// What checking a PIN against a stored hash derives: its salt (in hex), rounds and digest
// length. Nothing for a plain PIN or a value that never matches. The page's own PBKDF2 runs only
// asynchronously, so it derives these ahead of a check.
struct PinHashInput {
  std::string salt;
  int iterations = 0;
  std::size_t length = 0;
};
std::optional<PinHashInput> pinHashInputOf(std::string_view stored);

}  // namespace tw
