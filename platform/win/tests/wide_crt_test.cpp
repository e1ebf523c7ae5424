// The runtime's number readers and character classes over 16-bit text.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/win/wide_ctype.h"
#include "platform/win/wide_to_number.h"

namespace {

// Runs a reader only for its end pointer and returns how many 16-bit units it went through,
// leading spaces included.
template <typename Reader>
int consumedBy(const char16_t* text, Reader&& read) {
  WCHAR* end = nullptr;
  read(text, &end);
  return static_cast<int>(end - text);
}

}  // namespace

TEST(Wcstod, ReadsTheLongestNumberAtTheStart) {
  struct Case {
    const char16_t* text;
    double value;
    int consumed;
  } cases[] = {
      {u"2.5", 2.5, 3},          {u"  -1e3x", -1000.0, 6}, {u"12abc", 12.0, 2},
      {u"1e", 1.0, 1},           {u".5", 0.5, 2},              {u"abc", 0.0, 0},
      {u"", 0.0, 0},             {u"   ", 0.0, 0},             {u"0x1p3", 8.0, 5},
      {u"1.5\u00e9", 1.5, 3},    {u"\u30001", 1.0, 2},         {u"+7", 7.0, 2},
  };
  for (const Case& c : cases) {
    WCHAR* end = nullptr;
    EXPECT_EQ(win::wcstod(c.text, &end), c.value) << std::u16string_view(c.text).size();
    EXPECT_EQ(end - c.text, c.consumed);
  }
}

TEST(Wcstod, OverflowNanAndInfinity) {
  // A successful call does not reset errno, so it has to be cleared before the check.
  errno = 0;
  EXPECT_EQ(win::wcstod(u"1e400", nullptr), HUGE_VAL);
  EXPECT_EQ(errno, ERANGE);
  EXPECT_EQ(win::wcstod(u"-1e400", nullptr), -HUGE_VAL);
  EXPECT_TRUE(std::isnan(win::wcstod(u"nan", nullptr)));
  EXPECT_EQ(win::wcstod(u"-inf", nullptr), -HUGE_VAL);
  // All eight letters are taken, not just the leading "inf".
  EXPECT_EQ(consumedBy(u"infinity!", [](const WCHAR* t, WCHAR** e) { win::wcstod(t, e); }), 8);
}

TEST(Wcstol, IsThirtyTwoBitAndSaturates) {
  // LONG has 32 bits even where long has 64, so values stop at the 32-bit limits. Digits are still
  // consumed after an overflow, all 20 in the longest case. Base 0 goes by the prefix: 0x1F is 31
  // and 017 is octal 15. In "0xg" no hexadecimal digit follows the prefix, so only the 0 is read.
  // A lone minus sign is no number and consumes nothing.
  struct Case {
    const char16_t* text;
    int base;
    LONG value;
    int consumed;
    bool overflow;
  } cases[] = {
      {u"12abc", 10, 12, 2, false},
      {u"abc", 10, 0, 0, false},
      {u"", 10, 0, 0, false},
      {u"-", 10, 0, 0, false},
      {u" \t-42", 10, -42, 5, false},
      {u"2147483647", 10, INT32_MAX, 10, false},
      {u"2147483648", 10, INT32_MAX, 10, true},
      {u"-2147483648", 10, INT32_MIN, 11, false},
      {u"-2147483649", 10, INT32_MIN, 11, true},
      {u"99999999999999999999", 10, INT32_MAX, 20, true},
      {u"0x1F", 16, 31, 4, false},
      {u"0x1F", 0, 31, 4, false},
      {u"017", 0, 15, 3, false},
      {u"0xg", 16, 0, 1, false},
      {u"zz", 36, 36 * 35 + 35, 2, false},
  };
  for (const Case& c : cases) {
    errno = 0;
    WCHAR* end = nullptr;
    EXPECT_EQ(win::wcstol(c.text, &end, c.base), c.value) << std::u16string_view(c.text).size();
    EXPECT_EQ(end - c.text, c.consumed);
    // Also proves that the exact limits, such as -2147483648, are not reported as overflow.
    EXPECT_EQ(errno == ERANGE, c.overflow);
  }
}

