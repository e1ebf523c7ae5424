#include "platform/win/ole_date.h"

#include <cmath>

namespace {

constexpr double kFirstDate = -657434.0;  // 0100-01-01
constexpr double kPastLastDate = 2958466.0;  // 10000-01-01
constexpr long long kMillisecondsPerDay = 86400000;
constexpr long kEpochFrom1970 = -25569;  // 1899-12-30 counted from 1970-01-01

// Days from 1970-01-01 and back, in the proleptic Gregorian calendar
// (the era arithmetic of the civil calendar algorithms).
long daysFromCivil(long year, unsigned month, unsigned day) {
  year -= month <= 2;
  long era = (year >= 0 ? year : year - 399) / 400;
  unsigned yearOfEra = static_cast<unsigned>(year - era * 400);
  unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + static_cast<long>(dayOfEra) - 719468;
}

void civilFromDays(long days, long& year, unsigned& month, unsigned& day) {
  days += 719468;
  long era = (days >= 0 ? days : days - 146096) / 146097;
  unsigned dayOfEra = static_cast<unsigned>(days - era * 146097);
  unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  unsigned monthIndex = (5 * dayOfYear + 2) / 153;
  day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
  month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
  year = static_cast<long>(yearOfEra) + era * 400 + (month <= 2);
}

bool isLeap(long year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

unsigned daysInMonth(long year, unsigned month) {
  static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeap(year) ? 29 : kDays[month - 1];
}

}  // namespace

INT VariantTimeToSystemTime(DATE date, SYSTEMTIME* time) {
  if (!time || !(date >= kFirstDate && date < kPastLastDate)) return FALSE;
  double wholeDays = std::trunc(date);
  long long milliseconds = std::llround(std::fabs(date - wholeDays) * kMillisecondsPerDay);
  long day = static_cast<long>(wholeDays);
  if (milliseconds == kMillisecondsPerDay) {  // rounded up into the next day
    milliseconds = 0;
    ++day;
  }
  long year;
  unsigned month, dayOfMonth;
  civilFromDays(day + kEpochFrom1970, year, month, dayOfMonth);
  if (year > 9999) return FALSE;
  time->wYear = static_cast<WORD>(year);
  time->wMonth = static_cast<WORD>(month);
  time->wDay = static_cast<WORD>(dayOfMonth);
  time->wDayOfWeek = static_cast<WORD>(((day % 7) + 7 + 6) % 7);  // 1899-12-30 was a Saturday
  time->wHour = static_cast<WORD>(milliseconds / 3600000);
  time->wMinute = static_cast<WORD>(milliseconds / 60000 % 60);
  time->wSecond = static_cast<WORD>(milliseconds / 1000 % 60);
  time->wMilliseconds = static_cast<WORD>(milliseconds % 1000);
  return TRUE;
}

INT SystemTimeToVariantTime(SYSTEMTIME* time, DATE* date) {
  if (!time || !date) return FALSE;
  const SYSTEMTIME& t = *time;
  if (t.wYear < 100 || t.wYear > 9999 || t.wMonth < 1 || t.wMonth > 12 || t.wDay < 1 ||
      t.wDay > daysInMonth(t.wYear, t.wMonth) || t.wHour > 23 || t.wMinute > 59 || t.wSecond > 59 ||
      t.wMilliseconds > 999) {
    return FALSE;
  }
  long day = daysFromCivil(t.wYear, t.wMonth, t.wDay) - kEpochFrom1970;
  double fraction =
      static_cast<double>(t.wHour * 3600000LL + t.wMinute * 60000LL + t.wSecond * 1000LL + t.wMilliseconds) /
      kMillisecondsPerDay;
  *date = day >= 0 ? day + fraction : day - fraction;
  return TRUE;
}
