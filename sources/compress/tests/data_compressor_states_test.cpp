// The data compressor's field and shape states over the tables of a real
// korvane, and the compressors it makes for a block.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>

#include "Compressor/compressor_guids.h"
#include "core/tests/test_text.h"
#include "sources/compress/GpZefDataCompressor.h"
#include "sources/compress/tests/failures.h"
#include "sources/compress/tests/korvane_tables.h"

using namespace gpzefparams;
using namespace zefdb_utils;
using compress_tests::failureOf;
using gpzefcompress::CGpZefDataCompressor;

namespace {

// Derives field and shape states through the data compressor and checks them, then checks the
// compressors it makes for a block from those states. LoneFieldRun needs no table and goes in a
// fixed order: dataset, initFieldStates, createBitStream, createCompressors. Grid tests go through
// shapeStateOf, which runs initShapeStates alone against a connected table. The empty execute
// satisfies the base class while each test calls the compressor's steps itself. Failures are
// compared by message text through failureOf.
class Driver final : public gpzef::CGpZefCompressImpl {
 public:
  void execute() override {}
};

PhysicalField shapeField(std::uint32_t shapeType, const GUID& compressor = GUID_NULL) {
  PhysicalField shape(LogicalField(kFieldShape, u"SHAPE", kFormatVersion2304), kFormatVersion2304, shapeType, 0);
  // GUID_NULL means "keep the compressor that the field's constructor set up", so it cannot be
  // used here to ask for a null compressor id.
  if (!IsEqualGUID(compressor, GUID_NULL)) shape.getCompressor().setGuid(compressor);
  return shape;
}

PhysicalField fieldOf(std::int32_t type, const char16_t* name, const GUID& compressor) {
  PhysicalField field(LogicalField(type, name, kFormatVersion2304), kFormatVersion2304, 0, 0);
  field.setCompressor(Compressor(compressor, kFormatVersion2304));
  return field;
}

// One dataset of one physical field, without a table: its field states and
// a data compressor with a block's compressors made.
struct LoneFieldRun {
  // The connection is null: field states and compressors come from the parameters alone. An
  // unknown compressor makes this constructor throw, which the test of unknown ids relies on.
  explicit LoneFieldRun(const PhysicalField& field) {
    CompressParameters parameters(kFormatVersion2304);
    parameters.addPhysicalField(field);
    driver.addDataset(gpzef::RefPtr<gpzef::IConnection>(), u"t", parameters);
    compressor.initFieldStates(fields);
    compressor.createBitStream(kFormatVersion2304);
    compressor.createCompressors(fields, shapes);
  }
  // Fetch this again after each createCompressors call, because that call replaces the compressor
  // and a reference kept from before would belong to the earlier one.
  VekParamSet& parameterBlock() { return *compressor.getCompressor(0, 0)->getParamSet(); }

  Driver driver;
  gpzefcompress::FieldStates fields;
  gpzefcompress::ShapeStates shapes{1};
  // Declared after driver because it takes the driver's address; members are destroyed in reverse,
  // so the driver outlives it.
  CGpZefDataCompressor compressor{&driver};
};

}  // namespace

class DataCompressorStates : public compress_tests::KorvaneTablesTest {
 protected:
  // Uses a Driver of its own, so several calls in one test each see exactly one dataset. The state
  // is returned by value because the list it sits in is local.
  gpzefcompress::ShapeState shapeStateOf(const char16_t* table, const PhysicalField& shape, std::size_t blocks = 2) {
    CompressParameters parameters(kFormatVersion2304);
    parameters.addPhysicalField(shape);
    gpzef::ConnectedTable connected = connectedTable(table);
    Driver run;
    run.addDataset(connected.connection, connected.tableName, parameters);
    gpzefcompress::ShapeStates states;
    CGpZefDataCompressor(&run).initShapeStates(blocks, states);
    return states.at(0);
  }

  Driver driver;
};

TEST_F(DataCompressorStates, AnUnconfiguredGridStartsAtTheExtentsMinimum) {
  gpzefcompress::ShapeState state = shapeStateOf(u"counties", shapeField(5));
  const decore::bbox_t& extent = state.extent;
  EXPECT_EQ(state.originX, extent.xmin);
  EXPECT_EQ(state.originY, extent.ymin);
  const double largest = std::fmax(extent.xmax - extent.xmin, extent.ymax - extent.ymin);
  // The longer side is spread over 2147483643 (2^31 - 5) steps, but a step is at least 9e-6. A
  // side of 360 would give about 1.7e-7, so 9e-6 wins; the division takes over once a side exceeds
  // about 19327.
  EXPECT_EQ(state.gridSize, std::fmax(largest / 2147483643.0, 9e-6));
  EXPECT_EQ(state.gridSizeZ, 1e-5) << "no Z: the least Z grid";
  EXPECT_EQ(state.shapeType, 5);
  ASSERT_EQ(state.blockExtents.size(), 2u);
  EXPECT_EQ(state.blockExtents[1].state, decore::bbox_t::kEmpty);
  // The box starts inverted, with minimums at DBL_MAX and maximums at -DBL_MAX, so the first point
  // merged by comparison replaces both. The last block is checked to show that the list is filled
  // to its end.
  EXPECT_EQ(state.blockExtents[1].xmin, DBL_MAX);
  EXPECT_EQ(state.blockExtents[1].mmax, -DBL_MAX);
}

