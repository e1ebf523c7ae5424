#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/exception.h"
#include "platform/win/com_error.h"
#include "sources/GpZefDataConnUtils.h"
#include "sources/Wot/tests/wot_fixture.h"
#include "sources/tests/fake_host.h"

using wot_test::WotTest;

namespace {

// What a check left in its out parameters.
struct Check {
  bool ok = true;
  int code = 0;
  decore::str_t text;

  void expect(bool expectedOk, int expectedCode, const std::u16string& expectedText) const {
    EXPECT_EQ(ok, expectedOk);
    EXPECT_EQ(code, expectedCode);
    EXPECT_EQ(std::u16string(text.c_str()), expectedText);
  }
};

win::ComPtr<host::IHostSpatialReference> referenceOf(const host::SpatialReferenceInfo& info) {
  return host::makeAs<host::IHostSpatialReference, host::SpatialReferenceObject>(info);
}

win::ComPtr<host::IHostField> fieldOf(LONG type) {
  host::FieldInfo info;
  info.name = u"f";
  info.type = type;
  return host::makeAs<host::IHostField, host::FieldObject>(info, std::nullopt, 0);
}

// A geographic table of fake objects with the given extent.
win::ComPtr<host::IHostTable> tableWithExtent(const host_fake::EnvelopeValues& values) {
  return host::makeAs<host::IHostTable, host_fake::GeoTable>(
      nullptr, host::makeAs<host::IHostEnvelope, host_fake::Envelope>(values));
}

}  // namespace

class HostTableUtilsTest : public WotTest {
 protected:
  win::ComPtr<host::IHostTable> table(const char16_t* name) {
    win::ComPtr<host::IHostTable> opened;
    EXPECT_EQ(workspace.as<host::IHostTableOpener>()->OpenTable(decore::str_t(name).bstr(), opened.put()), S_OK);
    return opened;
  }
  win::ComPtr<host::IHostFeatureClass> featureClass(const char16_t* name) {
    return table(name).as<host::IHostFeatureClass>();
  }
  win::ComPtr<host::IHostSpatialReference> referenceOf(const char16_t* name) {
    win::ComPtr<host::IHostSpatialReference> reference;
    table(name).as<host::IGeoDataset>()->get_SpatialReference(reference.put());
    return reference;
  }
};

TEST_F(HostTableUtilsTest, ResolutionsAndTolerancesComeFromTheImportedGrids) {
  struct Case {
    const char16_t* name;
    double resolution;
    double tolerance;
  } cases[] = {
      // Scale 1000 without a valid host tolerance: twice the resolution.
      {u"counties", 0.001, 0.002},
      {u"cities", 1e-6, 2.5e-6},
      {u"borders", 1e-9, 2e-9},
  };
  for (const Case& c : cases) {
    double xy = 0, z = -1, m = -1;
    Check check;
    gpzef::checkFeatureClassSpatialReference(xy, z, m, table(c.name).get(), 5, check.ok, check.code, check.text);
    check.expect(true, 0, u"");
    EXPECT_DOUBLE_EQ(xy, c.resolution);
    EXPECT_EQ(z, -1) << "a shape type without Z reads no Z grid";
    double tolerance = 0;
    gpzef::getTolerances(tolerance, z, m, referenceOf(c.name).get(), false, false, check.ok, check.code, check.text);
    check.expect(true, 0, u"");
    EXPECT_DOUBLE_EQ(tolerance, c.tolerance);
  }
  // With Z and M: the geographic reference's grids of 0.0001.
  double xy = 0, z = 0, m = 0;
  Check check;
  gpzef::getResolutions(xy, z, m, referenceOf(u"counties").get(), true, true, check.ok, check.code, check.text);
  check.expect(true, 0, u"");
  EXPECT_DOUBLE_EQ(z, 0.0001);
  EXPECT_DOUBLE_EQ(m, 0.0001);
  // And their tolerances of 0.001, which the korvane sets.
  gpzef::getTolerances(xy, z, m, referenceOf(u"counties").get(), true, true, check.ok, check.code, check.text);
  EXPECT_DOUBLE_EQ(z, 0.001);
  EXPECT_DOUBLE_EQ(m, 0.001);
}

