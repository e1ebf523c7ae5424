/*
 * Checks a small scanner for hexadecimal fields and a number reader that takes an explicit locale.
 * The scanner's result counts stored fields, or is -1 when the input ends before the first one.
 */
#include "platform/win/scan.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/win/text_to_number.h"

TEST(Scan, HexFieldsByTheRuntimeRules) {
  struct Case {
    std::u16string input;
    int result;
    std::uint32_t high, low;
  } cases[] = {
      {u"0x3FF0000000000000", 2, 0x3FF00000, 0},
      {u"0xfff8000000000001", 2, 0xFFF80000, 1},
      {u"0x1", 1, 1, 0xEEEE},
      {u"0x1 2", 2, 1, 2},           // a blank ends a field and is skipped
      {u"0x-1 -0x2", 2, 0xFFFFFFFF, 0xFFFFFFFE},
      {u"0x123456789", 2, 0x12345678, 9},
      {u"0xZZ", 0, 0xEEEE, 0xEEEE},  // no digit: nothing stored
      {u"0x", -1, 0xEEEE, 0xEEEE},   // input ends before the first field
      {u"", -1, 0xEEEE, 0xEEEE},
      {u"1x12", 0, 0xEEEE, 0xEEEE},  // the literal does not match
  };
  for (const Case& c : cases) {
    // A marker that shows whether a field was stored. With "0x123456789" the first field stops at
    // its width of eight digits and leaves 9 for the second; a minus sign wraps, so -1 becomes
    // 0xFFFFFFFF.
    std::uint32_t high = 0xEEEE, low = 0xEEEE;
    SCOPED_TRACE(std::string(c.input.begin(), c.input.end()));
    EXPECT_EQ(swscanf(c.input.c_str(), u"0x%8x%8x", &high, &low), c.result);
    EXPECT_EQ(high, c.high);
    EXPECT_EQ(low, c.low);
  }
}

TEST(Scan, ShortFieldsPositionsAndUnsupportedConversions) {
  std::uint32_t a = 0;
  unsigned short b = 0;
  int afterA = -1, afterB = -1;
  // "%n" stores the characters used so far, 8 and then 8 + 1 + 4 = 13, and does not count in the
  // result of 2.
  EXPECT_EQ(swscanf(u"6B2E5C34-1A2B}", u"%8x%n-%4hx%n", &a, &afterA, &b, &afterB), 2);
  EXPECT_EQ(a, 0x6B2E5C34u);
  EXPECT_EQ(b, 0x1A2B);
  EXPECT_EQ(afterA, 8);
  EXPECT_EQ(afterB, 13);
  int i;
  EXPECT_THROW(swscanf(u"12", u"%d", &i), std::invalid_argument);
}

TEST(TextToNumber, ReadsWithTheGivenLocaleOnly) {
  // Copied, because a later setlocale call may overwrite the returned text.
  std::string saved = std::setlocale(LC_NUMERIC, nullptr);
  // A locale with a decimal comma, so a reader that ignored its argument would fail. It must be
  // installed on the machine.
  ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr);
  _locale_t c = _create_locale(LC_NUMERIC, "C");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(_wtof_l(u"1.5", c), 1.5);
  EXPECT_EQ(_wtof_l(u"  -2.25e2xyz", c), -225.0);
  EXPECT_EQ(_wtof_l(u"1,5", c), 1.0);
  EXPECT_EQ(_wtof_l(u"1,5", nullptr), 1.5);  // the process's locale
  EXPECT_EQ(_wtof_l(u"junk", c), 0.0);
  EXPECT_EQ(_wtof_l(u"12\u00e93", c), 12.0);
  EXPECT_EQ(std::string(std::setlocale(LC_NUMERIC, nullptr)), "de_DE.UTF-8");
  _free_locale(c);
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_EQ(_create_locale(LC_NUMERIC, "xx_NOWHERE"), nullptr);
}
