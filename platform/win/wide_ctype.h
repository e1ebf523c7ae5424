// The C runtime's classification and case change of one 16-bit character,
// by the Unicode character properties (ICU), the same in every process
// locale: the runtime's wide-character tables cover all of Unicode. A
// surrogate code unit is no letter, digit or blank and has no case.
// The results are 0 or not 0; digits are the decimal digits of every
// script (general category Nd).
#pragma once

#include "platform/win/types.h"

int iswalpha(WCHAR c);
int iswdigit(WCHAR c);
int iswlower(WCHAR c);
int iswupper(WCHAR c);
int iswspace(WCHAR c);
// The simple (one to one) case mappings; a character without one stays.
WCHAR towupper(WCHAR c);
WCHAR towlower(WCHAR c);
