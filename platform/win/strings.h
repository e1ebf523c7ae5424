// The C runtime's 16-bit text routines over WCHAR. Case changes and
// case-insensitive comparison follow the "C" locale: only A-Z and a-z.
#pragma once

#include <cstddef>

#include "platform/win/types.h"

std::size_t wcslen(const WCHAR* s);
int wcscmp(const WCHAR* a, const WCHAR* b);
int wcsncmp(const WCHAR* a, const WCHAR* b, std::size_t count);
int _wcsicmp(const WCHAR* a, const WCHAR* b);  // folds to lower case
int _wcsnicmp(const WCHAR* a, const WCHAR* b, std::size_t count);
const WCHAR* wcsstr(const WCHAR* haystack, const WCHAR* needle);
const WCHAR* wcschr(const WCHAR* s, WCHAR c);
const WCHAR* wcsrchr(const WCHAR* s, WCHAR c);
std::size_t wcsspn(const WCHAR* s, const WCHAR* set);
std::size_t wcscspn(const WCHAR* s, const WCHAR* set);
WCHAR* wcscpy(WCHAR* target, const WCHAR* source);
WCHAR* wcscat(WCHAR* target, const WCHAR* source);
WCHAR* _wcsupr(WCHAR* s);
WCHAR* _wcslwr(WCHAR* s);
WCHAR* _wcsrev(WCHAR* s);
// White space of the one-byte narrow form: tab, line feed, vertical tab,
// form feed, carriage return and blank.
int _ismbcspace(unsigned int c);
