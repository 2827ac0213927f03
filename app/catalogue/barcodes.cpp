/*
 * Sorts codes into formats, computes check digits and builds new codes from plain text and
 * numbers. The GS1 validators and the check digit calculation share one weighted digit sum, so a
 * GS1 code built here passes the validator of its own format. Detection tries the strict digit
 * formats before the loose character-set ones and reports the first that accepts. Building goes
 * the other way: the body of digits comes first, then its check digit is appended.
 */
#include "app/catalogue/barcodes.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "app/core/errors.hpp"
#include "app/core/platform.hpp"
#include "app/core/random.hpp"
#include "app/core/text.hpp"

namespace tw {

namespace {

bool isAsciiDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Weights alternate between 1 and 3, starting at firstWeight. The text must already be digits, as
// no character is checked here. "9638507" from weight 3 gives 27+6+9+8+15+0+21 = 86.
int weightedSum(std::string_view digits, int firstWeight) {
  int sum = 0;
  int weight = firstWeight;
  for (char c : digits) {
    sum += (c - '0') * weight;
    weight = weight == 3 ? 1 : 3;
  }
  return sum;
}

bool isGs1(std::string_view text, std::size_t length, int firstWeight) {
  return text.size() == length && isAsciiDigits(text) && hasValidCheckDigit(text, firstWeight);
}

bool inCodeSet(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
         std::string_view("-.$ /+%").find(c) != std::string_view::npos;
}

bool isCodeSetText(std::string_view text, std::size_t minLength) {
  return text.size() >= minLength && text.size() <= 48 &&
         std::all_of(text.begin(), text.end(), inCodeSet);
}

std::string withCheckDigit(std::string body, int firstWeight) {
  return body + std::to_string(gs1CheckDigit(body, body.size(), firstWeight));
}

std::string base36Upper(std::uint64_t value) {
  constexpr std::string_view kDigits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::string out;
  do {
    // The lowest digit comes out first, so each one goes in front. The do-while makes 0 give "0"
    // instead of an empty text.
    out.insert(out.begin(), kDigits[value % 36]);
    value /= 36;
  } while (value > 0);
  return out;
}

std::string zeroPadded(long long value, std::size_t width) {
  std::string text = std::to_string(value);
  // The comparison keeps the unsigned subtraction from wrapping; a number wider than width is
  // returned uncut.
  return std::string(width > text.size() ? width - text.size() : 0, '0') + text;
}

}  // namespace

bool hasValidCheckDigit(std::string_view digits, int firstWeight) {
  return weightedSum(digits, firstWeight) % 10 == 0;
}

// The first weight depends on the length, so that the last digit, the check digit, gets weight 1.
bool isValidEan13(std::string_view text) { return isGs1(text, 13, 1); }
bool isValidEan8(std::string_view text) { return isGs1(text, 8, 3); }
bool isValidUpcA(std::string_view text) { return isGs1(text, 12, 3); }
bool isValidCode128(std::string_view text) { return isCodeSetText(text, 2); }
bool isValidCode39(std::string_view text) { return isCodeSetText(text, 1); }

bool fitsBarcodeFormat(std::string_view text, std::string_view format) {
  if (format == kEan13) return isValidEan13(text);
  if (format == kEan8) return isValidEan8(text);
  if (format == kUpcA) return isValidUpcA(text);
  if (format == kCode128) return isValidCode128(text);
  if (format == kCode39) return isValidCode39(text);
  return false;
}

BarcodeCheck detectBarcodeFormat(std::string_view text) {
  std::string value = trimmed(text);
  auto found = [&](std::string_view format) {
    return BarcodeCheck{true, std::string(format), value};
  };
  if (isValidEan13(value)) return found(kEan13);
  if (isValidEan8(value)) return found(kEan8);
  if (isValidUpcA(value)) return found(kUpcA);
  if (isValidCode128(value)) return found(kCode128);
  // Both loose formats share one character set, so this catches just a single character; two or
  // more were taken as CODE128.
  if (isValidCode39(value)) return found(kCode39);
  return {false, std::nullopt, value};
}

int gs1CheckDigit(std::string_view digits, std::size_t n, int firstWeight) {
  std::string padded(digits.substr(0, std::min(digits.size(), n)));
  padded.resize(n, '0');
  // The outer remainder turns 10 into 0 when the sum is already a multiple of 10; a sum of 86
  // gives 4.
  return (10 - weightedSum(padded, firstWeight) % 10) % 10;
}

int ean8CheckDigit(std::string_view digits) { return gs1CheckDigit(digits, 7, 3); }

std::string randomDigits(std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i)
    out.push_back(static_cast<char>('0' + ordinaryRandom().below(10)));
  return out;
}

std::string generateBarcode(std::string_view format) {
  if (format == kEan13) return withCheckDigit(randomDigits(12), 1);
  if (format == kEan8) return withCheckDigit(randomDigits(7), 3);
  if (format == kUpcA) return withCheckDigit(randomDigits(11), 3);
  // The time is clamped to 0 before the cast, because converting a negative double to an unsigned
  // type is undefined.
  auto ms = static_cast<std::uint64_t>(std::max(0.0, std::floor(platform().now())));
  return "SKU" + base36Upper(ms) + randomDigits(3);
}

std::string internalBarcodeForId(long long id) {
  if (id < 0) throw UserError("A product id is never negative");
  // Id 12345 gives the body "2012345" with sum 39, so the check digit is 1 and the code
  // "20123451".
  if (id < 100000) {
    std::string body = "20" + zeroPadded(id, 5);
    return body + std::to_string(ean8CheckDigit(body));
  }
  // A twelfth id digit would make the body 13 digits long before the check digit is added.
  if (id > 99999999999LL) throw UserError("Product id " + std::to_string(id) + " is too large");
  return withCheckDigit("2" + zeroPadded(id, 11), 1);
}

}  // namespace tw
