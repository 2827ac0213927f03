#include "app/core/time_text.hpp"

#include "app/test_support.hpp"

namespace tw {
namespace {

using test::CoreTest;
using test::ScopedTimeZone;

TEST(TimeText, UtcTextRoundTrips) {
  EXPECT_EQ(utcText(test::kFixedNowMs), "2026-03-04 20:00:00");
  EXPECT_EQ(parseUtcText("2026-03-04 20:00:00"), test::kFixedNowMs);
  EXPECT_EQ(parseUtcText("2026-03-04T20:00:00"), test::kFixedNowMs);
  EXPECT_FALSE(parseUtcText("yesterday"));
  EXPECT_FALSE(parseUtcText("2026-13-04 20:00:00"));
}

TEST(TimeText, LocalDayOfStoredUtcDependsOnTheShopsZone) {
  {
    ScopedTimeZone india("IST-5:30");
    // A sale at 01:30 on the 5th in India is stamped with the 4th's date in UTC.
    auto local = localDateHourOfUtc("2026-03-04 20:00:00");
    ASSERT_TRUE(local);
    EXPECT_EQ(local->date, "2026-03-05");
    EXPECT_EQ(local->hour, 1);
    EXPECT_EQ(localDateTimeText(test::kFixedNowMs), "2026-03-05 01:30:00");
  }
  {
    ScopedTimeZone newYork("EST5EDT,M3.2.0,M11.1.0");
    auto local = localDateHourOfUtc("2026-03-05 03:00:00");
    ASSERT_TRUE(local);
    EXPECT_EQ(local->date, "2026-03-04");
    EXPECT_EQ(local->hour, 22);
  }
}

TEST_F(CoreTest, TodayFollowsThePlatformClock) {
  ScopedTimeZone india("IST-5:30");
  EXPECT_EQ(todayLocalDate(), "2026-03-05");
  platform.clockMs -= 2 * 3600 * 1000;  // 23:30 the evening before
  EXPECT_EQ(todayLocalDate(), "2026-03-04");
}

}  // namespace
}  // namespace tw