TEST_F(DataCompressorStates, AConfiguredGridIsRaisedUnlessLocked) {
  PhysicalField shape = shapeField(5);
  // Far too fine for 32 bits: 2147483643 steps of 1e-12 cover only about 0.002 units.
  shape.getCompressor().set_param("gridsize", 1e-12);
  shape.getCompressor().set_param("shiftx", -200.0);
  shape.getCompressor().set_param("shifty", -100.0);
  gpzefcompress::ShapeState raised = shapeStateOf(u"counties", shape);
  EXPECT_EQ(raised.originX, -200.0);
  EXPECT_EQ(raised.originY, -100.0);
  const decore::bbox_t& extent = raised.extent;
  // With a configured origin the distance that counts runs from the origin to the farthest edge,
  // not across the extent. An edge at x = 180 lies 380 from the origin -200 and needs a grid of
  // about 1.8e-7. The 9e-6 minimum of the unconfigured grid plays no part in this expectation.
  const double largest = std::fmax(std::fmax(std::fabs(extent.xmax + 200), std::fabs(extent.xmin + 200)),
                                   std::fmax(std::fabs(extent.ymax + 100), std::fabs(extent.ymin + 100)));
  EXPECT_EQ(raised.gridSize, largest / 2147483643.0);

  shape.getCompressor().set_param("gridsizeislocked", true);
  // The lock keeps the configured grid even though the coordinates then need more than 32 bits.
  EXPECT_EQ(shapeStateOf(u"counties", shape).gridSize, 1e-12);
}

TEST_F(DataCompressorStates, SixtyFourBitCompressorsReachFurther) {
  PhysicalField shape = shapeField(5, kLine64CompressorGuid);
  gpzefcompress::ShapeState state = shapeStateOf(u"counties", shape);
  // With about 9.2e18 steps available, a side would have to exceed roughly 8e13 before the
  // division gave more than 9e-6.
  EXPECT_EQ(state.gridSize, 9e-6) << "d / (2^63 - 5) is below the least";
}

TEST_F(DataCompressorStates, ATableWithoutShapeFieldCannotGiveAShapeType) {
  // The grid falls back to its defaults, but the shape type is needed.
  EXPECT_NE(failureOf([&] { shapeStateOf(u"flights", shapeField(1)); }).find("QUERY_DESCRIBE_GEOMETRY query failed"),
            std::string::npos);
}

TEST_F(DataCompressorStates, NullValuesComeFromTheCompressorsFlag) {
  CompressParameters parameters(kFormatVersion2304);
  PhysicalField flagged = fieldOf(kFieldInteger, u"A", kNumlen32CompressorGuid);  // zflag "true", zvalue 0x7FFFFFFF
  PhysicalField unflagged = fieldOf(kFieldDouble, u"B", kDoubleCompressorGuid);   // zflag "false"
  PhysicalField group = fieldOf(kFieldString, u"C", kWordCompressorGuid);
  group.addLogicalField(LogicalField(kFieldString, u"D", kFormatVersion2304));
  for (const PhysicalField& field : {flagged, unflagged, group}) parameters.addPhysicalField(field);
  driver.addDataset(gpzef::RefPtr<gpzef::IConnection>(), u"t", parameters);
  gpzefcompress::FieldStates states;
  CGpZefDataCompressor(&driver).initFieldStates(states);
  // The outer list has an entry per dataset and the inner one per physical field, so the group of
  // C and D counts once: three entries for four logical fields.
  ASSERT_EQ(states.size(), 1u);
  ASSERT_EQ(states[0].size(), 3u);
  EXPECT_TRUE(states[0][0].nullValue.present);
  // The null value stays the parameter's text here; it is not turned into a number.
  EXPECT_EQ(states[0][0].nullValue.text, u"0x7FFFFFFF");
  EXPECT_FALSE(states[0][1].nullValue.present);
  // Ranges are kept per logical field, hence two for the group. The minimum starts at DBL_MAX so
  // that the first value seen can lower it.
  EXPECT_EQ(states[0][2].valueRanges.size(), 2u);
  EXPECT_EQ(states[0][2].valueRanges[1].min, DBL_MAX);
  EXPECT_FALSE(states[0][0].rasterDescription.has_value());
}

