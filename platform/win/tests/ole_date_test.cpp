// The OLE date and its split into calendar fields.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/win/ole_date.h"

namespace {

// One date with the fields expected from it; weekDay counts from 0 for Sunday.
struct Split {
  double date;
  int year, month, day, hour, minute, second, millisecond, weekDay;
};

TEST(OleDate, SplitsKnownDates) {
  // Day 0 is 30 December 1899. The fraction is the time of day and counts forward even for
  // negative dates: -1.25 is day -1, the 29th, plus 0.25 of a day, 06:00. So -0.5 and 0.5 are the
  // same moment.
  const Split cases[] = {
      {0.0, 1899, 12, 30, 0, 0, 0, 0, 6},
      {2.5, 1900, 1, 1, 12, 0, 0, 0, 1},
      {-1.25, 1899, 12, 29, 6, 0, 0, 0, 5},
      {-0.5, 1899, 12, 30, 12, 0, 0, 0, 6},
      {45000.0, 2023, 3, 15, 0, 0, 0, 0, 3},
      {36526.0 + 0.6 / 86400000, 2000, 1, 1, 0, 0, 0, 1, 6},       // to the nearest millisecond
      {36526.0 + 86399999.6 / 86400000, 2000, 1, 2, 0, 0, 0, 0, 0},  // ... into the next day
      {-657434.0, 100, 1, 1, 0, 0, 0, 0, 5},
      {2958465.0, 9999, 12, 31, 0, 0, 0, 0, 5},
  };
  for (const Split& c : cases) {
    SYSTEMTIME t{};
    ASSERT_TRUE(VariantTimeToSystemTime(c.date, &t)) << c.date;
    EXPECT_EQ(t.wYear, c.year) << c.date;
    EXPECT_EQ(t.wMonth, c.month) << c.date;
    EXPECT_EQ(t.wDay, c.day) << c.date;
    EXPECT_EQ(t.wHour, c.hour) << c.date;
    EXPECT_EQ(t.wMinute, c.minute) << c.date;
    EXPECT_EQ(t.wSecond, c.second) << c.date;
    EXPECT_EQ(t.wMilliseconds, c.millisecond) << c.date;
    EXPECT_EQ(t.wDayOfWeek, c.weekDay) << c.date;
  }
}

TEST(OleDate, FieldsComposeBackToTheSameDate) {
  for (double date : {0.0, -1.25, 1.75, 45000.123456, -400000.5}) {
    SYSTEMTIME t{};
    ASSERT_TRUE(VariantTimeToSystemTime(date, &t));
    double back = 0;
    ASSERT_TRUE(SystemTimeToVariantTime(&t, &back));
    // 1e-8 of a day is 0.864 ms, enough for the half millisecond that rounding to whole
    // milliseconds can cost.
    EXPECT_NEAR(back, date, 1e-8) << date;
  }
}

TEST(OleDate, RefusesWhatIsNoDate) {
  SYSTEMTIME t{};
  // One day before the first date accepted above; the next line is one day after the last.
  EXPECT_FALSE(VariantTimeToSystemTime(-657435.0, &t));
  EXPECT_FALSE(VariantTimeToSystemTime(2958466.0, &t));
  EXPECT_FALSE(VariantTimeToSystemTime(NAN, &t));
  // The third field is the day of the week, so 29 is the day. The leap date below passes with 0
  // there although it was a Thursday: the weekday is not checked.
  SYSTEMTIME february{2023, 2, 0, 29, 0, 0, 0, 0};
  double date;
  EXPECT_FALSE(SystemTimeToVariantTime(&february, &date));
  SYSTEMTIME leap{2024, 2, 0, 29, 23, 59, 59, 999};
  EXPECT_TRUE(SystemTimeToVariantTime(&leap, &date));
}

}  // namespace
