// printf-style formatting under the Windows C runtime's rules, over 16-bit
// and narrow text. Where these differ from glibc's:
// - in a 16-bit format "%s"/"%c" take 16-bit text, "%S"/"%hs"/"%hc" narrow;
//   in a narrow format "%S"/"%ls"/"%ws"/"%C"/"%lc" take 16-bit text. Text of
//   the other width converts through CP_ACP; its precision counts the
//   argument's own units, the width counts units of the result;
// - "%ld" reads a 32-bit long; "%I32", "%I64" and "%I" (pointer size) exist;
// - "%e"/"%g" exponents have at least three digits ("1e+020");
// - "%p" prints 16 upper-case hex digits; "%05s" pads text with zeros;
//   a null "%s" prints "(null)", cut by the precision like any text.
// Invalid format text (an unknown conversion, a specifier cut short, a
// length that the conversion cannot take) and "%n" throw
// std::invalid_argument where the runtime calls its invalid-parameter handler.
//
// The va_list is copied, never consumed: as on Windows, where it passes by
// value, a caller may hand the same list to a measuring call and then a
// filling one.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>

#include "platform/win/types.h"

namespace win {
std::u16string vformat(const WCHAR* format, va_list args);
std::string vformat(const char* format, va_list args);
std::u16string format(const WCHAR* format, ...);
std::string format(const char* format, ...);
}  // namespace win

// Length of the result, without terminator.
int _vscwprintf(const WCHAR* format, va_list args);
int _vscprintf(const char* format, va_list args);

// Returns the length when it is below count (terminated) or equal to it (not
// terminated); else writes count characters, no terminator, and returns -1.
// A null buffer with count 0 measures.
int _vsnwprintf(WCHAR* buffer, std::size_t count, const WCHAR* format, va_list args);
int _snwprintf(WCHAR* buffer, std::size_t count, const WCHAR* format, ...);

// Returns the length when it fits with its terminator; else writes count - 1
// characters and a terminator and returns -1 (count 0 writes nothing).
int vswprintf(WCHAR* buffer, std::size_t count, const WCHAR* format, va_list args);
int swprintf(WCHAR* buffer, std::size_t count, const WCHAR* format, ...);
