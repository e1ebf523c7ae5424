// The C runtime's readers of numbers at the start of 16-bit text, as
// Windows has them: leading blanks (iswspace), an optional sign, then the
// number; `end` (when not null) gets the character after it, or the text
// itself when nothing was read, which gives 0. Only ASCII characters make a
// number, and "." is the decimal point whatever the process's locale.
//
// wcstod reads the decimal form, "inf", "infinity", "nan" and hexadecimal
// with "0x" and an optional "p" exponent (the dialect of _wtof_l); a value
// beyond the double range gives +-HUGE_VAL and errno ERANGE.
// wcstol is 32-bit (long is 32-bit here) and _wcstoi64 64-bit; a value out
// of range gives the nearer end of the type and errno ERANGE. _wcstoui64
// negates a value after "-" and gives 2^64 - 1 on overflow. Bases are
// 2 to 36, or 0 for the prefix rule ("0x" hexadecimal, "0" octal).
// wcstod and wcstol are in namespace win: the C library's own, over
// wchar_t, keep their names in the global one (as win::atol does).
#pragma once

#include <cstdint>

#include "platform/win/types.h"

namespace win {
double wcstod(const WCHAR* text, WCHAR** end);
LONG wcstol(const WCHAR* text, WCHAR** end, int base);
}  // namespace win
std::int64_t _wcstoi64(const WCHAR* text, WCHAR** end, int base);
std::uint64_t _wcstoui64(const WCHAR* text, WCHAR** end, int base);
