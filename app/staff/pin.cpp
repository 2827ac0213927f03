/*
 * Turns a PIN into a salted PBKDF2 text and later checks PINs against it. hashPin joins scheme,
 * rounds, salt and digest with '$', and storedHashOf reads that form back. Both storedPinMatches
 * and pinHashInputOf go through storedHashOf, so they agree on which values count as hashes. No
 * state is kept between calls; random bytes and key derivation come from platform().
 */
#include "app/staff/pin.hpp"

#include <algorithm>
#include <charconv>
#include <optional>
#include <vector>

#include "app/core/errors.hpp"
#include "app/core/platform.hpp"

namespace tw {

namespace {

constexpr std::string_view kScheme = "pbkdf2-sha256";
constexpr std::size_t kSaltLength = 16;
constexpr std::size_t kDigestLength = 32;
// Edited data must not make one check run for minutes.
constexpr int kMaxIterations = 10'000'000;

// High half of the byte first, so 0xa5 gives "a5"; bytesOfHex reads the same order.
std::string hexOf(const Bytes& bytes) {
  constexpr char digits[] = "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (auto byte : bytes) {
    text.push_back(digits[byte >> 4]);
    text.push_back(digits[byte & 0x0f]);
  }
  return text;
}

// Empty text gives empty bytes, not a failure, so a caller that needs content must check for it.
std::optional<Bytes> bytesOfHex(std::string_view text) {
  if (text.size() % 2 != 0) return std::nullopt;
  Bytes bytes(text.size() / 2);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    auto [end, error] = std::from_chars(text.data() + 2 * i, text.data() + 2 * i + 2, bytes[i], 16);
    // The end check catches a pair like "1z", where from_chars succeeds after reading just the
    // first digit.
    if (error != std::errc() || end != text.data() + 2 * i + 2) return std::nullopt;
  }
  return bytes;
}

// The text split at each '$'.
std::vector<std::string_view> partsOf(std::string_view text) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    auto end = text.find('$', start);
    // For the last part `end` is npos and the count is huge; substr cuts it at the end of the
    // text. "a$" gives "a" and "", and empty text gives one empty part.
    parts.push_back(text.substr(start, end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

// Compares every byte, so the time taken says nothing about where two digests differ.
bool sameBytes(const Bytes& a, const Bytes& b) {
  if (a.size() != b.size()) return false;
  std::uint8_t difference = 0;
  // One differing bit anywhere leaves `difference` nonzero, and later bytes can't clear it.
  for (std::size_t i = 0; i < a.size(); ++i) difference |= a[i] ^ b[i];
  return difference == 0;
}

struct StoredHash {
  Bytes salt;
  int iterations = 0;
  Bytes digest;
};

// A value in the form hashPin writes, with rounds a check can afford; nothing otherwise.
std::optional<StoredHash> storedHashOf(std::string_view stored) {
  auto parts = partsOf(stored);
  if (parts.size() != 4 || parts[0] != kScheme) return std::nullopt;
  int iterations = 0;
  auto [end, error] =
      std::from_chars(parts[1].data(), parts[1].data() + parts[1].size(), iterations);
  // Refuses trailing characters ("1000x"), numbers too large for int, and rounds outside 1 to
  // kMaxIterations, all before any derivation is run.
  if (error != std::errc() || end != parts[1].data() + parts[1].size() || iterations < 1 ||
      iterations > kMaxIterations)
    return std::nullopt;
  auto salt = bytesOfHex(parts[2]);
  auto digest = bytesOfHex(parts[3]);
  // An empty digest must be refused: a derivation of zero bytes would equal it for every PIN.
  if (!salt || !digest || digest->empty()) return std::nullopt;
  return StoredHash{std::move(*salt), iterations, std::move(*digest)};
}

}  // namespace

bool isValidPin(std::string_view pin) {
  return pin.size() == 4 &&
         std::all_of(pin.begin(), pin.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void requireValidPin(std::string_view pin) {
  if (!isValidPin(pin)) throw UserError(std::string(kPinFormError));
}

std::string hashPin(std::string_view pin) {
  Bytes salt = platform().randomBytes(kSaltLength);
  Bytes digest = platform().pbkdf2Sha256(pin, salt, kPinHashIterations, kDigestLength);
  return std::string(kScheme) + "$" + std::to_string(kPinHashIterations) + "$" + hexOf(salt) + "$" +
         hexOf(digest);
}

bool storedPinMatches(std::string_view stored, std::string_view pin) {
  // Four characters can't be a hash, since the scheme name alone is longer, so this test settles
  // which form is stored.
  if (stored.size() == 4) return stored == pin;
  auto hash = storedHashOf(stored);
  // The parse result is tested first, so a damaged value costs no derivation.
  return hash &&
         sameBytes(platform().pbkdf2Sha256(pin, hash->salt, hash->iterations, hash->digest.size()),
                   hash->digest);
}

std::optional<PinHashInput> pinHashInputOf(std::string_view stored) {
  auto hash = storedHashOf(stored);
  if (!hash) return std::nullopt;
  return PinHashInput{hexOf(hash->salt), hash->iterations, hash->digest.size()};
}

}  // namespace tw
