// What a block's values become before they are packed, and what they widen
// as they are read.
#include <gtest/gtest.h>

#include <cfloat>
#include <string>

#include "Compressor/compressor_guids.h"
#include "container/formatters/formatter_guids.h"
#include "core/tests/test_text.h"
#include "sources/compress/GpZefValueNormalization.h"
#include "sources/compress/tests/failures.h"
#include "testsupport/shapes.h"

using namespace gpzefparams;
using namespace zefdb_utils;
using compress_tests::failureOf;
using decore::gis_variant_t;
using gpzefcompress::FieldState;

namespace {

const decore::str_t kBlock(u"3.1");

// Builds a physical field with the single logical field F. The compressor and the logical type are
// chosen separately, so a test can pair them freely; the version matters where numbers are stored
// as text.
PhysicalField fieldOf(const GUID& compressor, std::int32_t type, std::int32_t width,
                      std::uint32_t version = kFormatVersion2304) {
  PhysicalField field(LogicalField(type, u"F", version), version, 0, 0);
  field.getLogicalField(0).setWidth(width);
  field.setCompressor(Compressor(compressor, version));
  return field;
}

// Only the flag that the field has a null value is set, and the rest of the state keeps its
// defaults. Without the flag, number and text compressors refuse a null cell.
FieldState nullable(bool withNullValue) {
  FieldState state;
  state.nullValue.present = withNullValue;
  return state;
}

// The cell is taken by value because normalizeValue changes it in place; the changed copy is
// returned. Block and record serve the tests through the message about a number that does not fit.
gis_variant_t normalized(gis_variant_t cell, const PhysicalField& field, bool withNullValue = true,
                         std::uint32_t record = 0) {
  gpzefcompress::normalizeValue(cell, field, 0, nullable(withNullValue), {kBlock, record});
  return cell;
}

// The compressor decides the resulting kind, not the field's type: a FLOAT field with the fixed
// compressor gives a double, and an integer under a word compressor becomes text.
TEST(ValueNormalization, ValuesBecomeTheKindTheirCompressorReads) {
  const PhysicalField int32 = fieldOf(kNumlen32CompressorGuid, kFieldInteger, 10);
  EXPECT_EQ(normalized(short{5}, int32).Get<int>(), 5);
  // 0x100000005 is 4294967301. The high half is dropped without an error, so a value beyond 32
  // bits is not refused here.
  EXPECT_EQ(normalized(std::int64_t{0x100000005}, int32).Get<int>(), 5) << "the low 32 bits";
  EXPECT_EQ(normalized(-7.0, int32).Get<int>(), -7);
  EXPECT_EQ(normalized(std::int64_t{-3}, fieldOf(kRangeCompressorGuid, kFieldInteger, 10)).Get<int>(), -3);
  EXPECT_EQ(normalized(9, fieldOf(kNumlen64CompressorGuid, kFieldInt64, 19)).Get<std::int64_t>(), 9);
  EXPECT_EQ(normalized(1.5f, fieldOf(kDoubleCompressorGuid, kFieldDouble, 0)).Get<double>(), 1.5);
  EXPECT_EQ(normalized(2, fieldOf(kFixedCompressorGuid, kFieldFloat, 0)).Get<double>(), 2.0);
  EXPECT_EQ(normalized(42, fieldOf(kFreqWordCompressorGuid, kFieldString, 10)).Get<decore::str_t>(), u"42");

  const decore::guid_t id(GUID{0x6B2E5C34, 0x1A2B, 0x4C3D, {0x8E, 0x9F, 0xA0, 0xB1, 0xC2, 0xD3, 0xE4, 0xF5}});
  // The GUID turns into 32 lower-case hex digits without braces or hyphens, which fills the width
  // of 32 exactly.
  EXPECT_EQ(normalized(id, fieldOf(kSymbolCompressorGuid, kFieldGuid, 32)).Get<decore::str_t>(),
            u"6b2e5c341a2b4c3d8e9fa0b1c2d3e4f5");
  const gis_variant_t shape = testsupport::makeShape(testsupport::lineRecipe({0, 0, 1, 1}, {0}));
  EXPECT_TRUE(normalized(shape, fieldOf(kLineCompressorGuid, kFieldShape, 0)).GetPtr<decore::shp_t>());
  EXPECT_TRUE(
      normalized(decore::datetime_t(), fieldOf(kDateTimeCompressorGuid, kFieldDate, 0)).GetPtr<decore::datetime_t>());
}

TEST(ValueNormalization, ValuesOfAnotherKindAndUnwantedNullsAreRefused) {
  const decore::blob_t bytes("ab", 2);
  EXPECT_EQ(failureOf([&] { normalized(bytes, fieldOf(kNumlen32CompressorGuid, kFieldInteger, 10)); }),
            "Invalid value type in field 'F'. Type should be SHORT_INTEGER, INTEGER or LONG_INTEGER");
  EXPECT_EQ(failureOf([&] { normalized(bytes, fieldOf(kDoubleCompressorGuid, kFieldDouble, 0)); }),
            "Invalid value type in field 'F'. Type should be FLOAT or DOUBLE");
  EXPECT_EQ(failureOf([&] { normalized(bytes, fieldOf(kWordCompressorGuid, kFieldString, 10)); }),
            "Invalid value type in field 'F'. Type should be STRING");
  // The field type stays INTEGER throughout the loop, so the three compressors alone account for
  // the results.
  for (const GUID& guid : {kNumlen32CompressorGuid, kDoubleCompressorGuid, kWordCompressorGuid}) {
    const PhysicalField field = fieldOf(guid, kFieldInteger, 10);
    EXPECT_EQ(failureOf([&] { normalized(gis_variant_t(), field, false); }),
              "Field 'F' can't contain null values. Change compression parameters.");
    // With a null value present the cell stays null; normalization puts no substitute in its
    // place.
    EXPECT_TRUE(normalized(gis_variant_t(), field, true).IsNull());
  }
  EXPECT_TRUE(normalized(gis_variant_t(), fieldOf(kLineCompressorGuid, kFieldShape, 0), false).IsNull())
      << "shapes, dates and blobs pass as they are";
}

TEST(ValueNormalization, TextsAreCutToTheWidthAndUnboundedOnesLimited) {
  const PhysicalField ten = fieldOf(kFreqWordCompressorGuid, kFieldString, 10);
  // A bounded field cuts 12 characters to 10 without an error.
  EXPECT_EQ(normalized(decore::str_t(u"abcdefghijkl"), ten).Get<decore::str_t>(), u"abcdefghij");
  // The largest signed 32-bit width stands for no bound. Here 256 characters pass unchanged and
  // 257 throw, since there is no width to cut to.
  const PhysicalField unbounded = fieldOf(kFreqWordCompressorGuid, kFieldString, 2147483647);
  const decore::str_t longest(std::u16string(256, u'x').c_str());
  EXPECT_EQ(normalized(longest, unbounded).Get<decore::str_t>(), longest);
  const decore::str_t tooLong(std::u16string(257, u'x').c_str());
  EXPECT_EQ(failureOf([&] { normalized(tooLong, unbounded); }),
            "Unable to compress field F. Field length is 2147483647 and it contains values longer than 256 "
            "characters");
}

// Below 2304 a Double is stored as text of width 19 ("%40.20lf"): cutting
// its digits after the point loses precision the field does not have, but
// cutting before it would store 1e19 as 1e18.
TEST(ValueNormalization, NumbersWhoseDigitsWouldBeCutAreRefused) {
  const PhysicalField text = fieldOf(kSymbolCompressorGuid, kFieldDouble, 19, kFormatVersion512);
  // The formatted number has 24 characters, which the format pads to 40 with 16 leading blanks.
  // Those must go before the cut to 19, or just three characters of the number would be left.
  EXPECT_EQ(normalized(123.456, text).Get<decore::str_t>(), u"123.456000000000003");
  // 1e18 has 19 digits before the point, so the cut falls exactly at the point and the whole part
  // survives.
  EXPECT_EQ(normalized(1e18, text).Get<decore::str_t>(), u"1000000000000000000");
  EXPECT_EQ(failureOf([&] { normalized(1e19, text, true, 7); }),
            "Unable to compress field F. Its value 10000000000000000000.00000000000000000000 in record 7 of block "
            "'3.1' does not fit in the field length of 19 characters");
  // The sign counts towards the width: 19 digits and a minus make 20 characters, so -1e18 is
  // refused though 1e18 fits.
  EXPECT_NE(failureOf([&] { normalized(-1e18, text); }).find("Its value -1000000000000000000.0"), std::string::npos);
  const PhysicalField int64 = fieldOf(kSymbolCompressorGuid, kFieldInt64, 19, kFormatVersion512);
  // The largest 64-bit integer has 19 digits and just fits. The smallest has as many digits plus a
  // sign, and is refused.
  EXPECT_EQ(normalized(std::int64_t{9223372036854775807}, int64).Get<decore::str_t>(), u"9223372036854775807");
  EXPECT_NE(failureOf([&] { normalized(std::int64_t{INT64_MIN}, int64); }).find("-9223372036854775808"),
            std::string::npos);
  // The refusal depends on the cell holding a number, not on the field being a DOUBLE one. A text
  // of 20 digits in the same field loses its last digit silently.
  EXPECT_EQ(normalized(decore::str_t(u"12345678901234567890"), text).Get<decore::str_t>(), u"1234567890123456789")
      << "a text is cut as ever";
}

TEST(ValueNormalization, DoubleRangesWidenOnlyForDoubleFormatters) {
  gpzefcompress::DoubleRange range;
  // The first value has to set both ends of the fresh range; after this loop min and max are both
  // -2.5.
  for (const GUID& formatter :
       {kDblDblFormatterGuid, kDblFixFormatterGuid, kStrDblFormatterGuid, kStrFixFormatterGuid}) {
    gpzefcompress::updateValueRange(formatter, -2.5, range);
  }
  // An integer cell widens the range as a double, here max to 7. The null after it is skipped, and
  // 100.0 does not count because its formatter is not one for doubles.
  gpzefcompress::updateValueRange(kDblDblFormatterGuid, 7, range);
  gpzefcompress::updateValueRange(kDblDblFormatterGuid, gis_variant_t(), range);
  gpzefcompress::updateValueRange(kI32I32FormatterGuid, 100.0, range);
  EXPECT_EQ(range.min, -2.5);
  EXPECT_EQ(range.max, 7.0);
  EXPECT_EQ(failureOf([&] { gpzefcompress::updateValueRange(kDblDblFormatterGuid, decore::blob_t(), range); }),
            "Invalid value type. Type should be FLOAT or DOUBLE");
}

TEST(ValueNormalization, BlockExtentsTakeAPointsFirstPointAndRunMaxima) {
  gpzefcompress::ShapeState state;
  // An inside-out box: with min at DBL_MAX and max at -DBL_MAX, the first point compared replaces
  // all four sides.
  decore::bbox_t none;
  none.xmin = none.ymin = DBL_MAX;
  none.xmax = none.ymax = -DBL_MAX;
  state.blockExtents.assign(3, none);
  testsupport::ShapeRecipe point;
  point.type = decore::kShapePoint;
  point.xy = {4, 5};
  // Four points, (0,0), (10,20), (30,5) and (1,1), in two parts that start at points 0 and 2. The
  // extent is x 0 to 30 and y 0 to 20.
  const gis_variant_t line = testsupport::makeShape(testsupport::lineRecipe({0, 0, 10, 20, 30, 5, 1, 1}, {0, 2}));
  gpzefcompress::updateBlockExtent(kShapeFormatterGuid, state, 0, testsupport::makeShape(point));
  gpzefcompress::updateBlockExtent(kShapeFormatterGuid, state, 1, line);
  // A null shape leaves block 1 as the line set it. In the next call the cell is a shape but the
  // formatter is not the shape one, so block 2 is not touched.
  gpzefcompress::updateBlockExtent(kShapeFormatterGuid, state, 1, gis_variant_t());
  gpzefcompress::updateBlockExtent(kI32I32FormatterGuid, state, 2, line);

  const decore::bbox_t& first = state.blockExtents[0];
  EXPECT_EQ(first.state, decore::bbox_t::kNormal);
  EXPECT_EQ(first.xmin, 4);
  EXPECT_EQ(first.xmax, 4);
  EXPECT_EQ(first.ymin, 5);
  EXPECT_EQ(first.ymax, 5);
  const decore::bbox_t& second = state.blockExtents[1];
  EXPECT_EQ(second.xmin, 0);
  EXPECT_EQ(second.xmax, 30);
  EXPECT_EQ(second.ymax, 20);
  EXPECT_EQ(state.blockExtents[2].state, decore::bbox_t::kEmpty) << "no shape: the box stays empty";
  // Part and point maxima are kept once for the whole state, not for each block. Both come from
  // the line in block 1.
  EXPECT_EQ(state.maxPartCount, 2u);
  EXPECT_EQ(state.maxPointCount, 4u) << "maxima over every block of the run";
}

}  // namespace
