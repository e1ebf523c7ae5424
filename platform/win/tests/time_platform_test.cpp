/*
 * Checks the conversions between 64-bit or 32-bit times and calendar fields at the edges of their
 * ranges. The expected values are UTC, so the tests hold only when the local zone is UTC.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "platform/win/time.h"

namespace {

// CTest runs these with TZ=UTC.

TEST(TimePlatformTest, LocalTimeWithinTheRuntimesRange) {
  __time64_t zero = 0;
  std::tm* t = _localtime64(&zero);
  ASSERT_NE(t, nullptr);
  // Years count from 1900 and months from 0.
  EXPECT_EQ(t->tm_year, 70);
  EXPECT_EQ(t->tm_yday, 0);
  // The last second of the year 3000, 1900 + 1100. One second more is refused, as is anything
  // before 0.
  __time64_t last = 32535215999;
  t = _localtime64(&last);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->tm_year, 1100);
  EXPECT_EQ(t->tm_mon, 11);
  EXPECT_EQ(t->tm_mday, 31);
  for (__time64_t outside : {__time64_t{-1}, __time64_t{32535216000}}) {
    EXPECT_EQ(_localtime64(&outside), nullptr) << outside;
  }
  __time64_t now = 0;
  // The comparison takes now by reference, so it is read after the call has filled it.
  EXPECT_EQ(_time64(&now), now);
  EXPECT_GT(now, 1700000000);
}

TEST(TimePlatformTest, MakeTimeNormalisesOrFailsWithoutTouchingTheFields) {
  // 31 April 2004 does not exist and rolls over to 1 May, a Saturday (6).
  std::tm april31{};
  april31.tm_year = 104;
  april31.tm_mon = 3;
  april31.tm_mday = 31;
  EXPECT_EQ(_mktime64(&april31), 1083369600);  // 2004-05-01
  EXPECT_EQ(april31.tm_mon, 4);
  EXPECT_EQ(april31.tm_mday, 1);
  EXPECT_EQ(april31.tm_wday, 6);

  std::tm late{};
  late.tm_year = 200;
  late.tm_mday = 1;
  // 2100 is beyond a 32-bit time. That day is a Friday (5), so the weekday still being 0 shows
  // that the failed call wrote nothing.
  EXPECT_EQ(_mktime32(&late), -1);
  EXPECT_EQ(late.tm_wday, 0);
  EXPECT_EQ(late.tm_year, 200);
  EXPECT_EQ(_mktime64(&late), 4102444800);  // 2100-01-01

  // 31 December 1969 would be -86400, so -1 here means failure, not a time.
  std::tm early{};
  early.tm_year = 69;
  early.tm_mon = 11;
  early.tm_mday = 31;
  EXPECT_EQ(_mktime64(&early), -1);
  EXPECT_EQ(_mktime32(&early), -1);
}

}  // namespace
