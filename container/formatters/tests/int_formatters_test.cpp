/*
 * Exercises the integer formatters along two paths: getValue, which puts one row into a variant
 * and returns a hash, and convertColumn, which turns a whole column into another. Sources are
 * integer columns, some with several values per row reached through the byte offset, and stored
 * text that is parsed. The remaining tests cover the rules for comparing and merging parameters,
 * which differ between format versions 512 and 2304 and between integer and text sources, and the
 * field descriptions.
 */
#include "container/formatters/int_formatters.h"

#include <gtest/gtest.h>

#include "container/formatters/tests/formatter_test_support.h"
#include "core/tests/test_text.h"

using namespace formatter_test;

namespace {

using I32 = std::vector<std::optional<std::int32_t>>;

std::string message(const Formatter& formatter) { return decore::toUtf8(formatter->getLastMessage().c_str()); }

}  // namespace

TEST(IntFormatters, ValuesOfOneRow) {
  Formatter formatter = byGuid(kI32I32FormatterGuid, 2304);
  decore::gis_variant_t value;
  const VekColumn column = columnOf<std::int32_t>(kVekInt32, {-5, std::nullopt});
  VekColumn row = rowOf(column, 0);
  // The hash of a 32-bit value is its own bit pattern, -5 being 0xFFFFFFFB in two's complement. A
  // null row hashes to 0.
  EXPECT_EQ(formatter->getValue(&row, value), 0xFFFFFFFBu);
  EXPECT_EQ(value.Get<int>(), -5);
  row = rowOf(column, 1);
  EXPECT_EQ(formatter->getValue(&row, value), 0u);
  EXPECT_NE(value.IsNull(), nullptr);

  // The second code of a ZIPS row, and its own null byte.
  const VekColumn pairs = columnOf<std::int32_t>(kVekInt32Pair, {7, std::nullopt, std::nullopt, 9}, 2);
  formatter->setFieldParams(true, 4, GUID_NULL, 10);
  // Two values per row make the rows (7, null) and (null, 9). Offset 4 picks the second value, so
  // row 0 is null in spite of its 7, and row 1 gives 9 in spite of its null first half.
  row = rowOf(pairs, 0);
  formatter->getValue(&row, value);
  EXPECT_NE(value.IsNull(), nullptr);
  row = rowOf(pairs, 1);
  formatter->getValue(&row, value);
  EXPECT_EQ(value.Get<int>(), 9);

  Formatter wide = byGuid(kI64I64FormatterGuid, 2304);
  const VekColumn wides = columnOf<std::int64_t>(kVekInt64, {0x123456789});
  row = rowOf(wides, 0);
  // The expected hash fits both halves combined by XOR: 0x23456789 XOR 0x00000001 = 0x23456788.
  // The variant still holds all 64 bits.
  EXPECT_EQ(wide->getValue(&row, value), 0x23456788u);
  EXPECT_EQ(value.Get<std::int64_t>(), 0x123456789);
}

TEST(IntFormatters, ValuesOfStoredText) {
  struct Case {
    GUID guid;
    std::optional<std::u16string> text;
    std::optional<std::int64_t> expected;
  };
  // Parsing skips leading blanks, accepts a sign and stops at the first character that is no
  // digit, so "12a" is 12 and "junk" is 0. Only an empty or missing text is null. Too large a
  // number is held at INT32_MAX. The 16-bit formatter returns 70000 uncut here, because the
  // variant holds an int.
  const Case cases[] = {
      {kStrI32FormatterGuid, u"12a", 12},
      {kStrI32FormatterGuid, u"  -40", -40},
      {kStrI32FormatterGuid, u"", std::nullopt},
      {kStrI32FormatterGuid, std::nullopt, std::nullopt},
      {kStrI32FormatterGuid, u"junk", 0},
      {kStrI32FormatterGuid, u"99999999999", INT32_MAX},
      {kStrI16FormatterGuid, u"70000", 70000},
      {kStrOidFormatterGuid, u"+17", 17},
      {kStrI64FormatterGuid, u"-9000000000", -9000000000},
  };
  for (const Case& c : cases) {
    Formatter formatter = byGuid(c.guid, 2304);
    std::vector<std::u16string> store;
    const VekColumn column = textColumn({c.text}, store);
    decore::gis_variant_t value;
    formatter->getValue(&column, value);
    const std::string what = c.text ? decore::toUtf8(c.text->c_str()) : "null";
    if (!c.expected) {
      EXPECT_NE(value.IsNull(), nullptr) << what;
    } else if (IsEqualGUID(c.guid, kStrI64FormatterGuid)) {
      EXPECT_EQ(value.Get<std::int64_t>(), *c.expected) << what;
    } else {
      EXPECT_EQ(value.Get<int>(), *c.expected) << what;
    }
  }
}

