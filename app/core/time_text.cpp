#include "app/core/time_text.hpp"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "app/core/platform.hpp"

namespace tw {

namespace {

std::time_t toSeconds(double epochMs) {
  return static_cast<std::time_t>(std::floor(epochMs / 1000.0));
}

std::string format(const std::tm& t, bool withTime) {
  char buffer[64];
  if (withTime) {
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", t.tm_year + 1900,
                  t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
  } else {
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", t.tm_year + 1900, t.tm_mon + 1,
                  t.tm_mday);
  }
  return buffer;
}

std::tm localParts(double epochMs) {
  std::time_t seconds = toSeconds(epochMs);
  std::tm parts{};
  localtime_r(&seconds, &parts);
  return parts;
}

}  // namespace

std::string utcText(double epochMs) {
  std::time_t seconds = toSeconds(epochMs);
  std::tm parts{};
  gmtime_r(&seconds, &parts);
  return format(parts, true);
}

std::optional<double> parseUtcText(std::string_view text) {
  int year, month, day, hour, minute, second = 0;
  char separator;
  std::string copy(text);
  int fields = std::sscanf(copy.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d", &year, &month, &day,
                           &separator, &hour, &minute, &second);
  if (fields < 6 || (separator != ' ' && separator != 'T')) return std::nullopt;
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60)
    return std::nullopt;
  std::tm parts{};
  parts.tm_year = year - 1900;
  parts.tm_mon = month - 1;
  parts.tm_mday = day;
  parts.tm_hour = hour;
  parts.tm_min = minute;
  parts.tm_sec = second;
  return static_cast<double>(timegm(&parts)) * 1000.0;
}

LocalDateHour localDateHour(double epochMs) {
  std::tm parts = localParts(epochMs);
  return {format(parts, false), parts.tm_hour};
}

std::optional<LocalDateHour> localDateHourOfUtc(std::string_view utc) {
  auto ms = parseUtcText(utc);
  if (!ms) return std::nullopt;
  return localDateHour(*ms);
}

std::string localDateText(double epochMs) { return format(localParts(epochMs), false); }

std::string localDateTimeText(double epochMs) { return format(localParts(epochMs), true); }

std::string todayLocalDate() { return localDateText(platform().now()); }

}  // namespace tw
