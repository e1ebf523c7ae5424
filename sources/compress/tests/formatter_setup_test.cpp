// How the writer glue names and configures a logical field's formatter.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

#include "Compressor/compressor_guids.h"
#include "core/tests/test_text.h"
#include "sources/compress/GpZefFileWriter.h"
#include "sources/compress/GpZefFormatterSetup.h"
#include "sources/compress/tests/failures.h"

using namespace gpzefparams;
using namespace zefdb_utils;
using compress_tests::failureOf;
using gpzefcompress::DoubleRange;

namespace {

// Runs the helper functions that name and configure formatters, mostly through tables of cases.
// They work on their arguments alone, so no store, driver or dataset is set up. Names come from
// the field type or the compressor id, and a field without a type name ends in
// createFieldFormatter's failure. fitNumberWidth changes width and precision in place, while
// fillStringParams combines the field's parameters with the null value in its state.
TEST(FormatterSetup, TypeNamesFollowTheFieldTypeAndTheCompressor) {
  struct Case {
    std::int32_t type;
    const char16_t* name;
  };
  const Case logical[] = {{kFieldSmallInt, u"INT16"},    {kFieldInteger, u"INT32"}, {kFieldFloat, u"FLOAT32"},
                          {kFieldDouble, u"FLOAT64"},    {kFieldString, u"STRING"}, {kFieldBlob, u"BLOB"},
                          {kFieldDate, u"DATETIME"},     {kFieldShape, u"SHAPE"},   {kFieldRaster, u"RASTER"},
                          {kFieldInt64, u"INT64"},       {kFieldGuid, u"GUID"},     {kFieldOid, u"OID"},
                          {kFieldGlobalId, u"GlobalID"}, {kFieldExtent, u""},       {kFieldUndefined, u""}};
  // The 32-bit line compressor is passed for each type, so the shape comes out as SHAPE. The line
  // after the loop shows that a 64-bit compressor changes that name.
  for (const Case& c : logical) EXPECT_EQ(gpzefcompress::getLogicalTypeName(c.type, kLineCompressorGuid), c.name);
  EXPECT_EQ(gpzefcompress::getLogicalTypeName(kFieldShape, kLine64CompressorGuid), u"SHAPE64");

  struct Kind {
    GUID guid;
    const char16_t* name;
  };
  const Kind physical[] = {{kNumlen32CompressorGuid, u"INT32"},
                           {kRleNumlenCompressorGuid, u"INT32"},
                           {kRangeCompressorGuid, u"INT32"},
                           {kZipsCompressorGuid, u"INT32"},
                           {kNumlen64CompressorGuid, u"INT64"},
                           {kRleNumlen64CompressorGuid, u"INT64"},
                           {kFixedCompressorGuid, u"FLOAT64"},
                           {kDoubleCompressorGuid, u"FLOAT64"},
                           {kRleFreqWordCompressorGuid, u"STRING"},
                           {kWordCompressorGuid, u"STRING"},
                           {kPoint64CompressorGuid, u"SHAPE64"},
                           {kBBLine64CompressorGuid, u"SHAPE64"},
                           {kSepLineCompressorGuid, u"SHAPE"},
                           {kPointCompressorGuid, u"SHAPE"},
                           {kDateTimeCompressorGuid, u"DATETIME"},
                           {kBlobCompressorGuid, u"BLOB"},
                           {GUID_NULL, u""}};
  // Here the compressor id alone decides, without the field type; the null id gives an empty name.
  for (const Kind& k : physical) EXPECT_EQ(gpzefcompress::getPhysicalTypeName(k.guid), k.name);

  // The extent type has no logical type name, and the double compressor's valid physical name does
  // not make up for that.
  LogicalField extent(kFieldExtent, u"E", kFormatVersion2304);
  EXPECT_EQ(failureOf([&] { gpzefcompress::createFieldFormatter(kFormatVersion2304, extent, kDoubleCompressorGuid); }),
            "Failed to create formatter for field 'E'");
}

TEST(FormatterSetup, NumberWidthsHoldTheRangesDigits) {
  struct Case {
    DoubleRange range;
    std::int32_t width, precision, expectedWidth, expectedPrecision;
  };
  // Width 0 means "choose": 15 in total, less the digits before the point, so 300 leaves 12
  // decimals. With a given width the point counts too, so n is 4. Width 5 leaves 5 - 4 = 1
  // decimal; width 3 cannot hold even n and grows to 4 + 2 = 6. For DBL_MAX n is 311 with the
  // point, and two decimals make 313.
  const Case cases[] = {
      {{-12.5, 300}, 0, 0, 15, 12},                                     // n = 3
      {{-12.5, 300}, 10, 3, 10, 3},                                     // n = 4 with the point
      {{-12.5, 300}, 5, 3, 5, 1},          {{-12.5, 300}, 3, 2, 6, 2},  // too narrow: n + p
      {{0.25, 0.5}, 0, 0, 15, 14},                                      // below 1: one digit
      {{DBL_MAX, -DBL_MAX}, 0, 0, 15, 0},                               // never widened: n = 310
      {{DBL_MAX, -DBL_MAX}, 8, 2, 313, 2},
  };
  for (const Case& c : cases) {
    // Copies, because the call writes its results back into both arguments.
    std::int32_t width = c.width, precision = c.precision;
    gpzefcompress::fitNumberWidth(c.range, width, precision);
    EXPECT_EQ(width, c.expectedWidth) << c.range.min << " " << c.range.max << " " << c.width << " " << c.precision;
    EXPECT_EQ(precision, c.expectedPrecision) << c.range.min << " " << c.range.max;
  }
}

TEST(FormatterSetup, StringParametersGiveTheNullAndFillCharacters) {
  LogicalField field(kFieldString, u"S", kFormatVersion2304);
  gpzefcompress::FieldState state;
  StringParams none = gpzefcompress::fillStringParams(field, state);
  // One sum covers all five: without a null value or a justification nothing is filled in.
  EXPECT_EQ(none.nullLength + none.beforeLength + none.afterLength + none.codePage + none.caseRule, 0u);

  state.nullValue = {true, u"0x2A"};
  field.set_param("justification", decore::str_t(u"right"));
  StringParams right = gpzefcompress::fillStringParams(field, state);
  // Lengths count bytes, so one UTF-16 character is 2. The text 0x2A is parsed as a character
  // code, 42, the asterisk.
  EXPECT_EQ(right.nullLength, 2u);
  EXPECT_EQ(right.nullValue[0], '*');
  // Right-justified text is filled in front, so only the before character is set; left-justified
  // text uses the after character instead.
  EXPECT_EQ(right.beforeLength, 2u);
  EXPECT_EQ(right.beforeChar[0], ' ') << "no before_char: a space";
  EXPECT_EQ(right.beforeChar[1], 0);
  EXPECT_EQ(right.afterLength, 0u);

  field.set_param("justification", decore::str_t(u"left"));
  // A code with a nonzero high byte, so the checks below can tell the byte order: 0x30 first, then
  // 0x01.
  field.set_param("after_char", decore::str_t(u"0x0130"));
  StringParams left = gpzefcompress::fillStringParams(field, state);
  EXPECT_EQ(left.afterLength, 2u);
  EXPECT_EQ(left.afterChar[0], 0x30);
  EXPECT_EQ(left.afterChar[1], 0x01);
  EXPECT_EQ(left.beforeLength, 0u);
  field.set_param("justification", decore::str_t(u"Left"));
  // The after_char parameter is still set, so the missing fill comes only from the capital letter
  // in "Left".
  EXPECT_EQ(gpzefcompress::fillStringParams(field, state).afterLength, 0u) << "exactly left or right";
}

// The truncation of a double to a 64-bit integer is undefined beyond the
// range; the files hold 0x8000000000000000 for those.
TEST(FormatterSetup, GridUnitsSaturateToTheStoredBytes) {
  EXPECT_EQ(gpzefcompress::toGridUnits(12.9), 12);
  // Cut toward zero; rounding down would give -13.
  EXPECT_EQ(gpzefcompress::toGridUnits(-12.9), -12);
  EXPECT_EQ(gpzefcompress::toGridUnits(9.2e18), 9200000000000000000);
  // 9223372036854775808.0 is 2^63, the first double too large for a signed 64-bit integer. The
  // 9.2e18 above lies just below it and converts normally.
  for (double beyond : {std::nan(""), DBL_MAX, -DBL_MAX, 9223372036854775808.0, -9223372036854775808.0 * 2,
                        std::numeric_limits<double>::infinity()}) {
    // Positive and negative overflow, infinity and NaN share one bit pattern, the lowest signed
    // value, so a huge positive coordinate does not become the largest integer. Comparing as
    // unsigned shows the stored bytes.
    EXPECT_EQ(static_cast<std::uint64_t>(gpzefcompress::toGridUnits(beyond)), 0x8000000000000000ull) << beyond;
  }
}

// The file writer test reads this same number back from the header's codePage, so the two
// expectations have to change together.
TEST(FormatterSetup, TheCodePageWordNamesTheStoredUtf16) { EXPECT_EQ(gpzefcompress::getCodePageWord(), 1023u); }

}  // namespace
