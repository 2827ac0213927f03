/*
 * Implements the platform calls with state kept in the object: random bytes advance one seeded
 * generator, and log lines pile up for logged to search. Rupee text is made in two steps,
 * formatCurrency choosing the decimals and formatRupeesText rounding and grouping. The hashing
 * calls throw when OpenSSL reports failure.
 */
#include "app/core/native_platform.hpp"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <stdexcept>

#include "app/core/numbers.hpp"

namespace tw {

std::string formatRupeesText(double amount, int decimals) {
  // Rounding comes before grouping because a carry can add a digit: 99999.5 with 0 decimals
  // becomes 100000, then ₹1,00,000.
  std::string fixed = toFixed(amount, decimals);
  bool negative = !fixed.empty() && fixed[0] == '-';
  if (negative) fixed.erase(0, 1);
  auto point = fixed.find('.');
  std::string whole = fixed.substr(0, point);
  std::string rest = point == std::string::npos ? "" : fixed.substr(point);
  // Last three digits, then groups of two.
  std::string grouped;
  int count = 0;
  for (int i = static_cast<int>(whole.size()) - 1; i >= 0; --i, ++count) {
    // Counts digits from the right: in 1234567 commas fall at counts 3 and 5, giving 12,34,567.
    if (count == 3 || (count > 3 && (count - 3) % 2 == 0)) grouped.insert(grouped.begin(), ',');
    grouped.insert(grouped.begin(), whole[i]);
  }
  return std::string("₹") + (negative ? "-" : "") + grouped + rest;
}

Bytes NativePlatform::randomBytes(std::size_t count) {
  Bytes out(count);
  // One draw per byte, so the same seed and the same order of calls repeat the same bytes.
  for (auto& byte : out) byte = static_cast<std::uint8_t>(rng_() & 0xff);
  return out;
}

// As the page writes rupees: an amount with paise shows them whatever fewer decimals were asked.
std::string NativePlatform::formatCurrency(double amount, int decimals) {
  // Tests the amount rounded to whole paise: 5.5 gives 550, remainder 50, so ₹5.50 even with 0
  // decimals asked, while 5.004 gives 500 and stays ₹5.
  const bool hasPaise = std::fmod(roundHalfUp(std::fabs(amount) * 100), 100) != 0;
  return formatRupeesText(amount, hasPaise ? std::max(decimals, 2) : decimals);
}

Bytes NativePlatform::pbkdf2Sha256(std::string_view password, const Bytes& salt, int iterations,
                                   std::size_t length) {
  Bytes out(length);
  if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                        static_cast<int>(salt.size()), iterations, EVP_sha256(),
                        static_cast<int>(length), out.data()) != 1)
    throw std::runtime_error("PBKDF2 failed");
  return out;
}

Bytes NativePlatform::hmacSha1(const Bytes& key, const Bytes& message) {
  // Room for the largest digest, cut below to the length HMAC reports.
  Bytes out(EVP_MAX_MD_SIZE);
  unsigned int length = 0;
  if (HMAC(EVP_sha1(), key.data(), static_cast<int>(key.size()), message.data(), message.size(),
           out.data(), &length) == nullptr)
    throw std::runtime_error("HMAC-SHA-1 failed");
  out.resize(length);
  return out;
}

void NativePlatform::log(LogLevel level, std::string_view tag, std::string_view text) {
  lines.push_back({level, std::string(tag), std::string(text)});
  if (echo) std::cerr << tag << ' ' << text << '\n';
}

bool NativePlatform::logged(std::string_view fragment) const {
  // Tag and text are joined as one string, so a fragment may span both.
  for (const auto& line : lines)
    if ((line.tag + " " + line.text).find(fragment) != std::string::npos) return true;
  return false;
}

}  // namespace tw
