/*
 * Reads numbers from the start of 16-bit text. The integer readers are instances of readInteger,
 * which has its own digit loop and clamping; wcstod copies the ASCII part to a narrow string and
 * has strtod_l read it in a fixed "C" locale.
 */
#include "platform/win/wide_to_number.h"

#include <cerrno>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <string>
#include <type_traits>

#include "platform/win/wide_ctype.h"

namespace {

const WCHAR* skipBlanks(const WCHAR* text) {
  while (*text && iswspace(*text)) ++text;
  return text;
}

void storeEnd(WCHAR** end, const WCHAR* position) {
  if (end) *end = const_cast<WCHAR*>(position);
}

int digitValue(WCHAR c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'z') return c - u'a' + 10;
  if (c >= u'A' && c <= u'Z') return c - u'A' + 10;
  // Above the highest base, 36, so any other character, the terminator included, ends the digit
  // loop.
  return 99;
}

// The integer readers' one loop: magnitude in unsigned arithmetic, clamped
// to the range of Int. An unsigned reader negates a value after "-" and
// gives its maximum on overflow, whatever the sign.
template <typename Int>
Int readInteger(const WCHAR* text, WCHAR** end, int base) {
  using Unsigned = std::make_unsigned_t<Int>;
  constexpr bool isSigned = std::is_signed_v<Int>;
  // Set first, so that the returns for a bad base and for no digits leave end at the text, before
  // its blanks.
  storeEnd(end, text);
  if (base < 0 || base == 1 || base > 36) {
    errno = EINVAL;
    return 0;
  }
  const WCHAR* c = skipBlanks(text);
  const bool negative = *c == u'-';
  if (*c == u'-' || *c == u'+') ++c;
  // The prefix counts only before a hexadecimal digit: "0xg" reads as 0 and ends at the "x".
  const bool hexPrefix = c[0] == u'0' && (c[1] == u'x' || c[1] == u'X') && digitValue(c[2]) < 16;
  if ((base == 0 || base == 16) && hexPrefix) {
    c += 2;
    base = 16;
  } else if (base == 0) {
    base = *c == u'0' ? 8 : 10;
  }
  // For LONG this is 2147483647, or 2147483648 after "-".
  const Unsigned limit = isSigned && negative ? Unsigned(std::numeric_limits<Int>::max()) + 1
                                              : Unsigned(std::numeric_limits<Int>::max());
  Unsigned magnitude = 0;
  bool overflow = false;
  const WCHAR* first = c;
  for (int digit; (digit = digitValue(*c)) < base; ++c) {
    // Tested before multiplying, so magnitude cannot wrap: with limit 2147483647 and base 10,
    // 214748364 takes a 7 but not an 8. The loop runs on after an overflow so that end lands
    // behind the last digit.
    if (magnitude > (limit - Unsigned(digit)) / Unsigned(base)) overflow = true;
    else magnitude = magnitude * Unsigned(base) + Unsigned(digit);
  }
  if (c == first) return 0;
  storeEnd(end, c);
  if (overflow) {
    errno = ERANGE;
    return isSigned && negative ? std::numeric_limits<Int>::min() : std::numeric_limits<Int>::max();
  }
  // Negating as unsigned lets -2147483648 through without signed overflow.
  return negative ? Int(Unsigned(0) - magnitude) : Int(magnitude);
}

locale_t cLocale() {
  static const locale_t locale = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return locale;
}

}  // namespace

namespace win {
double wcstod(const WCHAR* text, WCHAR** end) {
  const WCHAR* start = skipBlanks(text);
  std::string narrow;
  for (const WCHAR* c = start; *c && *c < 0x80; ++c) narrow += static_cast<char>(*c);
  char* narrowEnd = nullptr;
  const double value = ::strtod_l(narrow.c_str(), &narrowEnd, cLocale());
  // One char was copied per WCHAR, so this offset holds in the wide text too.
  const std::size_t read = static_cast<std::size_t>(narrowEnd - narrow.c_str());
  storeEnd(end, read ? start + read : text);
  return value;
}

LONG wcstol(const WCHAR* text, WCHAR** end, int base) { return readInteger<LONG>(text, end, base); }
}  // namespace win

std::int64_t _wcstoi64(const WCHAR* text, WCHAR** end, int base) {
  return readInteger<std::int64_t>(text, end, base);
}

std::uint64_t _wcstoui64(const WCHAR* text, WCHAR** end, int base) {
  return readInteger<std::uint64_t>(text, end, base);
}
