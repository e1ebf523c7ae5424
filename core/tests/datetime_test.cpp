#include "core/datetime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

using decore::datetime_t;

struct Calendar {
  int year, month, day, hour, minute, second, millisecond;
};

Calendar componentsOf(const datetime_t& value) {
  return {value.year(), value.month(), value.day(), value.hour(), value.minute(), value.second(),
          value.millisecond()};
}

datetime_t make(const Calendar& c) {
  return datetime_t(c.year, c.month, c.day, c.hour, c.minute, c.second, c.millisecond);
}

void expectComponents(const datetime_t& value, const Calendar& expected) {
  Calendar got = componentsOf(value);
  EXPECT_EQ(got.year, expected.year) << value.value();
  EXPECT_EQ(got.month, expected.month) << value.value();
  EXPECT_EQ(got.day, expected.day) << value.value();
  EXPECT_EQ(got.hour, expected.hour) << value.value();
  EXPECT_EQ(got.minute, expected.minute) << value.value();
  EXPECT_EQ(got.second, expected.second) << value.value();
  EXPECT_EQ(got.millisecond, expected.millisecond) << value.value();
}

// Pins the local time zone for one test and puts the previous one back.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone) {
    const char* previous = std::getenv("TZ");
    hadZone_ = previous != nullptr;
    if (hadZone_) previous_ = previous;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ScopedTimeZone() {
    if (hadZone_) {
      setenv("TZ", previous_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  bool hadZone_ = false;
  std::string previous_;
};

TEST(DatetimeTest, CalendarAnchors) {
  EXPECT_EQ(make({1900, 1, 1, 0, 0, 0, 0}).value(), 0);
  EXPECT_EQ(make({1901, 1, 1, 0, 0, 0, 0}).value(), 32140800000);
  EXPECT_EQ(make({1900, 2, 1, 0, 0, 0, 0}).value(), 2678400000);
  EXPECT_EQ(make({1900, 1, 2, 0, 0, 0, 0}).value(), 86400000);
  EXPECT_EQ(make({1900, 1, 1, 0, 0, 0, 1}).value(), 1);
  EXPECT_EQ(make({1899, 1, 1, 0, 0, 0, 0}).value(), -32140800000);
  // The last millisecond of a year, 12 x 31 days in.
  EXPECT_EQ(make({1900, 12, 31, 23, 59, 59, 999}).value(), 32140800000 - 1);
}

TEST(DatetimeTest, ComponentsReadBack) {
  const Calendar cases[] = {
      {2004, 12, 31, 23, 59, 59, 999},  // year end
      {2000, 1, 1, 0, 0, 0, 0},
      {1999, 1, 31, 23, 59, 59, 999},  // month end
      {1900, 1, 1, 0, 0, 0, 1},
      {1899, 12, 31, 23, 59, 59, 999},  // before 1900
      {1850, 6, 15, 12, 30, 45, 500},
      {1, 1, 1, 0, 0, 0, 0},
      {2001, 2, 30, 8, 0, 0, 0},  // no such day, but a value
      {9999, 12, 31, 23, 59, 59, 999},
  };
  for (const Calendar& c : cases) expectComponents(make(c), c);
}

TEST(DatetimeTest, NegativeValuesCountBackFrom1900) {
  expectComponents(datetime_t::fromSeconds64(0, -1), {1899, 12, 31, 23, 59, 59, 999});
  expectComponents(datetime_t::fromSeconds64(-32140800, 0), {1899, 1, 1, 0, 0, 0, 0});
  expectComponents(datetime_t::fromSeconds64(-32140800, -1), {1898, 12, 31, 23, 59, 59, 999});
}

TEST(DatetimeTest, ImpossibleDatesOrderBetweenTheirNeighbours) {
  datetime_t february28 = make({2001, 2, 28, 0, 0, 0, 0});
  datetime_t february30 = make({2001, 2, 30, 0, 0, 0, 0});
  datetime_t march1 = make({2001, 3, 1, 0, 0, 0, 0});
  EXPECT_TRUE(february28 < february30);
  EXPECT_TRUE(february30 < march1);
  EXPECT_EQ(march1.value() - february28.value(), 4 * datetime_t::kDay);  // 29, 30 and 31 February
  EXPECT_TRUE(make({1999, 12, 31, 23, 59, 59, 999}) < make({2000, 1, 1, 0, 0, 0, 0}));
  EXPECT_EQ(make({2000, 1, 1, 0, 0, 0, 0}).value() - make({1999, 12, 31, 23, 59, 59, 999}).value(), 1);
}

TEST(DatetimeTest, SecondsConstructors) {
  EXPECT_EQ(datetime_t::fromSeconds(-1, 500).value(), -500);
  EXPECT_EQ(datetime_t::fromSeconds(2147483647, 999).value(), 2147483647999);
  EXPECT_EQ(datetime_t::fromSeconds64(5000000000, 7).value(), 5000000000007);
}

TEST(DatetimeTest, CalendarRecordRoundTrip) {
  std::tm t{};
  t.tm_year = 2024 - 1900;
  t.tm_mon = 2;
  t.tm_mday = 5;
  t.tm_hour = 17;
  t.tm_min = 4;
  t.tm_sec = 59;
  t.tm_wday = 2;
  t.tm_yday = 64;
  t.tm_isdst = 1;
  datetime_t value(t, 250);
  expectComponents(value, {2024, 3, 5, 17, 4, 59, 250});
  std::tm back = value.toTm();
  EXPECT_EQ(back.tm_year, t.tm_year);
  EXPECT_EQ(back.tm_mon, t.tm_mon);
  EXPECT_EQ(back.tm_mday, t.tm_mday);
  EXPECT_EQ(back.tm_hour, t.tm_hour);
  EXPECT_EQ(back.tm_min, t.tm_min);
  EXPECT_EQ(back.tm_sec, t.tm_sec);
  EXPECT_EQ(back.tm_wday, 0);
  EXPECT_EQ(back.tm_yday, 0);
  EXPECT_EQ(back.tm_isdst, 0);
}

TEST(DatetimeTest, RuntimeTimesInUtc) {
  ScopedTimeZone zone("UTC");
  EXPECT_EQ(make({1970, 1, 1, 0, 0, 0, 0}).toTime(), 0);
  EXPECT_EQ(make({1970, 1, 1, 0, 0, 0, 0}).toTime64(), 0);
  EXPECT_EQ(make({2038, 1, 19, 3, 14, 7, 0}).toTime(), 2147483647);
  // Past the 32-bit range only the 64-bit time exists.
  EXPECT_EQ(make({2038, 1, 19, 3, 14, 8, 0}).toTime(), -1);
  EXPECT_EQ(make({2038, 1, 19, 3, 14, 8, 0}).toTime64(), 2147483648);
  EXPECT_EQ(make({3000, 12, 31, 23, 59, 59, 0}).toTime64(), 32535215999);
  EXPECT_EQ(make({3001, 1, 1, 0, 0, 0, 0}).toTime64(), -1);
  // Before 1970 neither.
  EXPECT_EQ(make({1969, 12, 31, 23, 59, 59, 0}).toTime(), -1);
  EXPECT_EQ(make({1969, 12, 31, 23, 59, 59, 0}).toTime64(), -1);
  // The runtime normalises impossible dates.
  EXPECT_EQ(make({2004, 4, 31, 0, 0, 0, 0}).toTime64(), make({2004, 5, 1, 0, 0, 0, 0}).toTime64());
  EXPECT_EQ(make({2001, 2, 30, 0, 0, 0, 0}).toTime64(), make({2001, 3, 2, 0, 0, 0, 0}).toTime64());
}

TEST(DatetimeTest, RuntimeTimesFollowTheLocalZone) {
  {
    ScopedTimeZone zone("EST5");
    EXPECT_EQ(make({1970, 1, 1, 0, 0, 0, 0}).toTime64(), 5 * 3600);
    EXPECT_EQ(make({1970, 1, 1, 0, 0, 0, 0}).toTime(), 5 * 3600);
  }
  {
    // toTm says standard time, so a summer date is read as standard time:
    // 12:00 CET is 11:00 UTC.
    ScopedTimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
    EXPECT_EQ(make({2004, 7, 1, 12, 0, 0, 0}).toTime64(), 1088640000 + 11 * 3600);
    EXPECT_EQ(make({2004, 1, 1, 12, 0, 0, 0}).toTime64(), 1072915200 + 11 * 3600);
  }
}

TEST(DatetimeTest, NowIsTheLocalTime) {
  ScopedTimeZone zone("EST5");
  std::time_t before = std::time(nullptr);
  datetime_t now = datetime_t::now();
  std::time_t after = std::time(nullptr);
  std::tm local{};
  std::time_t shifted = before - 5 * 3600;
  gmtime_r(&shifted, &local);
  datetime_t low(local, 0);
  shifted = after - 5 * 3600;
  gmtime_r(&shifted, &local);
  datetime_t high(local, 0);
  EXPECT_LE(low.value(), now.value());
  EXPECT_LE(now.value(), high.value());
  EXPECT_EQ(now.millisecond(), 0);
}

}  // namespace