TEST(IntFormatters, ConvertIntegerColumns) {
  // An INT32 column is shared as it is.
  Formatter formatter = byGuid(kI32OidFormatterGuid, 2304);
  VekColumn source = columnOf<std::int32_t>(kVekInt32, {1, std::nullopt, 3});
  VekColumn converted;
  ASSERT_TRUE(formatter->convertColumn(&source, &converted));
  EXPECT_EQ(converted.type, kVekInt32);
  // Equal addresses show that the values were not copied.
  EXPECT_EQ(converted.values(), source.values());
  EXPECT_EQ(valuesOf<std::int32_t>(converted), (I32{1, std::nullopt, 3}));

  // INT16 from INT32, cut to 16 bits.
  Formatter small = byGuid(kI32I16FormatterGuid, 2304);
  source = columnOf<std::int32_t>(kVekInt32, {70000, -2, std::nullopt});
  ASSERT_TRUE(small->convertColumn(&source, &converted));
  EXPECT_EQ(converted.type, kVekInt16);
  // Only the low 16 bits survive: 70000 - 65536 = 4464. There is no clamping and no null for a
  // value out of range.
  EXPECT_EQ(valuesOf<std::int16_t>(converted), (std::vector<std::optional<std::int16_t>>{4464, -2, std::nullopt}));

  // The third field of a RANGE column: the value at byte 8 of each row, the
  // null byte at 2 + 4i.
  small->setFieldParams(true, 8, GUID_NULL, 5);
  // The rows are (1, 2, 3, 4), (5, 6, null, 8) and (9, null, 11, 12). Offset 8 is the third 4-byte
  // value, so 3, null and 11 come out. The null in the second field of the last row must not leak
  // into the result.
  source = columnOf<std::int32_t>(kVekInt32Quad, {1, 2, 3, 4, 5, 6, std::nullopt, 8, 9, std::nullopt, 11, 12}, 4);
  ASSERT_TRUE(small->convertColumn(&source, &converted));
  EXPECT_EQ(valuesOf<std::int16_t>(converted), (std::vector<std::optional<std::int16_t>>{3, std::nullopt, 11}));

  Formatter pair = byGuid(kI32I32FormatterGuid, 512);
  pair->setFieldParams(false, 4, GUID_NULL, 10);
  source = columnOf<std::int32_t>(kVekInt32Pair, {1, 2, 3, 4}, 2);
  ASSERT_TRUE(pair->convertColumn(&source, &converted));
  EXPECT_EQ(converted.type, kVekInt32);
  // Every second value is picked out into a packed column with one value per row, which is why the
  // type changes from the pair to plain INT32.
  EXPECT_EQ(valuesOf<std::int32_t>(converted), (I32{2, 4}));
  EXPECT_FALSE(converted.hasNullBytes());

  Formatter wide = byGuid(kI64I64FormatterGuid, 2304);
  VekColumn wides = columnOf<std::int64_t>(kVekInt64, {INT64_MIN, std::nullopt});
  ASSERT_TRUE(wide->convertColumn(&wides, &converted));
  EXPECT_EQ(converted.values(), wides.values());
  // Nulls are marked by null bytes and not by a reserved number, so INT64_MIN passes as an
  // ordinary value.
  EXPECT_EQ(valuesOf<std::int64_t>(converted), (std::vector<std::optional<std::int64_t>>{INT64_MIN, std::nullopt}));

  // The source is still the 4-byte pair column from above. The width has to match in both
  // directions: a 64-bit formatter refuses 32-bit rows and a 32-bit one refuses 64-bit rows.
  EXPECT_FALSE(wide->convertColumn(&source, &converted));
  EXPECT_FALSE(pair->convertColumn(&wides, &converted));
  std::vector<std::u16string> store;
  VekColumn text = textColumn({u"1"}, store);
  EXPECT_FALSE(pair->convertColumn(&text, &converted));
}

