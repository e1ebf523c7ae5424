// Null values and fill characters given as texts.
#include "sources/compress/GpZefCompressUtils.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>

#include "core/conversions.h"
#include "core/exception.h"
#include "core/tests/test_text.h"
#include "sources/compress/tests/failures.h"

using namespace gpzefcompress;
using compress_tests::failureOf;
using decore::str_t;

namespace {

TEST(NullTexts, IntegersFromHexOrDecimal) {
  struct Case {
    const char16_t* text;
    std::int32_t value;
  };
  // Hex keeps the low 32 bits: 0x123456789 becomes 0x23456789, and sixteen digits ending in eight
  // Fs become -1. The prefix alone reads as 0.
  const Case cases[] = {
      {u"0x7FFF", 32767},           {u"0xFFFFFFFF", -1},        {u"0x123456789", 0x23456789},
      {u"0x7FFFFFFFFFFFFFFF", -1},  {u"0X7fff", 32767},         {u"0x", 0},
      {u"0x8", 8},                  {u"42", 42},                {u"-7", -7},
      {u"  +12", 12},               {u"2147483647", 2147483647}, {u"-2147483648", INT32_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(getIntNull(c.text), c.value) << decore::toUtf8(c.text);
  // Decimals are range checked instead, so 2147483648 is refused and not wrapped. Leading blanks
  // are accepted, as in the cases above, but a trailing one is not.
  for (const char16_t* bad : {u"", u"abc", u"42x", u"42 ", u"0xG1", u"2147483648", u"1.5", u"0x 1"}) {
    EXPECT_EQ(failureOf([&] { getIntNull(bad); }),
              "getIntNull failed :: null value [" + decore::toUtf8(bad) + "] is not a hex or int number");
  }
}

TEST(NullTexts, DoublesFromTheirBitsOrDecimal) {
  for (double value : {1.0, -0.0, 5e-324, 1.7976931348623157e308}) {
    str_t bits = utils::int64ToHexText(std::bit_cast<std::int64_t>(value));
    // Compares bits, because -0.0 == 0.0 would hide a lost sign.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(getDoubleNull(bits)), std::bit_cast<std::uint64_t>(value))
        << decore::toUtf8(bits.c_str());
  }
  EXPECT_EQ(getDoubleNull(u"0x3FF0000000000000"), 1.0);
  EXPECT_EQ(getDoubleNull(u"2.5"), 2.5);
  EXPECT_EQ(getDoubleNull(u" -1e-3"), -1e-3);
  EXPECT_TRUE(std::isnan(getDoubleNull(u"0x7FF8000000000000")));
  // Decimals that overflow are refused rather than turned into infinity. The 0x prefix calls for
  // plain hex digits, so the hexadecimal float 0x1p3 fails at its p.
  for (const char16_t* bad : {u"1e999", u"-1e999", u"inf", u"", u"2.5x", u"0x1p3"}) {
    EXPECT_EQ(failureOf([&] { getDoubleNull(bad); }),
              "getDoubleNull failed :: null value [" + decore::toUtf8(bad) + "] is not a hex or float number");
  }
}

TEST(NullTexts, CharactersQuotedOrAsNumbers) {
  // Empty and blank texts give 1, whereas an empty pair of quotes gives 0. Text without quotes
  // goes to getIntNull, as the message for x shows. 65601 is 65536 + 65, hence 65.
  EXPECT_EQ(getStrNull(u""), 1);
  EXPECT_EQ(getStrNull(u"   "), 1);
  EXPECT_EQ(getStrNull(u"0x0020"), 32);
  EXPECT_EQ(getStrNull(u"\"*\""), 42);
  EXPECT_EQ(getStrNull(u"  \"ab\"c\""), u'a') << "up to the last quote";
  EXPECT_EQ(getStrNull(u"\"\""), 0);
  EXPECT_EQ(getStrNull(u"65601"), 65) << "the low 16 bits";
  EXPECT_EQ(failureOf([] { getStrNull(u"\"*"); }), "getStrNull failed :: null value [\"*] is not a valid string");
  EXPECT_EQ(failureOf([] { getStrNull(u"x"); }), "getIntNull failed :: null value [x] is not a hex or int number");
}

TEST(NullTexts, HexBytesInEitherOrder) {
  std::uint8_t bytes[3];
  // Four bytes of digits meet a buffer of three. Filling from the last digits drops the leading
  // 0A.
  ASSERT_TRUE(hexToBytes(u"0x0A0B0C0D", bytes, sizeof bytes, true));
  EXPECT_EQ(std::string(bytes, bytes + 3), "\x0D\x0C\x0B") << "the last digits fill the first byte";
  ASSERT_TRUE(hexToBytes(u"0xABC", bytes, sizeof bytes, false));
  // The expected text needs its length given, because it starts with a zero byte and would
  // otherwise end there.
  EXPECT_EQ(std::string(bytes, bytes + 3), std::string("\x00\x0A\xBC", 3)) << "a lone leading digit is a low nibble";
  EXPECT_FALSE(hexToBytes(u"12", bytes, sizeof bytes, true));
  EXPECT_FALSE(hexToBytes(u"0x1-", bytes, sizeof bytes, true));
  // Starts at 1, so a result of 0 shows that the call wrote it.
  std::uint64_t wide = 1;
  ASSERT_TRUE(parseHex64(u"0x", wide));
  EXPECT_EQ(wide, 0u);
  EXPECT_FALSE(isBigEndian());
}

}  // namespace
