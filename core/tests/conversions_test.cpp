#include "core/conversions.h"

#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "core/exception.h"
#include "core/tests/test_text.h"
#include "platform/win/bstr.h"

using decore::str_t;

namespace {
// Sets the numeric locale for one scope.
class NumericLocale {
 public:
  explicit NumericLocale(const char* name) : saved_(std::setlocale(LC_NUMERIC, nullptr)) {
    ok = std::setlocale(LC_NUMERIC, name) != nullptr;
  }
  ~NumericLocale() { std::setlocale(LC_NUMERIC, saved_.c_str()); }
  bool ok;

 private:
  std::string saved_;
};
}  // namespace

TEST(HexText, DoubleBitsComeBackExactly) {
  struct Case {
    std::uint64_t bits;
    const WCHAR* text;
  } cases[] = {
      {std::bit_cast<std::uint64_t>(1.0), u"0x3FF0000000000000"},
      {std::bit_cast<std::uint64_t>(-0.0), u"0x8000000000000000"},
      {std::bit_cast<std::uint64_t>(0.1), u"0x3FB999999999999A"},
      {1, u"0x0000000000000001"},  // the smallest denormal
      {std::bit_cast<std::uint64_t>(std::numeric_limits<double>::max()), u"0x7FEFFFFFFFFFFFFF"},
      {std::bit_cast<std::uint64_t>(std::numeric_limits<double>::infinity()), u"0x7FF0000000000000"},
      {std::bit_cast<std::uint64_t>(-std::numeric_limits<double>::infinity()), u"0xFFF0000000000000"},
      {0x7FF0000000000001, u"0x7FF0000000000001"},  // a signalling NaN's payload
      {0xFFF80000DEADBEEF, u"0xFFF80000DEADBEEF"},
  };
  for (const Case& c : cases) {
    str_t text = utils::int64ToHexText(static_cast<std::int64_t>(c.bits));
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(string_utils::toDouble(text)), c.bits) << decore::toUtf8(c.text);
  }
  EXPECT_EQ(utils::int64ToHexText(-1), u"0xFFFFFFFFFFFFFFFF");
  EXPECT_EQ(utils::int64ToHexText(0), u"0x0000000000000000");
  EXPECT_EQ(utils::int64ToHexText(0x123456789), u"0x0000000123456789");
}

TEST(ToDouble, DecimalTextReadsWithAPointInAnyLocaleAndJunkIsZero) {
  struct Case {
    const WCHAR* text;
    double value;
  } cases[] = {
      {u"1.5", 1.5},     {u"  -2.5e3", -2500.0}, {u"1,5", 1.0},  {u"junk", 0.0},
      {u"", 0.0},        {u"12abc", 12.0},       {u"-", 0.0},    {u"0", 0.0},
      {u"1e400", HUGE_VAL},
  };
  NumericLocale german("de_DE.UTF-8");
  ASSERT_TRUE(german.ok);
  for (const Case& c : cases) {
    EXPECT_EQ(string_utils::toDouble(c.text), c.value) << decore::toUtf8(c.text);
  }
  EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "de_DE.UTF-8");
}

TEST(ToDouble, BadHexTextThrowsWithItsText) {
  for (const WCHAR* text : {u"0xZZ", u"0x", u"0x3FF00000", u"0x 3FF00000"}) {
    try {
      string_utils::toDouble(text);
      ADD_FAILURE() << "no exception for " << decore::toUtf8(text);
    } catch (const decore::Exception& e) {
      EXPECT_EQ(e.getMessage(), u"Incorrect double value (" + str_t(text) + u")");
      EXPECT_EQ(e.getLocation().getFile(), u"sources\\string_utils");
      EXPECT_EQ(e.getLocation().getLine(), 56);
    }
  }
  // Short fields are accepted: "0x%8x%8x" reads "1" and "2".
  EXPECT_EQ(std::bit_cast<std::uint64_t>(string_utils::toDouble(u"0x1 2")), 0x0000000100000002u);
}

TEST(BstrText, CopiesAndNullIsEmpty) {
  EXPECT_TRUE(utils::bstrToString(nullptr).isEmpty());
  BSTR text = SysAllocString(u"Field");
  EXPECT_EQ(utils::bstrToString(text), u"Field");
  EXPECT_EQ(utils::bstrtToString(_bstr_t(text, false)), u"Field");  // takes it over
  EXPECT_TRUE(utils::bstrtToString(_bstr_t()).isEmpty());
}
