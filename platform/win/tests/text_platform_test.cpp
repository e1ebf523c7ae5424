/*
 * Covers the text side of the platform layer: conversion between UTF-8 and UTF-16, length-prefixed
 * BSTRs, the wide string routines and, at the end, the interlocked counters. The two helpers
 * convert whole strings with the code pages CP_THREAD_ACP and CP_ACP, which the tests expect to
 * behave as UTF-8.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/win/bstr.h"
#include "platform/win/codepage.h"
#include "platform/win/interlocked.h"
#include "platform/win/strings.h"

namespace {
// Converts in two calls: a null buffer of size 0 asks for the length, then the second call fills a
// string of that size and must report the same number. The explicit input length keeps a
// terminator out of the count.
std::u16string toWide(const std::string& narrow) {
  int size = MultiByteToWideChar(CP_THREAD_ACP, 0, narrow.data(), static_cast<int>(narrow.size()), nullptr, 0);
  std::u16string wide(size, u'\0');
  EXPECT_EQ(MultiByteToWideChar(CP_THREAD_ACP, 0, narrow.data(), static_cast<int>(narrow.size()), wide.data(), size),
            size);
  return wide;
}

// The same two steps in the other direction, counting bytes: U+00E9 is one unit but needs two
// bytes.
std::string toNarrow(const std::u16string& wide) {
  int size = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string narrow(size, '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), narrow.data(), size, nullptr, nullptr);
  return narrow;
}
}  // namespace

TEST(CodePage, ThreadPageIsUtf8WithReplacementOfInvalidInput) {
  // A truncated sequence becomes one U+FFFD, while in the overlong and surrogate forms each of the
  // three bytes gets its own. The literal with \xff is split because the following b would be read
  // as another hex digit.
  struct Case {
    std::string narrow;
    std::u16string wide;
  } cases[] = {
      {"abc", u"abc"},
      {"\xc3\xa9", u"\u00e9"},
      {"\xe4\xb8\xad", u"\u4e2d"},
      {"\xf0\x9f\x98\x80", u"\U0001F600"},
      {"a\xff" "b", u"a\uFFFDb"},             // a byte that starts nothing
      {"\xc3", u"\uFFFD"},                    // truncated sequence
      {"\xe0\x80\x80", u"\uFFFD\uFFFD\uFFFD"},  // overlong form
      {"\xed\xa0\x80", u"\uFFFD\uFFFD\uFFFD"},  // encoded surrogate
  };
  for (const Case& c : cases) EXPECT_EQ(toWide(c.narrow), c.wide) << c.narrow;
  EXPECT_EQ(toNarrow(u"a\xD800z"), "a\xef\xbf\xbdz") << "a lone surrogate becomes U+FFFD";
  EXPECT_EQ(toNarrow(u"\U0001F600"), "\xf0\x9f\x98\x80");
}

TEST(CodePage, SizesTerminatorsAndShortBuffers) {
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "ab", -1, nullptr, 0), 3) << "-1 counts the terminator";
  WCHAR small[2];
  SetLastError(0);
  // Three units do not fit into two, and the result is 0 rather than the number that would fit.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", 3, small, 2), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  char narrow[1];
  // U+00E9 takes two bytes in UTF-8, one more than the buffer has.
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u00e9", 1, narrow, 1, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(MultiByteToWideChar(1252, 0, "a", 1, small, 2), 0) << "other pages are not served here";
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(Bstr, LengthPrefixAndNull) {
  BSTR b = SysAllocString(u"h\u00e9llo");
  EXPECT_EQ(SysStringLen(b), 5u);
  EXPECT_EQ(std::u16string(b), u"h\u00e9llo");
  SysFreeString(b);
  // The explicit length carries the text past its inner NUL. A terminator is still added after it,
  // at index 3.
  BSTR withNul = SysAllocStringLen(u"a\0b", 3);
  EXPECT_EQ(SysStringLen(withNul), 3u);
  EXPECT_EQ(withNul[3], 0);
  SysFreeString(withNul);
  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  // A null BSTR counts as empty text and may be freed.
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  SysFreeString(nullptr);
}

TEST(WideStrings, RuntimeRoutines) {
  // Compares code units: B is 0x42 and a is 0x61.
  EXPECT_LT(wcscmp(u"B", u"a"), 0);
  // The underscore is 0x5F, between A (0x41) and a (0x61), so folding to upper case would reverse
  // this result.
  EXPECT_LT(_wcsicmp(u"_", u"A"), 0) << "folds to lower case, so '_' sorts before letters";
  EXPECT_EQ(_wcsicmp(u"ABC", u"abc"), 0);
  EXPECT_EQ(wcsstr(u"abcabc", u"ca") - u"abcabc", 0 + 2);
  EXPECT_EQ(wcsstr(u"abc", u"x"), nullptr);
  WCHAR text[] = u"aBc\u00e4";
  // Only ASCII letters change, so U+00E4 stays small. The text is altered in place, and the
  // reversal below works on this result.
  EXPECT_EQ(std::u16string(_wcsupr(text)), u"ABC\u00e4");
  EXPECT_EQ(std::u16string(_wcsrev(text)), u"\u00e4CBA");
  EXPECT_EQ(wcsspn(u"aab", u"a"), 2u);
  EXPECT_EQ(wcscspn(u"aab", u"b"), 2u);
  for (unsigned c : {0x09u, 0x0Au, 0x0Bu, 0x0Cu, 0x0Du, 0x20u}) EXPECT_TRUE(_ismbcspace(c));
  // The no-break space is not among the six space characters.
  EXPECT_FALSE(_ismbcspace(0xA0));
  LONG counter = 0;
  // Both calls return the new value, not the old one.
  EXPECT_EQ(InterlockedIncrement(&counter), 1);
  EXPECT_EQ(InterlockedDecrement(&counter), 0);
}
