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

// Local midnight of a calendar date "YYYY-MM-DD" plus dayOffset days, as stored UTC text.
std::optional<std::string> utcTextOfLocalMidnight(std::string_view date, int dayOffset) {
  int year, month, day;
  char tail;
  std::string copy(date);
  if (copy.size() != 10 ||
      std::sscanf(copy.c_str(), "%4d-%2d-%2d%c", &year, &month, &day, &tail) != 3)
    return std::nullopt;
  std::tm parts{};
  parts.tm_year = year - 1900;
  parts.tm_mon = month - 1;
  parts.tm_mday = day;
  parts.tm_isdst = -1;
  std::tm check = parts;
  check.tm_hour = 12;  // noon exists on every day, so this only tests the date itself
  if (std::mktime(&check) == -1 || format(check, false) != copy) return std::nullopt;
  parts.tm_mday += dayOffset;
  std::time_t seconds = std::mktime(&parts);
  return utcText(static_cast<double>(seconds) * 1000.0);
}

}  // namespace

UtcBounds utcBoundsOfLocalDays(std::string_view firstDay, std::string_view lastDay) {
  auto from = utcTextOfLocalMidnight(firstDay, 0);
  auto until = utcTextOfLocalMidnight(lastDay, 1);
  if (!from || !until) return {"", ""};  // an empty range
  return {*from, *until};
}

Json localDaysParams(std::string_view firstDay, std::string_view lastDay) {
  UtcBounds bounds = utcBoundsOfLocalDays(firstDay, lastDay);
  return Json::array({bounds.from, bounds.until});
}

std::string calendarDaysAfter(std::string_view date, int days) {
  auto noon = parseUtcText(std::string(date) + " 12:00:00");
  if (date.size() != 10 || !noon) return std::string(date);
  std::time_t seconds = toSeconds(*noon) + static_cast<std::time_t>(days) * 86400;
  std::tm parts{};
  gmtime_r(&seconds, &parts);
  return format(parts, false);
}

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

std::string localDateText(double epochMs) { return format(localParts(epochMs), false); }

std::string localDateTimeText(double epochMs) { return format(localParts(epochMs), true); }

std::string todayLocalDate() { return localDateText(platform().now()); }

}  // namespace tw
