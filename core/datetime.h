// decore::datetime_t: milliseconds since 1900-01-01 00:00:00.000 in a
// calendar of 31-day months and 372-day years, so every component comes
// out by plain division. Real dates map into it one to one; impossible
// ones (30 February) have a place too. Years before 1900 are negative.
#pragma once

#include <cstdint>
#include <ctime>

#include "platform/win/time.h"

namespace decore {

class datetime_t {
 public:
  static constexpr std::int64_t kSecond = 1000;
  static constexpr std::int64_t kMinute = 60 * kSecond;
  static constexpr std::int64_t kHour = 60 * kMinute;
  static constexpr std::int64_t kDay = 24 * kHour;
  static constexpr std::int64_t kMonth = 31 * kDay;
  static constexpr std::int64_t kYear = 12 * kMonth;

  datetime_t() = default;
  // month 1-12, day 1-31, as host dates arrive.
  datetime_t(int year, int month, int day, int hour, int minute, int second, int millisecond);
  datetime_t(const std::tm& t, int millisecond);

  // The current local time, millisecond 0.
  static datetime_t now();
  static datetime_t fromSeconds(std::int32_t seconds, int millisecond);
  static datetime_t fromSeconds64(std::int64_t seconds, int millisecond);

  std::int64_t value() const { return value_; }

  int year() const;
  int month() const;
  int day() const;
  int hour() const;
  int minute() const;
  int second() const;
  int millisecond() const;

  // Week day, year day and summer-time flag are 0.
  std::tm toTm() const;
  // Local time through the runtime, which normalises impossible dates.
  __time32_t toTime() const;
  __time64_t toTime64() const;

 private:
  explicit datetime_t(std::int64_t value) : value_(value) {}
  // month and day from 0.
  static datetime_t compose(int year, int monthIndex, int dayIndex, int hour, int minute, int second,
                            int millisecond);
  std::int64_t inYear() const;

  std::int64_t value_ = 0;
};

inline bool operator==(const datetime_t& a, const datetime_t& b) { return a.value() == b.value(); }
inline bool operator!=(const datetime_t& a, const datetime_t& b) { return a.value() != b.value(); }
inline bool operator<(const datetime_t& a, const datetime_t& b) { return a.value() < b.value(); }

}  // namespace decore
