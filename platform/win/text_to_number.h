// The runtime's text-to-double conversion with an explicit locale, so that
// a caller can read "C" numbers without switching the process's locale.
#pragma once

#include "platform/win/types.h"

namespace win {
struct Locale;
}
using _locale_t = win::Locale*;

// LC_ALL or LC_NUMERIC (from <clocale>) of the named locale; null when the
// category or the name is unknown.
_locale_t _create_locale(int category, const char* name);
void _free_locale(_locale_t locale);

// Leading blanks, then the longest prefix that reads as a number (decimal,
// "inf", "nan", or hexadecimal with "0x" and a "p" exponent); 0 when there
// is none, +-HUGE_VAL on overflow. A null locale is the current one.
double _wtof_l(const WCHAR* text, _locale_t locale);

// The runtime's narrow integer readers: leading blanks, an optional sign and
// decimal digits; the first other character ends the number ("12a" is 12,
// junk is 0). A value out of range gives the nearer end of the type, whose
// long is 32-bit here.
namespace win {
LONG atol(const char* text);
}
std::int64_t _atoi64(const char* text);