TEST(IntFormatters, ConvertStoredText) {
  Formatter formatter = byGuid(kStrI32FormatterGuid, 2304);
  std::vector<std::u16string> store;
  VekColumn source = textColumn({u"10", u"-3", u"7x"}, store);
  VekColumn converted;
  ASSERT_TRUE(formatter->convertColumn(&source, &converted));
  // Null bytes are made only when some row needs them. The next column has an empty and a missing
  // text and so gets them.
  EXPECT_FALSE(converted.hasNullBytes());
  EXPECT_EQ(valuesOf<std::int32_t>(converted), (I32{10, -3, 7}));

  source = textColumn({u"10", u"", std::nullopt, u"5"}, store);
  ASSERT_TRUE(formatter->convertColumn(&source, &converted));
  EXPECT_TRUE(converted.hasNullBytes());
  EXPECT_EQ(valuesOf<std::int32_t>(converted), (I32{10, std::nullopt, std::nullopt, 5}));

  // The offset cuts the front of every text.
  Formatter wide = byGuid(kStrI64FormatterGuid, 2304);
  wide->setFieldParams(false, 2, GUID_NULL, 20);
  source = textColumn({u"912345678901", u"9"}, store);
  ASSERT_TRUE(wide->convertColumn(&source, &converted));
  // The offset counts bytes, so 2 drops one UTF-16 character: "912345678901" is read as
  // 12345678901, which needs 64 bits, and "9" has nothing left and becomes null.
  EXPECT_EQ(valuesOf<std::int64_t>(converted), (std::vector<std::optional<std::int64_t>>{12345678901, std::nullopt}));

  VekColumn numbers = columnOf<std::int32_t>(kVekInt32, {1});
  EXPECT_FALSE(formatter->convertColumn(&numbers, &converted));

  // A column without values converts to one without values.
  source.flags |= kVekColumnNoValues;
  ASSERT_TRUE(formatter->convertColumn(&source, &converted));
  // The row count is kept while the data block is empty, so a caller can't derive the count from
  // the data, nor read values without checking the flag.
  EXPECT_EQ(converted.count, 2u);
  EXPECT_TRUE(converted.data.isEmpty());
}