TEST(HostTableUtils, ResolutionFailuresStopAtTheirGridAndLeaveTheRestUntouched) {
  struct Case {
    const char* name;
    void (*change)(host::SpatialReferenceInfo&);
    int code;
    std::u16string text;
    double xy, z, m;
  } cases[] = {
      {"no XY info", [](host::SpatialReferenceInfo& r) { r.hasXY = false; }, 8,
       u"Feature class has no XY resolution info", 7, 7, 7},
      {"XY scale 0", [](host::SpatialReferenceInfo& r) { r.xyScale = 0; }, 8,
       u"Feature class has an incorrect XY resolution", 7, 7, 7},
      {"XY scale below 0", [](host::SpatialReferenceInfo& r) { r.xyScale = -2; }, 8,
       u"Feature class has an incorrect XY resolution", 7, 7, 7},
      {"no Z info", [](host::SpatialReferenceInfo& r) { r.hasZ = false; }, 8, u"Feature class has no Z resolution info",
       0.5, 7, 7},
      {"Z scale 0", [](host::SpatialReferenceInfo& r) { r.zScale = 0; }, 8,
       u"Feature class has an incorrect Z resolution", 0.5, 7, 7},
      {"no M info", [](host::SpatialReferenceInfo& r) { r.hasM = false; }, 8, u"Feature class has no M resolution info",
       0.5, 0.25, 7},
      {"M scale below 0", [](host::SpatialReferenceInfo& r) { r.mScale = -1; }, 8,
       u"Feature class has an incorrect M resolution", 0.5, 0.25, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::SpatialReferenceInfo info;
    info.xyScale = 2;
    info.hasZ = info.hasM = true;
    info.zScale = 4;
    info.mScale = 8;
    c.change(info);
    double xy = 7, z = 7, m = 7;
    Check check;
    gpzef::getResolutions(xy, z, m, referenceOf(info).get(), true, true, check.ok, check.code, check.text);
    check.expect(false, c.code, c.text);
    EXPECT_EQ(xy, c.xy);
    EXPECT_EQ(z, c.z);
    EXPECT_EQ(m, c.m);
  }
}

TEST(HostTableUtils, ANaNScalePassesAsTheHostsGridsAllowIt) {
  host::SpatialReferenceInfo info;
  info.xyScale = NAN;
  double xy = 0, z = 0, m = 0;
  Check check;
  gpzef::getResolutions(xy, z, m, referenceOf(info).get(), false, false, check.ok, check.code, check.text);
  check.expect(true, 0, u"");
  EXPECT_TRUE(std::isnan(xy));
}

TEST(HostTableUtils, ToleranceFailuresHaveTheirCodesAndTexts) {
  host::SpatialReferenceInfo info;
  info.xyScale = 4;
  info.xyTolerance = 0.3;
  double xy = 0, z = 0, m = 0;
  Check check;
  gpzef::getTolerances(xy, z, m, referenceOf(info).get(), true, false, check.ok, check.code, check.text);
  check.expect(false, 8, u"Feature class has no Z tolerance info");
  EXPECT_EQ(xy, 0.3) << "the host's valid tolerance";

  host::script().clear();
  host::script().removeInterface("IHostSRTolerance");
  Check missing;
  gpzef::getTolerances(xy, z, m, referenceOf(info).get(), false, false, missing.ok, missing.code, missing.text);
  missing.expect(false, 7, u"Feature class has no spatial reference tolerance info");
  host::script().clear();
}

TEST_F(HostTableUtilsTest, ATableIsNoFeatureClassAndItsOutputsStayUntouched) {
  double xy = 7, z = 7, m = 7;
  Check check;
  gpzef::checkFeatureClassSpatialReference(xy, z, m, table(u"flights").get(), 1, check.ok, check.code, check.text);
  check.expect(false, 7, u"This is not a feature class");
  EXPECT_EQ(xy, 7);
  decore::bbox_t box;
  box.xmin = 5;
  Check extent;
  gpzef::getDatasetExtent(table(u"flights").get(), 1, box, extent.ok, extent.code, extent.text);
  extent.expect(false, 7, u"This is not a feature class");
  EXPECT_EQ(box.state, decore::bbox_t::kEmpty);
  EXPECT_EQ(box.xmin, 5);

  host::script().returnNull("IGeoDataset.get_SpatialReference");
  Check noReference;
  gpzef::checkFeatureClassSpatialReference(xy, z, m, table(u"cities").get(), 1, noReference.ok, noReference.code,
                                           noReference.text);
  noReference.expect(false, 7, u"Feature class has no spatial reference");
}

TEST_F(HostTableUtilsTest, TheDomainCarriesZAndMOnlyWhenAsked) {
  host::SpatialReferenceInfo info = host::SpatialReferenceInfo::geographic(0.001, std::nullopt);
  win::ComPtr<host::IHostSpatialReference> reference = referenceOf(u"counties");
  for (bool wantZ : {false, true}) {
    for (bool wantM : {false, true}) {
      decore::bbox_t box;
      bool ok = false;
      gpzef::getSpatialReferenceDomain(reference.get(), wantZ, wantM, box, ok);
      EXPECT_TRUE(ok);
      EXPECT_EQ(box.state,
                decore::bbox_t::kNormal | (wantZ ? decore::bbox_t::kHasZ : 0) | (wantM ? decore::bbox_t::kHasM : 0));
      EXPECT_EQ(box.xmin, info.xmin);
      EXPECT_EQ(box.ymax, info.ymax);
      EXPECT_EQ(std::isnan(box.zmin), !wantZ);
      EXPECT_EQ(std::isnan(box.mmax), !wantM);
    }
  }
  host::script().fail("IHostSpatialReference.GetXYDomain", E_FAIL);
  decore::bbox_t box;
  bool ok = false;
  EXPECT_THROW(gpzef::getSpatialReferenceDomain(reference.get(), false, false, box, ok), _com_error);
  EXPECT_EQ(box.state, decore::bbox_t::kUndefined);
  EXPECT_FALSE(ok);
}

TEST(HostTableUtils, TheExtentStateFollowsTheEnvelopeKindAndItsZAndMBounds) {
  struct Case {
    LONG kind;
    double zmin, mmin;
    std::uint32_t state;
  } cases[] = {
      {1, NAN, NAN, 2},        {2, NAN, NAN, 2},          {4, NAN, NAN, 2},
      {5, 3, NAN, 0x80000002}, {6, NAN, 4, 0x40000002},   {5, 3, 4, 0xC0000002},
      {3, 3, 4, 0xFFFFFFFF},   {0, NAN, NAN, 0xFFFFFFFF}, {7, NAN, NAN, 0xFFFFFFFF},
  };
  for (const Case& c : cases) {
    host_fake::EnvelopeValues values;
    values.kind = c.kind;
    values.zmin = values.zmax = c.zmin;
    values.mmin = values.mmax = c.mmin;
    decore::bbox_t box;
    Check check;
    gpzef::getDatasetExtent(tableWithExtent(values).get(), 1, box, check.ok, check.code, check.text);
    check.expect(true, 0, u"");
    EXPECT_EQ(box.state, c.state) << c.kind;
    if (c.state == 0xFFFFFFFF) {
      EXPECT_TRUE(std::isnan(box.xmin)) << "an abnormal kind leaves the coordinates";
    } else {
      EXPECT_EQ(box.xmin, 1);
      EXPECT_EQ(box.xmax, 3);
      EXPECT_EQ(box.ymin, 2);
      EXPECT_EQ(box.ymax, 4);
    }
  }
  // No extent: nothing changes.
  decore::bbox_t box;
  box.xmin = 9;
  Check check;
  gpzef::getDatasetExtent(host::makeAs<host::IHostTable, host_fake::GeoTable>(nullptr, nullptr).get(), 1, box, check.ok,
                          check.code, check.text);
  check.expect(true, 0, u"");
  EXPECT_EQ(box.state, decore::bbox_t::kEmpty);
  EXPECT_EQ(box.xmin, 9);
}

TEST_F(HostTableUtilsTest, UpdatingTheExtentRestoresTheLoadModeAlsoWhenTheUpdateFails) {
  win::ComPtr<host::IHostTable> cities = table(u"cities");
  host::script().startLog();
  gpzef::updateDatasetExtent(cities.get());
  auto calls = [] {
    std::vector<std::string> log;
    for (const std::string& call : host::script().log()) {
      if (call.find("QueryInterface") == std::string::npos) log.push_back(call);
    }
    return log;
  };
  EXPECT_EQ(calls(), (std::vector<std::string>{"IHostLoadMode.SetMode(2)", "IHostExtentUpdate.UpdateExtent()",
                                               "IHostLoadMode.SetMode(1)"}));

  host::script().clear();
  host::script().startLog();
  host::script().fail("IHostExtentUpdate.UpdateExtent", E_FAIL);
  EXPECT_THROW(gpzef::updateDatasetExtent(cities.get()), _com_error);
  EXPECT_EQ(calls().back(), "IHostLoadMode.SetMode(1)");
  // Reading a Z extent goes on past the failure.
  decore::bbox_t box;
  Check check;
  gpzef::getDatasetExtent(cities.get(), 9, box, check.ok, check.code, check.text);
  check.expect(true, 0, u"");
  EXPECT_EQ(box.state, decore::bbox_t::kNormal);

  // A class that cannot switch modes is updated without.
  host::script().clear();
  host::script().startLog();
  host::script().fail("IHostLoadMode.SetMode", E_FAIL, 0, 1);
  gpzef::updateDatasetExtent(cities.get());
  EXPECT_EQ(calls(), (std::vector<std::string>{"IHostLoadMode.SetMode(2)", "IHostExtentUpdate.UpdateExtent()"}));
}

TEST(HostTableUtils, ShapeTypesComeFromTheGeometryTypeAndTheHostsOwnTrue) {
  struct Case {
    LONG geometryType;
    std::uint32_t plain, withZ, withM, withZM;
  } cases[] = {
      {1, 1, 9, 21, 11},   {2, 8, 20, 28, 18}, {3, 3, 10, 23, 13}, {13, 3, 10, 23, 13},
      {4, 5, 19, 25, 15},  {5, 5, 19, 25, 15}, {6, 5, 19, 25, 15}, {11, 5, 19, 25, 15},
      {9, 32, 32, 31, 31}, {0, 0, 0, 0, 0},    {7, 0, 0, 0, 0},    {14, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    host::DatasetInfo info;
    info.type = host::kFeatureClassType;
    info.geometryType = c.geometryType;
    auto featureClass = host::makeAs<host::IHostFeatureClass, host::ClassObject>(nullptr, info);
    auto shapeType = [&](VARIANT_BOOL z, VARIANT_BOOL m) {
      auto definition = host::makeAs<host::IHostGeometryDef, host_fake::GeometryDef>(z, m);
      return gpzef::computeShapeType(featureClass.get(), definition.get());
    };
    EXPECT_EQ(shapeType(VARIANT_FALSE, VARIANT_FALSE), c.plain) << c.geometryType;
    EXPECT_EQ(shapeType(VARIANT_TRUE, VARIANT_FALSE), c.withZ) << c.geometryType;
    EXPECT_EQ(shapeType(VARIANT_FALSE, VARIANT_TRUE), c.withM) << c.geometryType;
    EXPECT_EQ(shapeType(VARIANT_TRUE, VARIANT_TRUE), c.withZM) << c.geometryType;
    // 1 is not the host's true.
    EXPECT_EQ(shapeType(1, 1), c.plain) << c.geometryType;
  }
}

TEST_F(HostTableUtilsTest, TheShapeFieldOfEachFeatureClassGivesItsShapeType) {
  struct Case {
    const char16_t* name;
    std::uint32_t shapeType;
  } cases[] = {{u"cities", 1}, {u"counties", 5}, {u"borders", 3}};
  for (const Case& c : cases) {
    EXPECT_EQ(gpzef::getShapeType(featureClass(c.name).get()), c.shapeType);
    decore::str_t name;
    EXPECT_TRUE(gpzef::getShapeFieldGeometryDef(featureClass(c.name).get(), name));
    EXPECT_EQ(name, u"SHAPE");
  }
  host::script().returnNull("IHostClass.get_Fields");
  decore::str_t name;
  try {
    gpzef::getShapeFieldGeometryDef(featureClass(u"cities").get(), name);
    ADD_FAILURE() << "no exception";
  } catch (const decore::Exception& error) {
    EXPECT_EQ(error.getMessage(), u"Can't get fields list");
  }
}

TEST(HostTableUtils, EachFieldTypeIsSupportedFromItsFormatVersion) {
  // Types -1 to 12; per type: 512 geometry kept, 512 geometry excluded,
  // 2304 kept, 2304 excluded.
  const bool supported[][4] = {
      {false, false, false, false},                                                          // -1
      {true, true, true, true},     {true, true, true, true},   {true, true, true, true},    // 0 1 2
      {true, true, true, true},     {true, true, true, true},   {true, true, true, true},    // 3 4 5
      {false, false, true, true},   {true, false, true, false}, {false, false, true, true},  // 6 7 8
      {false, false, true, true},   {false, false, true, true}, {false, false, true, true},  // 9 10 11
      {false, false, false, false},                                                          // 12
  };
  for (LONG type = -1; type <= 12; ++type) {
    const bool* expected = supported[type + 1];
    auto field = fieldOf(type);
    EXPECT_EQ(gpzef::isFieldTypeSupported(field.get(), 512, false), expected[0]) << type;
    EXPECT_EQ(gpzef::isFieldTypeSupported(field.get(), 512, true), expected[1]) << type;
    EXPECT_EQ(gpzef::isFieldTypeSupported(field.get(), 2304, false), expected[2]) << type;
    EXPECT_EQ(gpzef::isFieldTypeSupported(field.get(), 2304, true), expected[3]) << type;
    EXPECT_EQ(gpzef::isFieldTypeSupported(field.get(), 2303, false), expected[0]) << type;
    EXPECT_EQ(gpzef::isFieldTypeSupported(field.get(), 0xFFFFFFFF, false), expected[2]) << type;
  }
  EXPECT_FALSE(gpzef::isFieldTypeSupported(nullptr, 2304, false));
}

TEST_F(HostTableUtilsTest, TheSupportedFieldNamesKeepTheFieldOrder) {
  win::ComPtr<host::IHostFields> fields;
  table(u"counties")->get_Fields(fields.put());
  using Names = std::vector<decore::str_t>;
  EXPECT_EQ(gpzef::getSupportedFieldNames(fields.get(), 512, true), (Names{u"fips", u"name"}));
  EXPECT_EQ(gpzef::getSupportedFieldNames(fields.get(), 512, false), (Names{u"SHAPE", u"fips", u"name"}));
  EXPECT_EQ(gpzef::getSupportedFieldNames(fields.get(), 2304, false), (Names{u"OBJECTID", u"SHAPE", u"fips", u"name"}));
  EXPECT_TRUE(gpzef::getSupportedFieldNames(nullptr, 2304, false).empty());
}

TEST(HostTableUtils, TheRasterFieldStorageNamesItsFailure) {
  host::FieldInfo info;
  info.name = u"scan";
  info.type = host::kFieldRaster;
  info.raster = host::RasterInfo{true, u"", std::nullopt};
  auto managed = host::makeAs<host::IHostField, host::FieldObject>(info, std::nullopt, 0);
  info.raster->managed = false;
  auto unmanaged = host::makeAs<host::IHostField, host::FieldObject>(info, std::nullopt, 0);
  Check check;
  EXPECT_EQ(gpzef::getRasterFieldStorage(managed.get(), check.ok, check.code, check.text), 1);
  EXPECT_EQ(gpzef::getRasterFieldStorage(unmanaged.get(), check.ok, check.code, check.text), 2);
  check.expect(true, 0, u"");

  struct Case {
    const char* fault;
    bool removal;
    int code;
    std::u16string text;
  } cases[] = {
      {"IField2", true, 7, u"Cannot get raster field info (IField2 interface)"},
      {"IField2.get_RasterDef", false, 2002, u"Cannot get raster field info (get_RasterDef)"},
      {"IHostRasterDef.get_IsManaged", false, 2002, u"Cannot get raster field info (get_IsManaged)"},
  };
  for (const Case& c : cases) {
    host::script().clear();
    if (c.removal) {
      host::script().removeInterface(c.fault);
    } else {
      host::script().fail(c.fault, E_FAIL);
    }
    Check failed;
    EXPECT_EQ(gpzef::getRasterFieldStorage(managed.get(), failed.ok, failed.code, failed.text), 0) << c.fault;
    failed.expect(false, c.code, c.text);
  }
  // A field of another type has no raster definition.
  host::script().clear();
  Check plain;
  EXPECT_EQ(gpzef::getRasterFieldStorage(fieldOf(host::kFieldInteger).get(), plain.ok, plain.code, plain.text), 0);
  plain.expect(false, 2002, u"Cannot get raster field info (get_RasterDef)");
}
