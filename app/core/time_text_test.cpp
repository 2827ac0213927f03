/*
 * Checks the conversions between stored UTC text, instants and local days under zones set by
 * ScopedTimeZone, which puts the former zone back at the end of its scope. India stands for a
 * fixed offset with a half hour, New York for a zone with clock changes. Most tests pass their
 * instants in; the last one uses the fixture's platform to check today's date.
 */
#include "app/core/time_text.hpp"

#include "app/core/errors.hpp"
#include "app/test_support.hpp"

namespace tw {
namespace {

using test::CoreTest;
using test::ScopedTimeZone;

TEST(TimeText, UtcTextRoundTrips) {
  EXPECT_EQ(utcText(test::kFixedNowMs), "2026-03-04 20:00:00");
  // An empty optional never equals a value, so this also proves that the text was accepted.
  EXPECT_EQ(parseUtcText("2026-03-04 20:00:00"), test::kFixedNowMs);
  EXPECT_EQ(parseUtcText("2026-03-04T20:00:00"), test::kFixedNowMs);
  EXPECT_FALSE(parseUtcText("yesterday"));
  EXPECT_FALSE(parseUtcText("2026-13-04 20:00:00"));
}

TEST(TimeText, LocalDayOfStoredUtcDependsOnTheShopsZone) {
  {
    ScopedTimeZone india("IST-5:30");
    // A sale at 01:30 on the 5th in India is stamped with the 4th's date in UTC.
    auto stored = parseUtcText("2026-03-04 20:00:00");
    ASSERT_TRUE(stored);
    LocalDateHour local = localDateHour(*stored);
    EXPECT_EQ(local.date, "2026-03-05");
    EXPECT_EQ(local.hour, 1);
    EXPECT_EQ(localDateTimeText(test::kFixedNowMs), "2026-03-05 01:30:00");
  }
  {
    // The POSIX rule puts clocks forward on the second Sunday of March and back on the first
    // Sunday of November.
    ScopedTimeZone newYork("EST5EDT,M3.2.0,M11.1.0");
    // Five hours behind UTC, 03:00 on the 5th is 22:00 on the 4th, so the date moves back here
    // where it moved forward in India.
    auto stored = parseUtcText("2026-03-05 03:00:00");
    ASSERT_TRUE(stored);
    LocalDateHour local = localDateHour(*stored);
    EXPECT_EQ(local.date, "2026-03-04");
    EXPECT_EQ(local.hour, 22);
  }
}

TEST(TimeText, LocalDaysBoundStoredTimesFromMidnightToMidnight) {
  struct Case {
    const char* zone;
    const char* first;
    const char* last;
    const char* from;
    const char* until;
  };
  // The 2050 case depends on the calendar cycle: 2050-03-13 is read as 2022-03-13, also the Sunday
  // on which clocks go forward. The range therefore starts at UTC-5 and ends at UTC-4.
  const Case cases[] = {
      {"IST-5:30", "2024-02-01", "2024-02-01", "2024-01-31 18:30:00", "2024-02-01 18:30:00"},
      {"IST-5:30", "2024-02-01", "2024-02-29", "2024-01-31 18:30:00", "2024-02-29 18:30:00"},
      {"IST-5:30", "2024-12-31", "2024-12-31", "2024-12-30 18:30:00", "2024-12-31 18:30:00"},
      {"EST5EDT,M3.2.0,M11.1.0", "2026-01-15", "2026-01-15", "2026-01-15 05:00:00",
       "2026-01-16 05:00:00"},
      // The spring day has 23 hours and the autumn day 25: each bound is its own midnight.
      {"EST5EDT,M3.2.0,M11.1.0", "2026-03-08", "2026-03-08", "2026-03-08 05:00:00",
       "2026-03-09 04:00:00"},
      {"EST5EDT,M3.2.0,M11.1.0", "2026-11-01", "2026-11-01", "2026-11-01 04:00:00",
       "2026-11-02 05:00:00"},
      // A start after the end stays an empty range, as BETWEEN gives.
      {"IST-5:30", "2024-02-10", "2024-02-01", "2024-02-09 18:30:00", "2024-02-01 18:30:00"},
      // Past the end of a 32-bit time_t, and the zone's rules of the same point of the calendar.
      {"IST-5:30", "2037-12-31", "2038-01-19", "2037-12-30 18:30:00", "2038-01-19 18:30:00"},
      {"IST-5:30", "2000-01-01", "2099-12-31", "1999-12-31 18:30:00", "2099-12-31 18:30:00"},
      {"EST5EDT,M3.2.0,M11.1.0", "2050-03-13", "2050-07-01", "2050-03-13 05:00:00",
       "2050-07-02 04:00:00"},
      {"IST-5:30", "2024-02-29", "2024-02-29", "2024-02-28 18:30:00", "2024-02-29 18:30:00"},
  };
  for (const Case& c : cases) {
    // Declared inside the loop, so each case's zone is undone before the next one is set.
    ScopedTimeZone zone(c.zone);
    UtcBounds bounds = utcBoundsOfLocalDays(c.first, c.last);
    EXPECT_EQ(bounds.from, c.from) << c.zone << " " << c.first;
    EXPECT_EQ(bounds.until, c.until) << c.zone << " " << c.last;
  }
}

TEST(TimeText, TextThatIsNoCalendarDateIsRefused) {
  // The texts fail for different reasons: a day the month lacks, a wrong length, a month of 13,
  // and full-width digits, which take three bytes each and so make the text longer than ten.
  for (const char* text : {"2024-02-30", "2023-02-29", "", "2024-2-1", "2024-02-01 10:00",
                           "0002-13-01", "２０２４-01-01"}) {
    // Each text is tried at both ends of the range, since the two are parsed separately.
    EXPECT_THROW(utcBoundsOfLocalDays(text, "2024-02-01"), UserError) << text;
    EXPECT_THROW(utcBoundsOfLocalDays("2024-02-01", text), UserError) << text;
  }
}

TEST(TimeText, StoredTimesPastTheYear2038ReadBackAsWritten) {
  ScopedTimeZone india("IST-5:30");
  // One second before midnight in India, so an offset wrong by even a second forward would show as
  // the next year.
  auto stored = parseUtcText("2099-12-31 18:29:59");
  ASSERT_TRUE(stored);
  EXPECT_EQ(utcText(*stored), "2099-12-31 18:29:59");
  EXPECT_EQ(localDateTimeText(*stored), "2099-12-31 23:59:59");
  EXPECT_EQ(calendarDaysAfter("2099-12-31", 1), "2100-01-01");
  EXPECT_EQ(calendarDaysAfter("2100-03-01", -1), "2100-02-28");  // no leap day in 2100
}

TEST(TimeText, CalendarDaysCrossMonthsYearsAndLeapDays) {
  // Date arithmetic never consults the zone; 2026-03-12 less seven days crosses the clock change
  // of 8 March.
  ScopedTimeZone newYork("EST5EDT,M3.2.0,M11.1.0");  // no zone shift may move a date
  EXPECT_EQ(calendarDaysAfter("2026-03-12", -7), "2026-03-05");
  EXPECT_EQ(calendarDaysAfter("2024-03-05", -7), "2024-02-27");
  EXPECT_EQ(calendarDaysAfter("2024-03-01", -1), "2024-02-29");
  EXPECT_EQ(calendarDaysAfter("2027-01-03", -7), "2026-12-27");
  EXPECT_EQ(calendarDaysAfter("not a date", -7), "not a date");
}

TEST_F(CoreTest, TodayFollowsThePlatformClock) {
  ScopedTimeZone india("IST-5:30");
  EXPECT_EQ(todayLocalDate(), "2026-03-05");
  // The fixture's clock starts at 01:30 local time, so two hours less crosses midnight.
  platform.clockMs -= 2 * 3600 * 1000;  // 23:30 the evening before
  EXPECT_EQ(todayLocalDate(), "2026-03-04");
}

}  // namespace
}  // namespace tw