TEST_F(DataCompressorStates, EveryBlockGetsFreshCompressorsAndUnknownOnesAreNamed) {
  LoneFieldRun run(fieldOf(kFieldDouble, u"V", kFixedCompressorGuid));
  // Changes only the current compressor's block. The second createCompressors call must bring back
  // 7, the precision this compressor has when the field configures none.
  run.parameterBlock().precision = 2;
  run.compressor.createCompressors(run.fields, run.shapes);
  EXPECT_EQ(run.parameterBlock().precision, 7u) << "a lowered precision does not carry over";

  for (const GUID& unknown : {GUID_NULL, GUID{0x01234567, 0x89AB, 0xCDEF, {1, 2, 3, 4, 5, 6, 7, 8}}}) {
    PhysicalField field = fieldOf(kFieldInteger, u"N", kNumlen32CompressorGuid);
    // The field is built with a known compressor and only the id is swapped, so the failure comes
    // from the lookup in LoneFieldRun and its message can name the field.
    field.getCompressor().setGuid(unknown);
    const std::string id = IsEqualGUID(unknown, GUID_NULL) ? "NULL" : "{01234567-89ab-cdef-0102-030405060708}";
    EXPECT_EQ(failureOf([&] { LoneFieldRun failing(field); }),
              "cannot find compressor for field 'N' (UID - " + id + ")");
  }
}

TEST_F(DataCompressorStates, FixedPrecisionIsLoweredToFitTheColumnIn32Bits) {
  PhysicalField fixed = fieldOf(kFieldDouble, u"V", kFixedCompressorGuid);
  fixed.getCompressor().set_param("precision", std::int32_t{9});
  LoneFieldRun run(fixed);
  struct Case {
    std::vector<decore::gis_variant_t> column;
    std::int32_t precision;
  };
  // The largest magnitude decides and nulls are skipped. For 1000 the logarithm gives 6.33,
  // floored to 6, less 1 is 5: 1000 with 5 decimals is 1e8 and fits. For 3e9 it gives -0.15,
  // floored to -1, less 1 is -2. For 0.001 the formula gives 11, above the configured 9, so 9
  // stays.
  const Case cases[] = {
      {{1000.0, -3.5}, 5},  // floor(-log10(1000 / 2147483647)) - 1
      {{3e9}, -2},
      {{-3e9, decore::gis_variant_t()}, -2},
      {{decore::gis_variant_t()}, -242},  // no value at all
      {{0.0}, 0},
      {{0.001}, 9},                                    // only ever lowered
      {{std::numeric_limits<double>::infinity()}, 9},  // no precision fits: the compressor refuses it
  };
  for (const Case& c : cases) {
    MemoryTable table;
    table.resize(1, static_cast<std::uint32_t>(c.column.size()));
    for (std::uint32_t r = 0; r < c.column.size(); ++r) table.putValue(0, r, c.column[r]);
    // Needed before each case: precision is only ever lowered, so the -242 of the column without
    // values would otherwise stick and the later 9s could not appear.
    run.compressor.createCompressors(run.fields, run.shapes);
    run.compressor.adjustFixedPrecision(0, 0, 0, {u"", 0, static_cast<std::uint32_t>(c.column.size())}, table);
    EXPECT_EQ(static_cast<std::int32_t>(run.parameterBlock().precision), c.precision);
  }
  MemoryTable text;
  text.resize(1, 1);
  // Text that looks like a number is still refused, not parsed.
  text.putValue(0, 0, decore::str_t(u"1.5"));
  EXPECT_EQ(failureOf([&] {
              run.compressor.adjustFixedPrecision(0, 0, 0, {u"", 0, 1}, text);
            }),
            "Invalid double value in field 'V' (type index 9)");
}

TEST_F(DataCompressorStates, ACompressorsOwnFailurePassesWithItsText) {
  LoneFieldRun run(fieldOf(kFieldDouble, u"V", kDoubleCompressorGuid));
  MemoryTable table;
  table.resize(1, 2);
  table.putValue(0, 0, 1.5);
  table.putValue(0, 1, decore::blob_t("ab", 2));
  EXPECT_EQ(failureOf([&] { run.compressor.compressColumn(0, 0, 0, table, kFormatVersion2304); }),
            "DOUBLE value of row 1 is of type byte buffer: the column takes numbers");
  // Replaces the bad value and compresses again with the same compressor, which shows that the
  // failure did not leave it unusable.
  table.putValue(0, 1, 2.5);
  EXPECT_FALSE(run.compressor.compressColumn(0, 0, 0, table, kFormatVersion2304).isEmpty());
}
