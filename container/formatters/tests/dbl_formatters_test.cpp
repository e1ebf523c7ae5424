/*
 * Checks the formatters that deliver doubles or floats: comparing and merging their parameters,
 * reading one row, and converting whole columns. Formatters are made by GUID and format version,
 * where 512 stands for the older format with null values and 2304 for the newer one without. The
 * text cases go through storedText, which makes a fresh formatter on each call, so that the locale
 * in force at that moment counts.
 */
#include "container/formatters/dbl_formatters.h"

#include <gtest/gtest.h>
#include <locale.h>

#include <bit>
#include <clocale>
#include <cmath>

#include "container/formatters/tests/formatter_test_support.h"
#include "core/tests/test_text.h"

using namespace formatter_test;

namespace {

using F64 = std::vector<std::optional<double>>;

std::string message(const Formatter& formatter) { return decore::toUtf8(formatter->getLastMessage().c_str()); }

Formatter withNull(const GUID& guid, std::uint32_t version, double nullValue) {
  Formatter formatter = byGuid(guid, version);
  formatter->setDblNullValue(nullValue);
  return formatter;
}

// The numeric locale of this thread for the life of the object.
class NumericLocale {
 public:
  // newlocale answers 0 when the system lacks the locale; nothing is switched then, and
  // available() tells the test to skip. uselocale changes the calling thread alone.
  explicit NumericLocale(const char* name) : locale_(newlocale(LC_NUMERIC_MASK, name, static_cast<locale_t>(0))) {
    if (locale_) previous_ = uselocale(locale_);
  }
  ~NumericLocale() {
    if (!locale_) return;
    // The old locale has to be back in place before the other is freed, as freeing a locale still
    // in use is undefined.
    uselocale(previous_);
    freelocale(locale_);
  }
  bool available() const { return locale_ != static_cast<locale_t>(0); }

 private:
  locale_t locale_;
  locale_t previous_ = static_cast<locale_t>(0);
};

double storedText(const std::u16string& text, const GUID& guid = kStrDblFormatterGuid) {
  Formatter formatter = byGuid(guid, 2304);
  std::vector<std::u16string> store;
  const VekColumn column = textColumn({text}, store);
  decore::gis_variant_t value;
  formatter->getValue(&column, value);
  // The single-precision classes answer a float, which is widened here; 3.25 is exact in both
  // types, so callers can compare with equality.
  if (const float* single = value.GetPtr<float>()) return *single;
  return value.Get<double>();
}

}  // namespace

TEST(DblFormatters, CompareNullValues) {
  Formatter zero = withNull(kDblDblFormatterGuid, 512, 0.0);
  Formatter one = withNull(kDblDblFormatterGuid, 512, 1.0);
  EXPECT_EQ(zero->compareParams(one.get()), -1);
  // The message shows the bits of the values in hexadecimal: 1.0 is 3ff0000000000000.
  EXPECT_EQ(message(zero), "different null values: 000000000  3ff0000000000000");
  EXPECT_EQ(zero->mergeParams(one.get()), -1);

  const double nan = std::nan("");
  // Both sides hold the same NaN, so this fails if the comparison is ever changed from
  // floating-point equality to one of bits.
  Formatter a = withNull(kDblFixFormatterGuid, 512, nan);
  Formatter b = withNull(kDblFixFormatterGuid, 512, nan);
  EXPECT_EQ(a->compareParams(b.get()), -1) << "a NaN never equals";

  // Text classes leave null values out; the newer format has none.
  EXPECT_EQ(withNull(kStrDblFormatterGuid, 512, 1.0)->compareParams(withNull(kStrDblFormatterGuid, 512, 2.0).get()), 0);
  EXPECT_EQ(withNull(kDblDblFormatterGuid, 2304, 1.0)->compareParams(withNull(kDblDblFormatterGuid, 2304, 2.0).get()),
            0);
  Formatter plain = byGuid(kDblDblFormatterGuid, 512);
  EXPECT_EQ(plain->compareParams(one.get()), -1);
  EXPECT_EQ(message(plain), "different nullFlags");
}

