/*
 * Walks zero-terminated 16-bit strings one unit at a time, without allocating and without checking
 * for null or for room. Callers must pass terminated strings, and a target large enough for the
 * result and its terminator. The case routines share two helpers that change only ASCII letters,
 * and the set-scanning functions rest on wcschr.
 */
#include "platform/win/strings.h"

#include <algorithm>

namespace {
WCHAR toUpperAscii(WCHAR c) { return c >= u'a' && c <= u'z' ? WCHAR(c - 32) : c; }
WCHAR toLowerAscii(WCHAR c) { return c >= u'A' && c <= u'Z' ? WCHAR(c + 32) : c; }
}  // namespace

std::size_t wcslen(const WCHAR* s) {
  const WCHAR* end = s;
  while (*end) ++end;
  return static_cast<std::size_t>(end - s);
}

int wcscmp(const WCHAR* a, const WCHAR* b) {
  while (*a && *a == *b) ++a, ++b;
  return int(*a) - int(*b);
}

int wcsncmp(const WCHAR* a, const WCHAR* b, std::size_t count) {
  for (; count; --count, ++a, ++b) {
    if (*a != *b || !*a) return int(*a) - int(*b);
  }
  return 0;
}

int _wcsicmp(const WCHAR* a, const WCHAR* b) {
  // The largest size_t stands for no limit, so in practice a difference or the terminator ends the
  // comparison.
  return _wcsnicmp(a, b, static_cast<std::size_t>(-1));
}

int _wcsnicmp(const WCHAR* a, const WCHAR* b, std::size_t count) {
  for (; count; --count, ++a, ++b) {
    WCHAR x = toLowerAscii(*a), y = toLowerAscii(*b);
    // Folding to lower case fixes the order against the signs between Z and a: '_' (0x5F) sorts
    // before 'A', which is compared as 0x61.
    if (x != y || !x) return int(x) - int(y);
  }
  return 0;
}

const WCHAR* wcsstr(const WCHAR* haystack, const WCHAR* needle) {
  if (!*needle) return haystack;
  for (; *haystack; ++haystack) {
    const WCHAR *h = haystack, *n = needle;
    while (*n && *h == *n) ++h, ++n;
    if (!*n) return haystack;
  }
  return nullptr;
}

const WCHAR* wcschr(const WCHAR* s, WCHAR c) {
  for (;; ++s) {
    // The match is tested before the end, so a search for 0 returns the address of the terminator,
    // not null.
    if (*s == c) return s;
    if (!*s) return nullptr;
  }
}

const WCHAR* wcsrchr(const WCHAR* s, WCHAR c) {
  const WCHAR* last = nullptr;
  for (;; ++s) {
    if (*s == c) last = s;
    if (!*s) return last;
  }
}

std::size_t wcsspn(const WCHAR* s, const WCHAR* set) {
  // The loop must test s[n] itself: wcschr finds a 0 in any set, so without that test the scan
  // would run past the end of s.
  std::size_t n = 0;
  while (s[n] && wcschr(set, s[n])) ++n;
  return n;
}

std::size_t wcscspn(const WCHAR* s, const WCHAR* set) {
  std::size_t n = 0;
  while (s[n] && !wcschr(set, s[n])) ++n;
  return n;
}

WCHAR* wcscpy(WCHAR* target, const WCHAR* source) {
  WCHAR* t = target;
  while ((*t++ = *source++)) {
  }
  return target;
}

WCHAR* wcscat(WCHAR* target, const WCHAR* source) {
  wcscpy(target + wcslen(target), source);
  return target;
}

WCHAR* _wcsupr(WCHAR* s) {
  for (WCHAR* p = s; *p; ++p) *p = toUpperAscii(*p);
  return s;
}

WCHAR* _wcslwr(WCHAR* s) {
  for (WCHAR* p = s; *p; ++p) *p = toLowerAscii(*p);
  return s;
}

WCHAR* _wcsrev(WCHAR* s) {
  std::reverse(s, s + wcslen(s));
  return s;
}

int _ismbcspace(unsigned int c) { return c == 0x20 || (c >= 0x09 && c <= 0x0D); }