TEST(IntFormatters, CompareAndMerge) {
  // Builds a formatter whose nullable parameter follows from whether a null value is given. The
  // value is set only when present, because setting one can make an old-format formatter nullable
  // by itself.
  auto make = [](const GUID& guid, std::uint32_t version, std::optional<std::int64_t> nullValue, std::uint32_t digits) {
    Formatter formatter = byGuid(guid, version);
    if (nullValue) formatter->setIntNullValue(*nullValue);
    formatter->setFieldParams(nullValue.has_value(), 0, GUID_NULL, digits);
    return formatter;
  };
  Formatter a = make(kI32I32FormatterGuid, 512, 1, 5);
  Formatter b = make(kI32I32FormatterGuid, 512, 2, 10);
  // The two also differ in digits, 5 against 10, but only the null values are reported. The merge
  // below is refused for the same pair.
  EXPECT_EQ(a->compareParams(b.get()), -1);
  EXPECT_EQ(message(a), "different null values");
  EXPECT_EQ(a->mergeParams(b.get()), -1);

  // With stored text as the source, different null values in the old format are no obstacle, and
  // the merge keeps the larger size whichever side it is called on.
  Formatter textA = make(kStrI32FormatterGuid, 512, 1, 5);
  Formatter textB = make(kStrI32FormatterGuid, 512, 2, 10);
  EXPECT_EQ(textA->compareParams(textB.get()), 0);
  EXPECT_EQ(message(textA), "");
  EXPECT_EQ(textA->mergeParams(textB.get()), 0);
  EXPECT_EQ(textA->getMaxSize(), 10u);
  EXPECT_EQ(textB->mergeParams(textA.get()), 0);
  EXPECT_EQ(textB->getMaxSize(), 10u);

  Formatter plain = make(kI32I32FormatterGuid, 512, std::nullopt, 5);
  EXPECT_EQ(plain->compareParams(a.get()), -1);
  EXPECT_EQ(message(plain), "different nullFlags");

  Formatter newA = make(kI32I32FormatterGuid, 2304, std::nullopt, 5);
  Formatter newB = make(kI32I32FormatterGuid, 2304, std::nullopt, 3);
  // The helper makes formatters without a null value not nullable, so the parameter is set again
  // here to get a nullable one in the newer format.
  newB->setFieldParams(true, 0, GUID_NULL, 3);
  EXPECT_EQ(newA->compareParams(newB.get()), 0);
  EXPECT_EQ(newA->mergeParams(newB.get()), 0);
  EXPECT_EQ(newA->getFlags() & kFlagNullable, 0u) << "the newer format adds no nullable flag";

  Formatter oldWide = make(kI64I64FormatterGuid, 512, 7, 5);
  Formatter newWide = make(kI64I64FormatterGuid, 2304, 7, 5);
  // Both have the same identifier and null value, so the format version alone makes the
  // difference.
  EXPECT_EQ(oldWide->compareParams(newWide.get()), -1);
  EXPECT_EQ(message(oldWide), "different versions");
  // The null values differ as well, 7 against 1, yet the kind of formatter is what gets reported.
  EXPECT_EQ(oldWide->compareParams(a.get()), -1);
  EXPECT_EQ(message(oldWide), "different formatters");

  Formatter nullable = make(kStrI32FormatterGuid, 512, 1, 5);
  Formatter notNullable = make(kStrI32FormatterGuid, 512, std::nullopt, 5);
  // Text sources ignore which null value is used, but not whether there is one.
  EXPECT_EQ(notNullable->compareParams(nullable.get()), -1);
  EXPECT_EQ(message(notNullable), "different nullFlags");
}

TEST(IntFormatters, FieldInfo) {
  VekFieldInfo info;
  Formatter oid = byGuid(kI32OidFormatterGuid, 2304);
  oid->setFieldParams(true, 0, GUID_NULL, 10);
  oid->getFieldInfo(&info);
  EXPECT_EQ(info.type, 4);
  // Nullable was passed as true, yet the newer-format integer formatter reports 0. String
  // formatters of the same version do report it.
  EXPECT_EQ(info.nullable, 0);
  EXPECT_EQ(info.valueSize, 4);
  EXPECT_EQ(info.secondSize, -1);

  Formatter small = byGuid(kStrI16FormatterGuid, 512);
  // Setting the null value is enough to report the field as nullable in format 512; setFieldParams
  // isn't called.
  small->setIntNullValue(-1);
  small->getFieldInfo(&info);
  EXPECT_EQ(info.type, 1);
  EXPECT_EQ(info.nullable, 1);
  EXPECT_EQ(info.valueSize, 2);
  EXPECT_EQ(info.secondSize, 5);
  EXPECT_EQ(info.precision, -1);
  EXPECT_EQ(info.nullValue.Get<int>(), -1);

  Formatter wide = byGuid(kI64I64FormatterGuid, 512);
  wide->setIntNullValue(INT64_MAX);
  wide->getFieldInfo(&info);
  EXPECT_EQ(info.valueSize, 8);
  // Without a size having been set, the 64-bit formatter reports 20 here, where the 16-bit one
  // reported 5.
  EXPECT_EQ(info.secondSize, 20);
  EXPECT_EQ(info.nullValue.Get<std::int64_t>(), INT64_MAX);

  Formatter date = byGuid(kI32DateV2FormatterGuid, 512);
  date->getFieldInfo(&info);
  EXPECT_EQ(info.type, 15);
  // The 8-byte value size applies although the identifier names a 32-bit source, and unlike the
  // two old-format integer cases above there is no second size.
  EXPECT_EQ(info.valueSize, 8);
  EXPECT_EQ(info.secondSize, -1);
}
