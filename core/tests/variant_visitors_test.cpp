/*
 * Checks how a gis_variant_t turns into text, an integer and a double. One table gives the
 * expected value and success flag of the three conversions for each case, and one loop runs them
 * through utils::StringVisitor, getInteger and getDouble. Two further tests pin getInteger at its
 * edges: doubles around the limits of 64 bits, and dates whose packed form does not fit in 32.
 */
#include "core/variant_visitors.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <limits>
#include <string>
#include <vector>

#include "core/tests/test_text.h"
#include "core/tests/variant_fakes.h"

using decore::gis_variant_t;
using decore::str_t;

namespace {

// The expected values count even where their flag is false, because the loop compares both.
struct Conversion {
  std::string name;
  gis_variant_t value;
  std::u16string text;
  bool textOk;
  std::int64_t integer;
  bool integerOk;
  double real;
  bool realOk;
};

// Expected together with a false flag. It is the smallest 32-bit value, so it stays distinct from
// the INT64_MIN that out-of-range doubles give.
constexpr std::int64_t kNoInteger = -2147483648LL;

// An alternative without any conversion.
Conversion none(std::string name, const gis_variant_t& value, std::u16string marker) {
  return {std::move(name), value, std::move(marker), false, kNoInteger, false, -DBL_MAX, false};
}

// tm_year counts from 1900 and tm_mon from 0, so 124 and 2 mean March 2024.
std::tm tuesday5March2024() {
  std::tm t{};
  t.tm_year = 124;
  t.tm_mon = 2;
  t.tm_mday = 5;
  t.tm_hour = 3;
  t.tm_min = 4;
  t.tm_sec = 9;
  t.tm_wday = 2;
  return t;
}

// Week days run from 0 to 6, so 7 has no name: the text conversion must fail, while the packed
// date, which needs no week day, still succeeds.
std::tm outsideTheCalendar() {
  std::tm t = tuesday5March2024();
  t.tm_wday = 7;
  return t;
}

decore::bbox_t unitBox() {
  decore::bbox_t box;
  box.state = decore::bbox_t::kNormal;
  box.xmin = box.ymin = 0;
  box.xmax = box.ymax = 1;
  return box;
}

// Dates are expected as year x 512 + month x 32 + day: 1036288 + 96 + 5 = 1036389. Text is read up
// to the first character that does not fit, so "-42.5e1x" gives the integer -42 but the double
// -425.
TEST(VariantVisitors, EveryAlternativeToTextIntegerAndDouble) {
  variant_test::FakeText wrapped(u" 12abc");
  variant_test::FakeShape shape(variant_test::shapeAddress(0));
  constexpr std::int64_t kDate = 2024 * 512 + 3 * 32 + 5;
  const std::vector<Conversion> conversions = {
      none("null", gis_variant_t(), u"<Null>"),
      {"short", short{-3}, u"-3", true, -3, true, -3.0, true},
      {"int", 7, u"7", true, 7, true, 7.0, true},
      {"float", 0.25f, u"0.25000000000000000000", true, 0, true, 0.25, true},
      {"double", 1.5, u"1.50000000000000000000", true, 1, true, 1.5, true},
      {"negative double", -2.7, u"-2.70000000000000017764", true, -2, true, -2.7, true},
      {"StringWrapper", variant_test::wrap(wrapped), u" 12abc", true, 12, true, 12.0, true},
      none("ShapeWrapper", variant_test::wrap(shape), u"<Shape>"),
      none("ShapeAggregateWrapper", decore::ShapeAggregateWrapper{0, 3}, u"<Shape>"),
      none("extent", decore::extent_t(), u"<Extent>"),
      {"str", str_t(u"12abc"), u"12abc", true, 12, true, 12.0, true},
      {"str of letters", str_t(u"abc"), u"abc", true, 0, true, 0.0, true},
      {"str with sign and exponent", str_t(u"\t-42.5e1x"), u"\t-42.5e1x", true, -42, true, -425.0, true},
      {"str beyond 64 bits", str_t(u"99999999999999999999"), u"99999999999999999999", true, INT64_MAX, true, 1e20,
       true},
      {"str below 64 bits", str_t(u"-9223372036854775809"), u"-9223372036854775809", true, INT64_MIN, true,
       -9223372036854775809.0, true},
      none("blob", decore::blob_t("ab", 2), u"<Blob>"),
      {"int64 2^32", std::int64_t{1} << 32, u"4294967296", true, std::int64_t{1} << 32, true, 4294967296.0, true},
      {"int64 min", INT64_MIN, u"-9223372036854775808", true, INT64_MIN, true, -9223372036854775808.0, true},
      {"tm", tuesday5March2024(), u"Tue Mar 05 03:04:09 2024\n", true, kDate, true, -DBL_MAX, false},
      {"tm outside the calendar", outsideTheCalendar(), u"", false, kDate, true, -DBL_MAX, false},
      none("shp", decore::shp_t(), u"<Shape>"),
      {"guid", decore::guid_t(GUID{0x12345678, 0x9ABC, 0xDEF0, {1, 2, 3, 4, 5, 6, 0xA7, 0xF8}}),
       u"123456789abcdef0010203040506a7f8", true, kNoInteger, false, -DBL_MAX, false},
      {"datetime", decore::datetime_t(2024, 3, 5, 13, 0, 0, 0), u"05.03.24", true, kDate, true, -DBL_MAX, false},
      none("bbox", unitBox(), u"<BoundingBox>"),
  };
  for (const Conversion& c : conversions) {
    SCOPED_TRACE(c.name);
    // A new visitor for each row, so that no text or flag carries over from the row before.
    utils::StringVisitor text;
    c.value.Accept(text);
    EXPECT_EQ(std::u16string(text.text.c_str()), c.text);
    EXPECT_EQ(text.ok, c.textOk);
    // Starts as the opposite of the expected flag, so a conversion that forgets to set it fails
    // the test.
    bool ok = !c.integerOk;
    EXPECT_EQ(utils::getInteger(c.value, ok), c.integer);
    EXPECT_EQ(ok, c.integerOk);
    ok = !c.realOk;
    EXPECT_EQ(utils::getDouble(c.value, ok), c.real);
    EXPECT_EQ(ok, c.realOk);
  }
}

TEST(VariantVisitors, TruncationOutsideTheIntegerRangeGivesTheSmallestInteger) {
  // 0x1p63 is one more than INT64_MAX, the first positive double out of range.
  const double cases[] = {std::numeric_limits<double>::quiet_NaN(), 1e300, -1e300, 0x1p63,
                          std::numeric_limits<double>::infinity()};
  for (double value : cases) {
    bool ok = false;
    EXPECT_EQ(utils::getInteger(gis_variant_t(value), ok), INT64_MIN) << value;
    EXPECT_TRUE(ok);
  }
  bool ok = false;
  // -2^63 is INT64_MIN itself and so in range; 2^62 shows that large values that fit come through
  // unchanged.
  EXPECT_EQ(utils::getInteger(gis_variant_t(-0x1p63), ok), INT64_MIN);
  EXPECT_EQ(utils::getInteger(gis_variant_t(0x1p62), ok), std::int64_t{1} << 62);
}

TEST(VariantVisitors, PackedDatesWrapIn32BitsForBrokenDownTimes) {
  std::tm farAway{};
  farAway.tm_year = 5000000;  // (5001900 x 512) overflows 32 bits
  farAway.tm_mday = 1;
  bool ok = false;
  // 5001900 x 512 + 1 x 32 + 1 = 2560972833, which wraps to -1733994463.
  EXPECT_EQ(utils::getInteger(gis_variant_t(farAway), ok), 2560972833LL - 4294967296LL);
  EXPECT_TRUE(ok);
}

}  // namespace
