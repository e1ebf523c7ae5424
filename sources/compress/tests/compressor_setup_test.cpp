// The parameter blocks of a block's column compressors, from the
// compression parameters and the field and shape states.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Compressor/compressor_guids.h"
#include "Compressor/factory.h"
#include "core/shp.h"
#include "core/tests/test_text.h"
#include "sources/compress/GpZefCompressorSetup.h"
#include "sources/compress/GpZefCompressorsInfo.h"
#include "sources/compress/tests/failures.h"

using namespace gpzefparams;
using namespace zefdb_utils;
using compress_tests::failureOf;
using gpzefcompress::FieldState;
using gpzefcompress::ShapeState;

namespace {

PhysicalField fieldOf(std::int32_t type, const char16_t* name, const GUID& compressor) {
  PhysicalField field(LogicalField(type, name, kFormatVersion2304), kFormatVersion2304, 0, 0);
  field.setCompressor(Compressor(compressor, kFormatVersion2304));
  return field;
}

// The parameter block a new compressor of the field's GUID gets.
VekParamSet setUp(const PhysicalField& field, const FieldState& state = {}, const ShapeState& shape = {}) {
  const GUID& guid = field.getCompressor().getGuid();
  std::unique_ptr<IVekCompressor, void (*)(IVekCompressor*)> compressor(createCompressor(guid),
                                                                        [](IVekCompressor* c) { c->release(); });
  gpzefcompress::setupParameters(*compressor->getParamSet(), guid, field, state, shape);
  return *compressor->getParamSet();
}

FieldState withNull(const char16_t* text) {
  FieldState state;
  state.nullValue = {true, text};
  return state;
}

TEST(CompressorSetup, AGridSizeIsTheComputedOneUnlessConfiguredOrLocked) {
  struct Case {
    double configured, computed;
    bool locked;
    double expected;
  };
  const Case cases[] = {
      {gpzefcompress::kNoGrid, 2e-5, false, 2e-5},  // computed, above the least
      {gpzefcompress::kNoGrid, 1e-7, false, 9e-6},  // raised to the least
      {1e-6, 2e-5, false, 2e-5},                    // configured finer: the computed one
      {1e-3, 2e-5, false, 1e-3},                    // configured coarser stays
      {1e-7, 2e-5, true, 1e-7},                     // locked: as configured
      {0.0, 2e-5, true, 9e-6},                      // locked 0: the least
  };
  for (const Case& c : cases)
    EXPECT_EQ(gpzefcompress::chooseGridSize(c.configured, c.computed, 9e-6, c.locked), c.expected);
  EXPECT_EQ(gpzefcompress::chooseGridSize(0.0, 0.0, 1e-5, false), 1e-5) << "the Z least";
}

TEST(CompressorSetup, GroupNamesAreBracketedFromTwoFieldsOn) {
  PhysicalField road = fieldOf(kFieldString, u"ROAD", kWordCompressorGuid);
  EXPECT_EQ(gpzefcompress::getFieldGroupName(road), u"ROAD");
  road.addLogicalField(LogicalField(kFieldString, u"CLASS", kFormatVersion2304));
  EXPECT_EQ(gpzefcompress::getFieldGroupName(road), u"[ROAD, CLASS]");
}

TEST(CompressorSetup, GroupsTheirCompressorCannotTakeAreRefused) {
  PhysicalField pair = fieldOf(kFieldInteger, u"A", kNumlen32CompressorGuid);
  pair.addLogicalField(LogicalField(kFieldInteger, u"B", kFormatVersion2304));
  EXPECT_EQ(failureOf([&] { setUp(pair); }),
            "Incorrect fields count in group field '[A, B]': 2 fields for 'NUMLEN32' compressor.");

  PhysicalField wide = fieldOf(kFieldString, u"T0", kWordCompressorGuid);
  for (int i = 1; i < 32; ++i) wide.addLogicalField(LogicalField(kFieldString, u"T", kFormatVersion2304));
  EXPECT_EQ(failureOf([&] { setUp(wide); }), "no failure") << "32 fields fit the null mask";
  wide.addLogicalField(LogicalField(kFieldString, u"T", kFormatVersion2304));
  EXPECT_NE(failureOf([&] { setUp(wide); }).find("33 fields, a group holds at most 32."), std::string::npos);

  // Their terminator is the atom 0, which a packed text group is full of.
  for (const GUID& coder : {kSymbolCompressorGuid, kRleSymbolCompressorGuid, kSepSymbolCompressorGuid,
                            kFreqWordCompressorGuid, kRleFreqWordCompressorGuid}) {
    PhysicalField texts = fieldOf(kFieldString, u"A", coder);
    EXPECT_EQ(failureOf([&] { setUp(texts); }), "no failure") << "a lone text";
    texts.addLogicalField(LogicalField(kFieldString, u"B", kFormatVersion2304));
    std::string name = decore::toUtf8(gpzef::CompressorsInfo::getName(coder).c_str());
    EXPECT_EQ(failureOf([&] { setUp(texts); }), "Can't compress group field '[A, B]' with " + name +
                                                    " compressor. This compressor can't hold several text fields "
                                                    "in one value");
  }
  PhysicalField words = fieldOf(kFieldString, u"A", kRleWordCompressorGuid);
  words.addLogicalField(LogicalField(kFieldString, u"B", kFormatVersion2304));
  EXPECT_EQ(failureOf([&] { setUp(words); }), "no failure");
}

TEST(CompressorSetup, NullValuesReachTheParameterBlockByKind) {
  EXPECT_EQ(setUp(fieldOf(kFieldInteger, u"A", kNumlen32CompressorGuid), withNull(u"-1")).intNullValue, -1)
      << "sign-extended to all 64 bits";
  EXPECT_EQ(setUp(fieldOf(kFieldInteger, u"A", kNumlen32CompressorGuid)).intNullValue, 0x7FFFFFFFFFFFFFFF)
      << "none given: the default stays";

  PhysicalField range = fieldOf(kFieldInteger, u"A", kRangeCompressorGuid);
  for (const char16_t* name : {u"B", u"C", u"D"}) range.addLogicalField(LogicalField(kFieldInteger, name, 2304));
  EXPECT_EQ(static_cast<std::uint64_t>(setUp(range, withNull(u"0x5")).intNullValue), 0x8000000000000005ull)
      << "bit 63 says a null value is given";
  EXPECT_EQ(static_cast<std::uint64_t>(setUp(range, withNull(u"-2")).intNullValue), 0xFFFFFFFFFFFFFFFEull);

  VekParamSet fixed = setUp(fieldOf(kFieldDouble, u"D", kFixedCompressorGuid), withNull(u"2.5"));
  EXPECT_EQ(fixed.dblNullValue, 2.5);
  EXPECT_EQ(setUp(fieldOf(kFieldDouble, u"D", kSymbolCompressorGuid), withNull(u"\"*\"")).nullSymbol, u'*');
  EXPECT_EQ(failureOf([&] { setUp(fieldOf(kFieldInteger, u"A", kNumlen32CompressorGuid), withNull(u"x")); }),
            "getIntNull failed :: null value [x] is not a hex or int number");
}

TEST(CompressorSetup, PrecisionComesFromTheParametersOrTheFirstField) {
  PhysicalField fixed = fieldOf(kFieldDouble, u"D", kFixedCompressorGuid);
  fixed.getLogicalField(0).setPrecision(9);
  fixed.getCompressor().set_param("precision", std::int32_t{4});
  EXPECT_EQ(setUp(fixed).precision, 4u);
  fixed.getCompressor().set_param("precision", decore::str_t(), true);
  EXPECT_EQ(setUp(fixed).precision, 9u);
}

TEST(CompressorSetup, AutoparamsKeepsTheCoderSwitchesAtTheirDefaults) {
  PhysicalField symbol = fieldOf(kFieldString, u"S", kSymbolCompressorGuid);
  symbol.getCompressor().set_param("repeatbit", false);
  symbol.getCompressor().set_param("autoparams", true);
  EXPECT_EQ(setUp(symbol).repeatBit, 1) << "the constructor's 1";
  symbol.getCompressor().set_param("autoparams", false);
  EXPECT_EQ(setUp(symbol).repeatBit, 0);

  PhysicalField freq = fieldOf(kFieldString, u"S", kFreqWordCompressorGuid);
  freq.getCompressor().set_param("separateflag", true);
  freq.getCompressor().set_param("separatevalue", std::int32_t{59});
  EXPECT_EQ(setUp(freq).separatorValue, 59u);
  freq.getCompressor().set_param("autoparams", true);
  EXPECT_EQ(setUp(freq).separatorValue, 32u);

  PhysicalField line = fieldOf(kFieldShape, u"G", kLineCompressorGuid);
  line.getCompressor().set_param("firstprevflag", true);
  line.getCompressor().set_param("firstpointbasedonflag", true);
  line.getCompressor().set_param("autoparams", false);
  VekParamSet set = setUp(line);
  EXPECT_EQ(set.firstPrevFlag, 1);
  EXPECT_EQ(set.firstPointBasedOnFlag, 1);
  line.getCompressor().set_param("autoparams", true);
  set = setUp(line);
  EXPECT_EQ(set.firstPrevFlag, 0);
  EXPECT_EQ(set.firstPointBasedOnFlag, 0);

  PhysicalField dates = fieldOf(kFieldDate, u"T", kDateTimeCompressorGuid);
  dates.getCompressor().set_param("hasmillisecs", true);
  EXPECT_EQ(setUp(dates).hasMillisecs, 1);
}

TEST(CompressorSetup, ShapeCompressorsTakeTheGridAndRefuseWhatTheyCannotStore) {
  ShapeState shape;
  shape.originX = -180, shape.originY = -90, shape.gridSize = 1e-7, shape.originZ = -5, shape.gridSizeZ = 1e-3;
  shape.shapeType =
      static_cast<std::int32_t>(decore::shp_t::makeShapeType(decore::kShapePolyline, false, false, false, false));
  PhysicalField line = fieldOf(kFieldShape, u"SHAPE", kLineCompressorGuid);
  line.getCompressor().set_param("precision", std::int32_t{11});
  VekParamSet set = setUp(line, {}, shape);
  EXPECT_EQ(set.shiftX, -180);
  EXPECT_EQ(set.shiftY, -90);
  EXPECT_EQ(set.gridSize, 1e-7);
  EXPECT_EQ(set.shiftZ, -5);
  EXPECT_EQ(set.gridSizeZ, 1e-3);
  EXPECT_EQ(set.precision, 11u);

  PhysicalField separated = fieldOf(kFieldShape, u"SHAPE", kSepLineCompressorGuid);
  EXPECT_EQ(failureOf([&] { setUp(separated, {}, shape); }), "no failure");
  shape.shapeType =
      static_cast<std::int32_t>(decore::shp_t::makeShapeType(decore::kShapePolyline, true, false, false, false));
  EXPECT_EQ(failureOf([&] { setUp(separated, {}, shape); }),
            "Can't compress field SHAPE with SEPLINE compressor. This compressor doesn't support Z and M values");
  EXPECT_EQ(failureOf([&] { setUp(line, {}, shape); }), "no failure");
  shape.shapeType =
      static_cast<std::int32_t>(decore::shp_t::makeShapeType(decore::kShapePolyline, false, false, true, false));
  EXPECT_EQ(failureOf([&] { setUp(separated, {}, shape); }),
            "Can't compress field SHAPE with SEPLINE compressor. This compressor doesn't support curves");
}

}  // namespace
