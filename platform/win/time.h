// The C runtime's time calls that the date-time value uses, with the
// runtime's ranges: 64-bit times cover 1970-01-01 00:00:00 to 3000-12-31
// 23:59:59 UTC, 32-bit times 1970-01-01 to 2038-01-19 03:14:07 UTC; outside
// them the conversions fail (-1, or null). Local time follows TZ, so tests
// pin the zone with setenv("TZ", ...) and tzset().
#pragma once

#include <cstdint>
#include <ctime>

using __time32_t = std::int32_t;
using __time64_t = std::int64_t;

__time64_t _time64(__time64_t* result);
// Per-thread result, as the runtime's; null outside the range.
std::tm* _localtime64(const __time64_t* time);
// Normalises the fields of *t (31 April becomes 1 May) and fills the week
// and year day; tm_isdst > 0 is summer time, 0 standard time, < 0 unknown.
__time64_t _mktime64(std::tm* t);
__time32_t _mktime32(std::tm* t);
