#include "app/core/numbers.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace tw {

double twoDecimals(double value) { return roundHalfUp(value * 100) / 100; }

GstHalves splitGst(double gst) {
  double half = twoDecimals(gst / 2);
  return {half, half};
}

std::string jsNumberText(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  if (value == 0) return "0";  // also -0

  // Whole rupees and amounts to the paisa, nearly every number of a report: below 10^12 the
  // doubles lie far closer together than a paisa, so the decimal that reads back as this
  // double with the fewest digits is the amount itself, written as it stands.
  if (std::fabs(value) < 1e12) {
    double paise = std::round(value * 100);
    if (paise / 100 == value) {
      auto whole = static_cast<long long>(std::fabs(paise));
      std::string out = (value < 0 ? "-" : "") + std::to_string(whole / 100);
      int fraction = static_cast<int>(whole % 100);
      if (fraction != 0) {
        out += '.';
        out += static_cast<char>('0' + fraction / 10);
        if (fraction % 10 != 0) out += static_cast<char>('0' + fraction % 10);
      }
      return out;
    }
  }

  // Shortest round-trip digits and exponent (the fewest significant digits that read back as
  // the same double), then laid out by the ECMAScript rules. A decimal of at most 15 digits
  // that reads back as the double lies within half its spacing, so it is the double's nearest
  // 15-digit decimal less its trailing zeros; only when that one does not read back are 16 or
  // 17 digits needed. One or two tries, not one per digit count. (Subnormal doubles are spaced
  // wider, so for them every count is tried.)
  char sci[64];
  bool subnormal = std::fabs(value) < std::numeric_limits<double>::min();
  for (int precision = subnormal ? 0 : 14; precision < 17; ++precision) {
    std::snprintf(sci, sizeof sci, "%.*e", precision, std::fabs(value));
    if (std::strtod(sci, nullptr) == std::fabs(value)) break;
  }
  std::string text(sci);
  auto ePos = text.find('e');
  std::string digits = text.substr(0, 1) + (ePos > 1 ? text.substr(2, ePos - 2) : "");
  digits.erase(digits.find_last_not_of('0') + 1);
  int exponent = std::atoi(text.c_str() + ePos + 1);
  int k = static_cast<int>(digits.size());
  int n = exponent + 1;  // position of the decimal point relative to the digits

  std::string out = value < 0 ? "-" : "";
  if (k <= n && n <= 21) {
    out += digits + std::string(n - k, '0');
  } else if (0 < n && n <= 21) {
    out += digits.substr(0, n) + "." + digits.substr(n);
  } else if (-6 < n && n <= 0) {
    out += "0." + std::string(-n, '0') + digits;
  } else {
    out += digits.substr(0, 1);
    if (k > 1) out += "." + digits.substr(1);
    out += (n - 1 >= 0 ? "e+" : "e-") + std::to_string(std::abs(n - 1));
  }
  return out;
}

double roundHalfUp(double value) {
  if (!std::isfinite(value)) return value;
  double floor = std::floor(value);
  return value - floor >= 0.5 ? floor + 1 : floor;
}

std::string toFixed(double value, int digits) {
  if (digits < 0 || digits > 20) throw std::invalid_argument("toFixed digits out of range");
  if (!std::isfinite(value) || std::fabs(value) >= 1e21) return jsNumberText(value);

  // A double m·2^e has exactly -e decimal places; printed to that many places the text is the
  // exact value, so the digit after the kept ones decides, a tie included.
  int binaryExponent = 0;
  std::frexp(value, &binaryExponent);
  int exactPlaces = std::clamp(53 - binaryExponent, digits + 1, 1100);
  std::vector<char> exact(static_cast<std::size_t>(exactPlaces) + 32);
  std::snprintf(exact.data(), exact.size(), "%.*f", exactPlaces, std::fabs(value));
  std::string text(exact.data());
  auto point = text.find('.');
  std::string whole = text.substr(0, point);
  std::string fraction = text.substr(point + 1);
  std::string kept = whole + fraction.substr(0, digits);
  bool roundUp = fraction[digits] >= '5';  // a tie (5 then zeros) also goes up
  if (roundUp) {
    int i = static_cast<int>(kept.size()) - 1;
    while (i >= 0 && kept[i] == '9') kept[i--] = '0';
    if (i < 0)
      kept.insert(kept.begin(), '1');
    else
      ++kept[i];
  }
  std::string out = kept.substr(0, kept.size() - digits);
  if (digits > 0) out += "." + kept.substr(kept.size() - digits);
  bool isZero = out.find_first_not_of("0.") == std::string::npos;
  return (value < 0 && !isZero ? "-" : "") + out;
}

}  // namespace tw
