/*
 * Looks up each 16-bit unit in ICU as a code point of its own.
 */
#include "platform/win/wide_ctype.h"

#include <unicode/uchar.h>

int iswalpha(WCHAR c) { return u_isalpha(c); }
int iswdigit(WCHAR c) { return u_isdigit(c); }
int iswlower(WCHAR c) { return u_islower(c); }
int iswupper(WCHAR c) { return u_isupper(c); }
int iswspace(WCHAR c) { return u_isspace(c); }

WCHAR towupper(WCHAR c) {
  const UChar32 mapped = u_toupper(c);
  // A mapping beyond 16 bits does not fit the result, so the character stays.
  return mapped <= 0xFFFF ? static_cast<WCHAR>(mapped) : c;
}

WCHAR towlower(WCHAR c) {
  const UChar32 mapped = u_tolower(c);
  return mapped <= 0xFFFF ? static_cast<WCHAR>(mapped) : c;
}
