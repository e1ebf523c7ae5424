// The grid and resolution checks of a shape field.
#include "sources/compress/GpZefCompressExternalUtils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Compressor/compressor_guids.h"
#include "core/exception.h"
#include "core/tests/test_text.h"
#include "sources/compress/tests/failures.h"
#include "sources/compress/GpZefCompressorsInfo.h"

using namespace gpzefparams;

using compress_tests::failureOf;

namespace {

// Stores zmin and zmax even when withZ is false, so a test can describe a Z range that the box
// doesn't declare through kHasZ. The bounds come in pairs, both of x before both of y.
decore::bbox_t boxOf(double xmin, double xmax, double ymin, double ymax, bool withZ = false, double zmin = 0,
                     double zmax = 0) {
  decore::bbox_t box;
  box.state = decore::bbox_t::kNormal | (withZ ? decore::bbox_t::kHasZ : 0);
  box.xmin = xmin;
  box.xmax = xmax;
  box.ymin = ymin;
  box.ymax = ymax;
  box.zmin = zmin;
  box.zmax = zmax;
  return box;
}

// A polyline field and its default compressor, LINE.
PhysicalField shapeField(std::uint32_t version) {
  return PhysicalField(LogicalField(kFieldShape, u"SHAPE", version), version, 3, 0);
}

// Resolves the name through the compressor's GUID, so comparing names shows whether a switch
// replaced the GUID itself and not merely some parameter.
std::string nameOf(const Compressor& compressor) {
  return decore::toUtf8(gpzef::CompressorsInfo::getName(compressor.getGuid()).c_str());
}

TEST(GridChecks, ResolutionsBelow2304ReachAcrossTheBox) {
  // The box in the loop reaches 2147.483643 from 0 in x. Divided into 2147483643 steps that gives
  // 1e-6, the finest XY resolution the 512 cases may keep.
  const double lowest = 2147.483643 / 2147483643.0;  // 1e-6
  struct Case {
    const char* what;
    std::uint32_t version;
    double xy, z;
    double expectedXy, expectedZ;
  };
  // At 512 an XY of 1e-7 would need about 2.1e10 steps across the box, so it is raised to lowest.
  // Unset and negative values both become the defaults 9e-6 and 1e-5. A zero XY is raised, while a
  // zero Z stays 0. At 2304 even a negative value passes through as it is.
  const Case cases[] = {
      {"too fine", 512, 1e-7, 1e-6, lowest, 1e-6},
      {"fine enough", 512, 0.001, 0.01, 0.001, 0.01},
      {"unset", 512, gpzef::kUnsetResolution, gpzef::kUnsetResolution, 9e-6, 1e-5},
      {"negative", 512, -1, -2, 9e-6, 1e-5},
      {"zero is raised", 512, 0, 0, lowest, 0},
      {"2304 changes nothing", 2304, 1e-7, -1, 1e-7, -1},
      {"2304 keeps unset", 2304, gpzef::kUnsetResolution, 0, gpzef::kUnsetResolution, 0},
  };
  for (const Case& c : cases) {
    // The function changes both resolutions in place, so it works on copies and the table of cases
    // stays constant.
    double xy = c.xy, z = c.z;
    gpzef::limitResolutionForVersion(xy, z, shapeField(c.version), boxOf(0, 2147.483643, 0, 1));
    EXPECT_DOUBLE_EQ(xy, c.expectedXy) << c.what;
    EXPECT_DOUBLE_EQ(z, c.expectedZ) << c.what;
  }

  // The shifts come from the compressor where it has them; Z counts also
  // without the box's Z flag.
  PhysicalField shifted = shapeField(512);
  // With this shift the far edge x = 1 lies 21475.83643 away, which needs about 1.00005e-5 and so
  // overrides the default 9e-6. In Z the box reaches 42949.67286 below the shift 0, and dividing
  // that by 2147483643 gives 2e-5.
  shifted.getCompressor().set_param("shiftx", -21474.83643);
  shifted.getCompressor().set_param("shiftz", 0.0);
  double xy = gpzef::kUnsetResolution, z = 1e-9;
  gpzef::limitResolutionForVersion(xy, z, shifted, boxOf(0, 1, 0, 1, false, -42949.67286, 0));
  EXPECT_DOUBLE_EQ(xy, 21475.83643 / 2147483643.0) << "above the default 9e-6";
  EXPECT_DOUBLE_EQ(z, 2e-5);
}

TEST(GridChecks, WhenAGridNeeds64Bits) {
  const double limit = 2147483643.0;
  struct Case {
    const char* what;
    double xy, z;
    decore::bbox_t box;
    bool needs;
  };
  // The grid positions follow from the coordinates divided by the resolution. A width of limit / 2
  // at 0.5 gives exactly the limit, which still fits, whereas limit + 1 at 1 doesn't. A resolution
  // of 0 turns off the check of its own axis group, so an x of 1e12 passes when XY is 0.
  const Case cases[] = {
      {"inside", 1, 1, boxOf(0, limit, -limit, 0), false},
      {"at the limit is not above it", 0.5, 1, boxOf(0, limit / 2, 0, 1), false},
      {"beyond in x", 1, 1, boxOf(0, limit + 1, 0, 1), true},
      {"beyond in y, below the shift", 1, 1, boxOf(0, 1, -limit - 1, 1), true},
      {"Z beyond, but the box has no Z", 1, 1, boxOf(0, 1, 0, 1, false, 0, 1e12), false},
      {"Z beyond", 1, 1, boxOf(0, 1, 0, 1, true, 0, 1e12), true},
      {"XY 0 checks only Z", 0, 1, boxOf(0, 1e12, 0, 1, true, 0, 1), false},
      {"XY 0 and Z beyond", 0, 1, boxOf(0, 1, 0, 1, true, -1e12, 0), true},
      {"Z 0 is not checked", 1, 0, boxOf(0, 1, 0, 1, true, 0, 1e12), false},
  };
  for (const Case& c : cases) {
    // The last three arguments are 0 in all cases, so the result depends on the box and the two
    // resolutions alone.
    EXPECT_EQ(gpzef::needs64BitGrid(c.xy, c.z, c.box, 0, 0, 0), c.needs) << c.what;
  }
}

TEST(GridChecks, SwitchingToThe64BitTwinKeepsTheGrid) {
  // The compressor is copied out, because the temporary field it belongs to is destroyed at the
  // end of this statement and a reference would dangle.
  Compressor line = shapeField(2304).getCompressor();
  line.set_param("gridsize", 0.001);
  line.set_param("shiftx", 10.0);
  line.set_param("shifty", 20.0);
  // Differs from the 15 expected after the switch, so the check below can tell a precision that
  // was carried over from the default of the new compressor.
  line.set_param("precision", 6);
  line.set_param("compressormustbe64bits", true);
  line.set_param("gridsizeislocked", true);
  line.set_param("zflag", false);
  // The switch keeps grid size, shifts and zflag but drops the lock. It also turns
  // compressormustbe64bits from true to false, since the request has now been met.
  gpzef::switchTo64BitCompressor(line, 0.001, 0);
  EXPECT_EQ(nameOf(line), "LINE64");
  EXPECT_EQ(line.get_param("gridsize", 0.0), 0.001);
  EXPECT_EQ(line.get_param("shiftx", 0.0), 10.0);
  EXPECT_EQ(line.get_param("shifty", 0.0), 20.0);
  EXPECT_EQ(line.get_param("precision"), u"15") << "the twin's default precision stays";
  EXPECT_EQ(line.get_param("compressormustbe64bits"), u"false");
  EXPECT_FALSE(line.has_param("gridsizeislocked"));
  EXPECT_EQ(line.get_param("zflag"), u"false");

  using namespace zefdb_utils;
  // The last two entries map to themselves: LINE64 is the target of a switch already, and NUMLEN32
  // keeps its GUID too.
  const std::pair<GUID, const char*> twins[] = {{kSepLineCompressorGuid, "SEPLINE64"},
                                                {kBBLineCompressorGuid, "BBLINE64"},
                                                {kPointCompressorGuid, "POINT64"},
                                                {kLine64CompressorGuid, "LINE64"},
                                                {kNumlen32CompressorGuid, "NUMLEN32"}};
  for (auto [from, to] : twins) {
    Compressor compressor(from, 2304);
    // Serves as a marker. A switch to another GUID doesn't carry this parameter over, so its
    // presence afterwards shows that the compressor was left alone.
    compressor.set_param("baseonflag", true);
    bool switched = !(utils::Guid(from) == utils::Guid(kLine64CompressorGuid)) &&
                    !(utils::Guid(from) == utils::Guid(kNumlen32CompressorGuid));
    gpzef::switchTo64BitCompressor(compressor, 1, 0);
    EXPECT_EQ(nameOf(compressor), to);
    EXPECT_EQ(compressor.has_param("baseonflag"), !switched) << to << ": a kept GUID keeps its parameters";
  }
}

TEST(GridChecks, No64BitCompressorsBelow2304) {
  Compressor line = shapeField(512).getCompressor();
  // A Z resolution of 0 is left out of the message, while the second call below names both values.
  // The expected text fixes the exponent at three digits, 1e-007, and names version 512 as 2.
  EXPECT_EQ(failureOf([&] { gpzef::switchTo64BitCompressor(line, 1e-7, 0); }),
            "Provided resolution (1e-007 for XY) cannot be set because 64 bits compressors are not supported in ZEF "
            "version 2");
  EXPECT_EQ(failureOf([&] { gpzef::switchTo64BitCompressor(line, 0.001, 0.0001); }),
            "Provided resolution (0.001 for XY, 0.0001 for Z) cannot be set because 64 bits compressors are not "
            "supported in ZEF version 2");
  // Both refusals must come before any change, so the compressor is still the one the field
  // started with.
  EXPECT_EQ(nameOf(line), "LINE");
}

TEST(GridChecks, ApplyingAResolutionSwitchesNowOrLater) {
  // At 0.001 the x range of 1e7 takes 1e10 steps, well over 2147483643. The near box takes a
  // single step at the resolution 1 used with it further down.
  const decore::bbox_t far = boxOf(0, 1e7, 0, 1);  // beyond 32 bits at 0.001
  const decore::bbox_t near = boxOf(0, 1, 0, 1);

  PhysicalField later = shapeField(512);
  // With false as the last argument the need for 64 bits is recorded in compressormustbe64bits and
  // the compressor stays LINE. That is why version 512 raises no failure here. The Z resolution 0
  // writes no gridsizez, and the negative precision leaves the default 15 in place.
  gpzef::applyResolution(later, 0.001, 0, -7, far, false);
  const Compressor& marked = later.getCompressor();
  EXPECT_EQ(nameOf(marked), "LINE");
  EXPECT_EQ(marked.get_param("compressormustbe64bits"), u"true");
  EXPECT_EQ(marked.get_param("gridsize", 0.0), 0.001);
  EXPECT_FALSE(marked.has_param("gridsizez"));
  EXPECT_EQ(marked.get_param("precision"), u"15");
  EXPECT_EQ(marked.get_param("gridsizeislocked"), u"true");

  PhysicalField refused = shapeField(512);
  // Asking for the switch at once makes 512 refuse. Comparing the first 19 characters, the length
  // of "Provided resolution", leaves the numbers in the message to the test above.
  EXPECT_EQ(failureOf([&] { gpzef::applyResolution(refused, 0.001, 0, -1, far, true); }).substr(0, 19),
            "Provided resolution");

  PhysicalField now = shapeField(2304);
  // A switch doesn't carry an old precision over, so finding 9 on LINE64 shows that the requested
  // precision reaches the new compressor.
  gpzef::applyResolution(now, 0.001, 0.01, 9, far, true);
  EXPECT_EQ(nameOf(now.getCompressor()), "LINE64");
  EXPECT_EQ(now.getCompressor().get_param("gridsize", 0.0), 0.001);
  EXPECT_EQ(now.getCompressor().get_param("gridsizez", 0.0), 0.01);
  EXPECT_EQ(now.getCompressor().get_param("precision"), u"9");
  EXPECT_EQ(now.getCompressor().get_param("compressormustbe64bits"), u"false");

  PhysicalField due = shapeField(2304);
  due.getCompressor().set_param("compressormustbe64bits", true);
  // The near box at resolution 1 needs no 64 bits, so the flag set beforehand is the sole reason
  // to switch. The field named stays repeats the call without that flag and keeps LINE.
  gpzef::applyResolution(due, 1, 0, -7, near, true);
  EXPECT_EQ(nameOf(due.getCompressor()), "LINE64") << "a switch that was due is made";
  PhysicalField stays = shapeField(2304);
  gpzef::applyResolution(stays, 1, 0, -7, near, true);
  EXPECT_EQ(nameOf(stays.getCompressor()), "LINE");
}

TEST(GridChecks, PendingSwitchesAreMadeForEveryShapeField) {
  CompressParameters parameters(2304);
  parameters.addPhysicalField(PhysicalField(LogicalField(kFieldInteger, u"A", 2304), 2304, 0, 0));
  PhysicalField point(LogicalField(kFieldShape, u"SHAPE", 2304), 2304, 1, 0);
  // Leaves the switch pending on a field whose type is shape. The grid size set next must survive
  // when the switch is made.
  point.getCompressor().set_param("compressormustbe64bits", true);
  point.getCompressor().set_param("gridsize", 0.5);
  parameters.addPhysicalField(point);
  // Sets the same flag on the integer field, so the test can tell selection by field type from
  // selection by flag. Its flag must still read true afterwards.
  parameters.getPhysicalField(0).getCompressor().set_param("compressormustbe64bits", true);  // no shape: untouched
  gpzef::normaliseGeometryParameters(parameters);
  EXPECT_EQ(nameOf(parameters.getPhysicalField(1).getCompressor()), "POINT64");
  EXPECT_EQ(parameters.getPhysicalField(1).getCompressor().get_param("gridsize", 0.0), 0.5);
  EXPECT_EQ(nameOf(parameters.getPhysicalField(0).getCompressor()), "NUMLEN32");
  EXPECT_EQ(parameters.getPhysicalField(0).getCompressor().get_param("compressormustbe64bits"), u"true");
}

}  // namespace
