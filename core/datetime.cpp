/*
 * Packs a date and time into one 64-bit millisecond count and splits it again. The public
 * constructors turn month and day into zero-based indexes and go through compose; the fromSeconds
 * pair only scales a count already in this calendar. The getters divide the stored value, and toTm
 * gathers them for the runtime's conversions.
 */
#include "core/datetime.h"

namespace decore {

datetime_t datetime_t::compose(int year, int monthIndex, int dayIndex, int hour, int minute, int second,
                               int millisecond) {
  // The seconds within the year are a 32-bit int (wrapping as it would);
  // the milliseconds and the years are 64-bit.
  auto u = [](int v) { return static_cast<std::uint32_t>(v); };
  // For 2 March 03:04:05 the indexes are 2 and 1: 63 days and 11045 seconds make 5454245.
  std::int32_t seconds = static_cast<std::int32_t>(
      (((u(monthIndex) * 31 + u(dayIndex)) * 24 + u(hour)) * 60 + u(minute)) * 60 + u(second));
  // Widened before scaling, since 5454245 * 1000 no longer fits 32 bits.
  return datetime_t(std::int64_t{seconds} * kSecond + millisecond + std::int64_t{year - 1900} * kYear);
}

datetime_t::datetime_t(int year, int month, int day, int hour, int minute, int second, int millisecond)
    : datetime_t(compose(year, month - 1, day - 1, hour, minute, second, millisecond)) {}

// tm_mon already counts from 0, so only the day is reduced.
datetime_t::datetime_t(const std::tm& t, int millisecond)
    : datetime_t(compose(t.tm_year + 1900, t.tm_mon, t.tm_mday - 1, t.tm_hour, t.tm_min, t.tm_sec, millisecond)) {}

datetime_t datetime_t::now() {
  __time64_t time = _time64(nullptr);
  return datetime_t(*_localtime64(&time), 0);
}

datetime_t datetime_t::fromSeconds(std::int32_t seconds, int millisecond) {
  return datetime_t(std::int64_t{seconds} * kSecond + millisecond);
}

datetime_t datetime_t::fromSeconds64(std::int64_t seconds, int millisecond) {
  return datetime_t(seconds * kSecond + millisecond);
}

// Every getter works on this, so all are exact before 1900 too.
std::int64_t datetime_t::inYear() const {
  // The remainder takes the sign of value_: -1 leaves -1, which becomes kYear - 1, the last
  // millisecond of 31 December.
  std::int64_t rest = value_ % kYear;
  return rest < 0 ? rest + kYear : rest;
}

int datetime_t::year() const {
  std::int64_t years = value_ / kYear;
  // Division truncates toward zero, so a negative remainder means one year earlier: -1 gives 1899,
  // not 1900.
  if (value_ % kYear < 0) --years;
  return static_cast<int>(years + 1900);
}

int datetime_t::month() const { return static_cast<int>(inYear() / kMonth + 1); }
int datetime_t::day() const { return static_cast<int>(inYear() % kMonth / kDay + 1); }
int datetime_t::hour() const { return static_cast<int>(inYear() % kDay / kHour); }
int datetime_t::minute() const { return static_cast<int>(inYear() % kHour / kMinute); }
int datetime_t::second() const { return static_cast<int>(inYear() % kMinute / kSecond); }
int datetime_t::millisecond() const { return static_cast<int>(inYear() % kSecond); }

std::tm datetime_t::toTm() const {
  std::tm t{};
  t.tm_year = year() - 1900;
  t.tm_mon = month() - 1;
  t.tm_mday = day();
  t.tm_hour = hour();
  t.tm_min = minute();
  t.tm_sec = second();
  return t;
}

__time32_t datetime_t::toTime() const {
  // _mktime32 rewrites the tm it is given and returns -1 for a time it cannot represent.
  std::tm t = toTm();
  return _mktime32(&t);
}

__time64_t datetime_t::toTime64() const {
  std::tm t = toTm();
  return _mktime64(&t);
}

}  // namespace decore
