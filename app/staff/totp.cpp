/*
 * Makes Base32 secrets, wraps them in a key URI, and computes and checks time-based codes.
 * verifyTotp calls totpCode for three neighbouring time steps, and totpCode decodes the secret,
 * signs the step number with HMAC-SHA-1 and cuts six digits from the result. Nothing is remembered
 * between calls, so an accepted code is accepted again while its step stays in the window.
 */
#include "app/staff/totp.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <stdexcept>

namespace tw {

namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
constexpr double kStepMs = 30000;

// 'A' is 0, 'Z' is 25, '2' is 26 and '7' is 31; -1 tells base32Decode to skip the character.
int base32Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= '2' && c <= '7') return c - '2' + 26;
  return -1;
}

// As encodeURIComponent writes it: letters, digits and -_.!~*'() stay, every other byte of
// the UTF-8 text becomes %XX.
std::string uriComponent(std::string_view text) {
  constexpr std::string_view kUnreserved = "-_.!~*'()";
  std::string out;
  // Read as unsigned so that bytes above 0x7F print as two hex digits: é becomes %C3%A9.
  for (unsigned char c : text) {
    bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                kUnreserved.find(static_cast<char>(c)) != std::string_view::npos;
    if (keep) {
      out.push_back(static_cast<char>(c));
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", c);
      out += escaped;
    }
  }
  return out;
}

}  // namespace

std::string base32Encode(const Bytes& bytes) {
  std::string text;
  std::uint32_t buffer = 0;
  int bits = 0;
  for (auto byte : bytes) {
    // Old bits run off the top of the buffer harmlessly: at most 4 are waiting when 8 more arrive,
    // so only the low 12 matter.
    buffer = (buffer << 8) | byte;
    bits += 8;
    while (bits >= 5) {
      text.push_back(kAlphabet[(buffer >> (bits - 5)) & 0x1f]);
      bits -= 5;
    }
  }
  // The last bits are padded with zeros on the right. For "f" (01100110), 01100 gives 'M' and the
  // remaining 110 becomes 11000, 'Y'.
  if (bits > 0) text.push_back(kAlphabet[(buffer << (5 - bits)) & 0x1f]);
  return text;
}

Bytes base32Decode(std::string_view text) {
  Bytes bytes;
  std::uint32_t buffer = 0;
  int bits = 0;
  for (char c : text) {
    int value = base32Value(c);
    if (value < 0) continue;
    buffer = (buffer << 5) | static_cast<std::uint32_t>(value);
    bits += 5;
    // One test is enough: at most 7 bits wait before 5 are added, so no more than one byte is
    // ready.
    if (bits >= 8) {
      bytes.push_back(static_cast<std::uint8_t>((buffer >> (bits - 8)) & 0xff));
      bits -= 8;
    }
  }
  return bytes;
}

std::string generateTotpSecret() { return base32Encode(platform().randomBytes(20)); }

std::string buildOtpauthUri(std::string_view account, std::string_view secret,
                            std::string_view issuer) {
  return "otpauth://totp/" + uriComponent(issuer) + ":" + uriComponent(account) +
         "?secret=" + std::string(secret) + "&issuer=" + uriComponent(issuer) +
         "&algorithm=SHA1&digits=6&period=30";
}

std::string totpCode(std::string_view secret, double timeMs) {
  // Clamped at zero because converting a negative double to unsigned is undefined. 59000 ms gives
  // step 1.
  auto counter = static_cast<std::uint64_t>(std::max(0.0, std::floor(timeMs / kStepMs)));
  Bytes message(8);
  // The counter is written big-endian, lowest byte last.
  for (int i = 7; i >= 0; --i, counter >>= 8)
    message[i] = static_cast<std::uint8_t>(counter & 0xff);
  Bytes mac = platform().hmacSha1(base32Decode(secret), message);
  // The offset below reaches 15 and four bytes are read from it, up to index 18, so a shorter
  // result must stop here.
  if (mac.size() != 20) throw std::runtime_error("HMAC-SHA-1 gave no 20-byte answer");
  int offset = mac[19] & 0x0f;
  // Masking the top bit keeps the value within 31 bits.
  std::uint32_t value = (static_cast<std::uint32_t>(mac[offset] & 0x7f) << 24) |
                        (static_cast<std::uint32_t>(mac[offset + 1]) << 16) |
                        (static_cast<std::uint32_t>(mac[offset + 2]) << 8) | mac[offset + 3];
  char code[7];
  // Leading zeros belong to the code: 81804 must come out as "081804" to equal what is typed.
  std::snprintf(code, sizeof code, "%06u", value % 1000000);
  return code;
}

bool verifyTotp(std::string_view secret, std::string_view code) {
  bool digits = std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; });
  // Cheap refusal before any HMAC is computed. Five digits pass this test but can't equal a
  // six-digit code below.
  if (code.size() < 4 || code.size() > 8 || !digits) return false;
  double now = platform().now();
  for (int step = -1; step <= 1; ++step)
    if (totpCode(secret, now + step * kStepMs) == code) return true;
  return false;
}

}  // namespace tw
