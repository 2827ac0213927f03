/*
 * Converts between instants, UTC text and local calendar dates with integer arithmetic on day
 * numbers. Parsed dates become day counts and then seconds; output goes the other way, through
 * civilOfSeconds to format. The zone enters only through zoneOffsetAt, which asks localtime_r
 * about the process's current zone. Local texts add that offset to an instant, while day bounds
 * look for the instant at which the local clock reads midnight. Only todayLocalDate reads the
 * clock, so it alone needs an installed platform.
 */
#include "app/core/time_text.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>

#include "app/core/errors.hpp"
#include "app/core/platform.hpp"

namespace tw {

namespace {

// Dates are worked out on day numbers, not by the C library's time_t: the page's core has a
// 32-bit time_t, which ends in January 2038.
struct CivilDate {
  int64_t year;
  int month;  // 1-12
  int day;    // 1-31
};

constexpr int64_t kSecondsPerDay = 86400;

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t daysFromCivil(CivilDate date) {
  // The year is counted from March, so a leap day comes last and shifts no later month; January
  // and February belong to the year before.
  const int64_t year = date.year - (date.month <= 2 ? 1 : 0);
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t yearOfEra = year - era * 400;
  // Months from March (0) follow a pattern of 153 days in five months. For 1 May the index is 2
  // and (153 * 2 + 2) / 5 = 61, the days of March and April.
  const int64_t dayOfYear = (153 * (date.month + (date.month > 2 ? -3 : 9)) + 2) / 5 + date.day - 1;
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // 146097 days make 400 years, and 719468 is the distance from 0000-03-01 to 1970-01-01.
  return era * 146097 + dayOfEra - 719468;
}

// The inverse of daysFromCivil, by the same eras and March-based years.
CivilDate civilFromDays(int64_t days) {
  days += 719468;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int64_t dayOfEra = days - era * 146097;
  // The corrections take out the leap days before dividing by 365; without them the last days of a
  // cycle would spill into the next year.
  const int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int64_t monthIndex = (5 * dayOfYear + 2) / 153;
  const int day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
  const int month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
  return {yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

// Rounds down where C++ division rounds towards zero: second -1 falls on day -1, leaving 86399
// seconds, so instants before 1970 get a valid time of day.
int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

struct CivilTime {
  CivilDate date;
  int hour, minute, second;
};

CivilTime civilOfSeconds(int64_t seconds) {
  const int64_t days = floorDiv(seconds, kSecondsPerDay);
  const int64_t rest = seconds - days * kSecondsPerDay;
  return {civilFromDays(days), static_cast<int>(rest / 3600), static_cast<int>(rest / 60 % 60),
          static_cast<int>(rest % 60)};
}

// 28 years of 10,227 days repeat the calendar's weekdays and leap years from 1901 to 2099, so a
// zone's rules for an instant outside the C library's range are read at the same point of a
// cycle within it.
constexpr int64_t kCalendarCycleSeconds = 10227 * kSecondsPerDay;
constexpr int64_t kFirstReadable = 0;              // 1970
// Both ends fit a 32-bit time_t. The range is longer than one 28-year cycle, so the two shifts in
// zoneOffsetAt can't push an instant back and forth.
constexpr int64_t kLastReadable = 2114380800 - 1;  // 2037-01-01

// Seconds east of UTC of the process's zone at a UTC instant.
int64_t zoneOffsetAt(int64_t utcSeconds) {
  while (utcSeconds > kLastReadable) utcSeconds -= kCalendarCycleSeconds;
  while (utcSeconds < kFirstReadable) utcSeconds += kCalendarCycleSeconds;
  const std::time_t instant = static_cast<std::time_t>(utcSeconds);
  std::tm parts{};
  // When the C library can't convert the instant, the zone counts as UTC.
  if (!localtime_r(&instant, &parts)) return 0;
  // The local clock reading is counted as if it were UTC, so its distance from the real instant is
  // the offset: 19800 for India.
  const int64_t local =
      daysFromCivil({parts.tm_year + 1900LL, parts.tm_mon + 1, parts.tm_mday}) * kSecondsPerDay +
      parts.tm_hour * 3600 + parts.tm_min * 60 + parts.tm_sec;
  return local - utcSeconds;
}

// Floor, not a plain cast, so that -1 ms belongs to second -1 rather than 0.
int64_t secondsOf(double epochMs) { return static_cast<int64_t>(std::floor(epochMs / 1000.0)); }

std::string format(const CivilTime& t, bool withTime) {
  char buffer[64];
  if (withTime) {
    std::snprintf(buffer, sizeof buffer, "%04lld-%02d-%02d %02d:%02d:%02d",
                  static_cast<long long>(t.date.year), t.date.month, t.date.day, t.hour, t.minute,
                  t.second);
  } else {
    std::snprintf(buffer, sizeof buffer, "%04lld-%02d-%02d", static_cast<long long>(t.date.year),
                  t.date.month, t.date.day);
  }
  return buffer;
}

CivilTime localParts(double epochMs) {
  const int64_t utc = secondsOf(epochMs);
  return civilOfSeconds(utc + zoneOffsetAt(utc));
}

int daysInMonth(int64_t year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// A calendar date written exactly "YYYY-MM-DD", or nothing.
std::optional<CivilDate> parseDate(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  int fields[3] = {0, 0, 0};
  const int starts[3] = {0, 5, 8}, lengths[3] = {4, 2, 2};
  for (int i = 0; i < 3; ++i) {
    for (int k = 0; k < lengths[i]; ++k) {
      const char c = text[static_cast<size_t>(starts[i] + k)];
      if (c < '0' || c > '9') return std::nullopt;
      fields[i] = fields[i] * 10 + (c - '0');
    }
  }
  // The month is checked before daysInMonth is called, since that indexes its table with month -
  // 1.
  if (fields[1] < 1 || fields[1] > 12 || fields[2] < 1 ||
      fields[2] > daysInMonth(fields[0], fields[1]))
    return std::nullopt;
  return CivilDate{fields[0], fields[1], fields[2]};
}

// The UTC instant of local midnight at the start of a day. Where the zone skips midnight (a
// clock put forward at 00:00), the first local time after the gap.
int64_t utcOfLocalMidnight(int64_t days) {
  const int64_t local = days * kSecondsPerDay;
  // The first offset is read at midnight taken as UTC, hours away from the real one. The second,
  // read at the guess, corrects it when the zone changes between the two.
  const int64_t guess = local - zoneOffsetAt(local);
  const int64_t utc = local - zoneOffsetAt(guess);
  // If clocks go from UTC-4 to UTC-3 at local midnight, guess is 04:00 UTC and utc 03:00. Their
  // offsets differ, so the later is taken: 01:00 local, the first time after the gap.
  return zoneOffsetAt(utc) == zoneOffsetAt(guess) ? utc : std::max(utc, guess);
}

std::string utcTextOfLocalMidnight(const CivilDate& date, int dayOffset) {
  // The offset is added to the day number, not as 24 hours to the instant, so a day of 23 or 25
  // hours still ends at its own midnight.
  return format(civilOfSeconds(utcOfLocalMidnight(daysFromCivil(date) + dayOffset)), true);
}

}  // namespace

UtcBounds utcBoundsOfLocalDays(std::string_view firstDay, std::string_view lastDay) {
  const auto first = parseDate(firstDay);
  const auto last = parseDate(lastDay);
  if (!first) throw UserError("Invalid date: " + std::string(firstDay));
  if (!last) throw UserError("Invalid date: " + std::string(lastDay));
  // The upper bound is the midnight after the last day and is itself excluded. A first day after
  // the last isn't refused; it gives an empty range.
  return {utcTextOfLocalMidnight(*first, 0), utcTextOfLocalMidnight(*last, 1)};
}

Json localDaysParams(std::string_view firstDay, std::string_view lastDay) {
  UtcBounds bounds = utcBoundsOfLocalDays(firstDay, lastDay);
  return Json::array({bounds.from, bounds.until});
}

std::string calendarDaysAfter(std::string_view date, int days) {
  const auto parsed = parseDate(date);
  if (!parsed) return std::string(date);
  return format({civilFromDays(daysFromCivil(*parsed) + days), 0, 0, 0}, false);
}

std::string utcText(double epochMs) { return format(civilOfSeconds(secondsOf(epochMs)), true); }

std::optional<double> parseUtcText(std::string_view text) {
  int year, month, day, hour, minute, second = 0;
  char separator;
  // sscanf needs a terminated string, which a view doesn't promise.
  std::string copy(text);
  int fields = std::sscanf(copy.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d", &year, &month, &day,
                           &separator, &hour, &minute, &second);
  // Six fields mean that the seconds are absent and stay 0. This test comes first because with
  // fewer fields some variables are never set.
  if (fields < 6 || (separator != ' ' && separator != 'T')) return std::nullopt;
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60)
    return std::nullopt;
  const int64_t seconds =
      daysFromCivil({year, month, day}) * kSecondsPerDay + hour * 3600 + minute * 60 + second;
  return static_cast<double>(seconds) * 1000.0;
}

LocalDateHour localDateHour(double epochMs) {
  CivilTime parts = localParts(epochMs);
  return {format(parts, false), parts.hour};
}

std::string localDateText(double epochMs) { return format(localParts(epochMs), false); }

std::string localDateTimeText(double epochMs) { return format(localParts(epochMs), true); }

std::string todayLocalDate() { return localDateText(platform().now()); }

}  // namespace tw
