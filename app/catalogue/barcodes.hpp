#pragma once
// Barcode rules: the formats the shop's codes come in, the check that classifies a scanned or
// typed code, the GS1 check digit, new codes for a format, and a product's internal code.
// Stateless; only the generators draw on the ordinary random source.
#include <optional>
#include <string>
#include <string_view>

namespace tw {

// The stored names of the formats (products.barcode_format).
inline constexpr std::string_view kEan13 = "EAN-13";
inline constexpr std::string_view kEan8 = "EAN-8";
inline constexpr std::string_view kUpcA = "UPC-A";
inline constexpr std::string_view kCode128 = "CODE128";
inline constexpr std::string_view kCode39 = "CODE39";

struct BarcodeCheck {
  bool valid = false;
  std::optional<std::string> format;  // nothing when not valid
  std::string value;                  // the code without surrounding white space
};

// The weighted digit sum of the whole text, check digit included, is a multiple of 10.
bool hasValidCheckDigit(std::string_view digits, int firstWeight);
bool isValidEan13(std::string_view text);
bool isValidEan8(std::string_view text);
bool isValidUpcA(std::string_view text);
bool isValidCode128(std::string_view text);
bool isValidCode39(std::string_view text);

// Whether the code is valid in that format; a format of another name fits nothing.
bool fitsBarcodeFormat(std::string_view text, std::string_view format);

// The GS1 formats first (digits with a valid check digit), then CODE128, then CODE39.
BarcodeCheck detectBarcodeFormat(std::string_view text);

// The check digit for the first n digits (the text right-padded with "0" to n).
int gs1CheckDigit(std::string_view digits, std::size_t n, int firstWeight);
int ean8CheckDigit(std::string_view digits);

std::string randomDigits(std::size_t n);

// A new code: GS1 formats get random digits and their check digit; any other format an "SKU"
// code of the current time in base 36 and three random digits.
std::string generateBarcode(std::string_view format);

// The code of a product saved without one: EAN-8 "20" and five digits of the id for ids up to
// 99,999; beyond that EAN-13 "2" and eleven digits of the id. Its format is what
// detectBarcodeFormat gives it.
std::string internalBarcodeForId(long long id);

}  // namespace tw