TEST(Wcstoi64, IsSixtyFourBitAndSaturates) {
  EXPECT_EQ(_wcstoi64(u"9223372036854775807", nullptr, 10), INT64_MAX);
  EXPECT_EQ(_wcstoi64(u"-9223372036854775808", nullptr, 10), INT64_MIN);
  errno = 0;
  EXPECT_EQ(_wcstoi64(u"9223372036854775808", nullptr, 10), INT64_MAX);
  EXPECT_EQ(errno, ERANGE);
  // Without this the ERANGE of the previous overflow would satisfy the next check.
  errno = 0;
  EXPECT_EQ(_wcstoi64(u"-9223372036854775809", nullptr, 10), INT64_MIN);
  EXPECT_EQ(errno, ERANGE);
  // This is 2 to the power 32 plus 5; a reader cut to 32 bits would give 5.
  EXPECT_EQ(_wcstoi64(u"4294967301x", nullptr, 10), 4294967301LL);
  // Two spaces and 24 digits: the whole number is passed over although its value overflows.
  EXPECT_EQ(consumedBy(u"  123456789012345678901234", [](const WCHAR* t, WCHAR** e) { _wcstoi64(t, e, 10); }), 26);
}

TEST(Wcstoui64, IsUnsignedAndSaturatesAtItsMaximum) {
  EXPECT_EQ(_wcstoui64(u"18446744073709551615", nullptr, 10), UINT64_MAX);
  // 2 to the power 63, which the signed reader would cut to INT64_MAX.
  EXPECT_EQ(_wcstoui64(u" 9223372036854775808;", nullptr, 10), 9223372036854775808ULL);
  // A minus sign wraps around modulo 2 to the power 64, so -5 becomes UINT64_MAX - 4.
  EXPECT_EQ(_wcstoui64(u"-5", nullptr, 10), UINT64_MAX - 4);
  errno = 0;
  EXPECT_EQ(_wcstoui64(u"18446744073709551616", nullptr, 10), UINT64_MAX);
  EXPECT_EQ(errno, ERANGE);
  errno = 0;
  // When the digits themselves overflow, the result is the maximum and the sign is not applied.
  EXPECT_EQ(_wcstoui64(u"-18446744073709551616", nullptr, 10), UINT64_MAX);
  EXPECT_EQ(errno, ERANGE);
  EXPECT_EQ(_wcstoui64(u"x1", nullptr, 10), 0u);
}

TEST(WideCharacterClasses, UnicodePropertiesInEveryLocale) {
  EXPECT_TRUE(iswalpha(u'a') && iswalpha(u'\u00e9') && iswalpha(u'\u4e2d'));
  // 0xD800 is half of a surrogate pair and no character by itself, so it has no class.
  EXPECT_FALSE(iswalpha(u'1') || iswalpha(u'_') || iswalpha(u'\0') || iswalpha(u'\xD800'));
  // Decimal digits of other scripts count, here the Arabic-Indic three. The fraction one half
  // below has a numeric value but is not a digit.
  EXPECT_TRUE(iswdigit(u'7') && iswdigit(u'\u0663'));
  EXPECT_FALSE(iswdigit(u'a') || iswdigit(u'\u00bd'));
  EXPECT_TRUE(iswlower(u'a') && iswlower(u'\u00df') && !iswlower(u'A') && !iswlower(u'1'));
  EXPECT_TRUE(iswupper(u'\u00c9') && !iswupper(u'\u00e9') && !iswupper(u'\0'));
  EXPECT_TRUE(iswspace(u' ') && iswspace(u'\t') && iswspace(u'\r') && iswspace(u'\u3000') && !iswspace(u'x'));
}

TEST(WideCharacterClasses, SimpleCaseMappingsWithoutLocaleRules) {
  EXPECT_EQ(towupper(u'a'), u'A');
  EXPECT_EQ(towupper(u'\u00e9'), u'\u00c9');
  EXPECT_EQ(towupper(u'i'), u'I') << "no Turkish dotted capital, whatever the locale";
  EXPECT_EQ(towupper(u'\u00df'), u'\u00df') << "sharp s has no one-character capital";
  EXPECT_EQ(towlower(u'I'), u'i');
  // The full mapping would add a combining dot; the simple one gives a single character.
  EXPECT_EQ(towlower(u'\u0130'), u'i');
  EXPECT_EQ(towlower(u'1'), u'1');
  // Units without a mapping come back unchanged.
  EXPECT_EQ(towupper(u'\xD800'), u'\xD800');
}
