// The OLE date: days since 1899-12-30 00:00 as a double, the fraction being
// the time of day. Before that day the whole part counts back and the
// fraction still counts forward: -1.25 is 1899-12-29 06:00. Dates run from
// 0100-01-01 to 9999-12-31.
//
// Both conversions keep milliseconds (rounded to the nearest); the
// platform's own drop them, which would lose what the host stores.
#pragma once

#include "platform/win/types.h"
#include "platform/win/variant.h"

struct SYSTEMTIME {
  WORD wYear;
  WORD wMonth;  // 1-12
  WORD wDayOfWeek;  // 0 Sunday
  WORD wDay;  // 1-31
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
};

// FALSE for a date outside the range or a NaN.
INT VariantTimeToSystemTime(DATE date, SYSTEMTIME* time);
// FALSE for a field out of its range (30 February included); the day of the
// week is not looked at.
INT SystemTimeToVariantTime(SYSTEMTIME* time, DATE* date);
