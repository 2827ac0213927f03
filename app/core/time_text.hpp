#pragma once
// Times as the database stores them (UTC text) and as the shop sees them (its local day).
// The local zone is the process's: the browser's in the page, TZ in native tests.
#include <optional>
#include <string>
#include <string_view>

#include "app/core/json.hpp"

namespace tw {

struct LocalDateHour {
  std::string date;  // YYYY-MM-DD
  int hour;          // 0-23
};

// "YYYY-MM-DD HH:MM:SS" (UTC) for an instant in milliseconds since the epoch.
std::string utcText(double epochMs);

// Milliseconds since the epoch for UTC text "YYYY-MM-DD HH:MM:SS" (or "YYYY-MM-DDTHH:MM:SS",
// seconds optional); nothing for text of another form.
std::optional<double> parseUtcText(std::string_view text);

// The local calendar date and hour of an instant.
LocalDateHour localDateHour(double epochMs);

// Local "YYYY-MM-DD" and "YYYY-MM-DD HH:MM:SS" of an instant.
std::string localDateText(double epochMs);
std::string localDateTimeText(double epochMs);

// The stored UTC text bounds [from, until) of the local days firstDay..lastDay ("YYYY-MM-DD"):
// local midnight of the first day and of the day after the last, each converted by itself
// since a local day may be 23 or 25 hours long. Filtering on these lets an index on the
// stored time serve the read. A text that is not a calendar date matches no local day.
struct UtcBounds {
  std::string from;
  std::string until;
};
UtcBounds utcBoundsOfLocalDays(std::string_view firstDay, std::string_view lastDay);
// The same bounds as a statement's two parameters, for "created_at >= ? AND created_at < ?".
Json localDaysParams(std::string_view firstDay, std::string_view lastDay);

// The calendar date `days` days after "YYYY-MM-DD" (before, when negative); the text unchanged
// when it is not a date.
std::string calendarDaysAfter(std::string_view date, int days);

// Today's local date by the platform clock.
std::string todayLocalDate();

}  // namespace tw