// The larger precision (7) comes from b and the larger second size (15) from a, so a merge that
// simply took over one side would fail.
TEST(DblFormatters, MergeTakesTheLargerSizes) {
  Formatter a = byGuid(kDblDblFormatterGuid, 512);
  Formatter b = byGuid(kDblDblFormatterGuid, 512);
  a->setDblParam(3);
  a->setFieldParams(false, 0, GUID_NULL, 15);
  b->setDblParam(7);
  b->setFieldParams(false, 0, GUID_NULL, 10);
  ASSERT_EQ(a->mergeParams(b.get()), 0);
  VekFieldInfo info;
  a->getFieldInfo(&info);
  EXPECT_EQ(info.precision, 7);
  EXPECT_EQ(info.secondSize, 15);
  EXPECT_EQ(info.valueSize, 8);
  EXPECT_EQ(info.type, 6);

  Formatter fix = withNull(kDblFixFormatterGuid, 512, -1.5);
  fix->getFieldInfo(&info);
  // The value size is that of the float delivered, while the null value is still reported as a
  // double.
  EXPECT_EQ(info.valueSize, 4);
  EXPECT_EQ(info.nullable, 1);
  EXPECT_EQ(info.nullValue.Get<double>(), -1.5);
  EXPECT_EQ(info.shapeType, -1);
}

TEST(DblFormatters, ValuesOfOneRow) {
  Formatter formatter = byGuid(kDblDblFormatterGuid, 2304);
  const VekColumn column = columnOf<double>(kVekFloat64, {1.0, std::nullopt});
  decore::gis_variant_t value;
  VekColumn row = rowOf(column, 0);
  // The bits of 1.0 are 0x3FF0000000000000, and the hash equals their upper half. The lower half
  // is zero, so this case does not show whether it takes part.
  EXPECT_EQ(formatter->getValue(&row, value), 0x3FF00000u);
  EXPECT_EQ(value.Get<double>(), 1.0);
  row = rowOf(column, 1);
  EXPECT_EQ(formatter->getValue(&row, value), 0u);
  EXPECT_NE(value.IsNull(), nullptr);

  Formatter single = byGuid(kDblFixFormatterGuid, 2304);
  row = rowOf(columnOf<double>(kVekFloat64, {0.1}), 0);
  // 0.1 has no exact binary form, so this shows that the hash is taken after narrowing to float.
  EXPECT_EQ(single->getValue(&row, value), std::bit_cast<std::uint32_t>(0.1f));
  EXPECT_EQ(value.Get<float>(), 0.1f);

  EXPECT_EQ(storedText(u"2.5e3"), 2500.0);
  EXPECT_EQ(storedText(u"3,25"), 3.25) << "either decimal character";
  EXPECT_EQ(storedText(u"3,25", kStrFixFormatterGuid), 3.25f);
}

// A formatter made under a comma locale reads "1.5" as 1.5, and one made
// under a point locale reads "1,5" so.
TEST(DblFormatters, DecimalCharacterOfTheLocale) {
  EXPECT_EQ(storedText(u"1,5"), 1.5);
  // Set before the next formatters are made. The check above has already run under the starting
  // locale when the test is skipped.
  NumericLocale comma("de_DE.UTF-8");
  if (!comma.available()) GTEST_SKIP() << "no de_DE.UTF-8 locale (scripts/setup makes one)";
  EXPECT_EQ(storedText(u"1.5"), 1.5);
  EXPECT_EQ(storedText(u"1,5"), 1.5);
}

TEST(DblFormatters, ConvertColumns) {
  Formatter formatter = byGuid(kDblDblFormatterGuid, 2304);
  VekColumn source = columnOf<double>(kVekFloat64, {1.25, std::nullopt, -3});
  VekColumn converted;
  ASSERT_TRUE(formatter->convertColumn(&source, &converted));
  // Double to double hands on the source's values at the same address instead of a copy.
  EXPECT_EQ(converted.values(), source.values());
  EXPECT_EQ(valuesOf<double>(converted), (F64{1.25, std::nullopt, -3}));

  Formatter single = byGuid(kDblFixFormatterGuid, 2304);
  ASSERT_TRUE(single->convertColumn(&source, &converted));
  EXPECT_EQ(converted.type, kVekFloat32);
  EXPECT_EQ(valuesOf<float>(converted), (std::vector<std::optional<float>>{1.25f, std::nullopt, -3.0f}));

  Formatter text = byGuid(kStrDblFormatterGuid, 2304);
  std::vector<std::u16string> store;
  // The empty text in the middle must come out as null, not as 0.
  VekColumn texts = textColumn({u"0.5", u"", u"-1e-3"}, store);
  ASSERT_TRUE(text->convertColumn(&texts, &converted));
  EXPECT_EQ(valuesOf<double>(converted), (F64{0.5, std::nullopt, -1e-3}));
  // converted still holds the earlier result with a null, so this also shows that null bytes
  // disappear when no row needs them.
  texts = textColumn({u"0.5", u"7"}, store);
  ASSERT_TRUE(text->convertColumn(&texts, &converted));
  EXPECT_FALSE(converted.hasNullBytes());

  // A number formatter refuses text and a text formatter refuses numbers.
  EXPECT_FALSE(formatter->convertColumn(&texts, &converted));
  EXPECT_FALSE(text->convertColumn(&source, &converted));
}
