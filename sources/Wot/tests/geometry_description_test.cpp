#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>

#include "core/bbox.h"
#include "dataconn/description_results.h"
#include "platform/win/codepage.h"
#include "sources/Wot/WotResultGeometryDescription.h"
#include "sources/Wot/tests/wot_fixture.h"

using gpzef::IResultGeometryDescription;
using gpzef::RefPtr;
using wot_test::expectOutcome;
using wot_test::kUnspecifiedComError;
using wot_test::WotTest;

namespace {

decore::bbox_t normalBox(double xmin, double xmax, double ymin, double ymax) {
  decore::bbox_t box;
  box.state = decore::bbox_t::kNormal;
  box.xmin = xmin;
  box.xmax = xmax;
  box.ymin = ymin;
  box.ymax = ymax;
  return box;
}

void expectSameBox(const decore::bbox_t& actual, const decore::bbox_t& expected) {
  EXPECT_EQ(actual.state, expected.state);
  EXPECT_EQ(actual.xmin, expected.xmin);
  EXPECT_EQ(actual.xmax, expected.xmax);
  EXPECT_EQ(actual.ymin, expected.ymin);
  EXPECT_EQ(actual.ymax, expected.ymax);
  if (expected.state & decore::bbox_t::kHasZ) {
    EXPECT_EQ(actual.zmin, expected.zmin);
    EXPECT_EQ(actual.zmax, expected.zmax);
  }
}

}  // namespace

class GeometryDescriptionTest : public WotTest {
 protected:
  RefPtr<IResultGeometryDescription> describe(const char16_t* table) {
    return run<IResultGeometryDescription>("QUERY_DESCRIBE_GEOMETRY", table);
  }

  // A point class of its own spatial reference.
  void addPoints(const char16_t* name, const host::SpatialReferenceInfo& reference) {
    host::DatasetInfo points;
    points.name = name;
    points.type = host::kFeatureClassType;
    points.geometryType = host::kGeometryPoint;
    points.spatialReference = reference;
    host::FieldInfo oid, shape;
    oid.name = u"OBJECTID";
    oid.type = host::kFieldOID;
    shape.name = u"SHAPE";
    shape.type = host::kFieldGeometry;
    points.fields = {oid, shape};
    addDataset(points);
  }
};

TEST_F(GeometryDescriptionTest, EachFeatureClassIsDescribedFromItsImport) {
  struct Case {
    const char16_t* name;
    int shapeType;
    double resolution;
    double tolerance;
  } cases[] = {
      // Without a valid host tolerance it is twice the resolution.
      {u"counties", 5, 0.001, 0.002},
      {u"cities", 1, 1e-6, 2.5e-6},
      {u"borders", 3, 1e-9, 2e-9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(win::fromUtf16(c.name));
    host::DatasetInfo imported = dataset(c.name);
    RefPtr<IResultGeometryDescription> description = describe(c.name);
    expectOutcome(*description, 0, u"");
    EXPECT_EQ(std::u16string(description->getShapeFieldName()), u"SHAPE");
    EXPECT_EQ(description->getShapeType(), c.shapeType);
    const host::Extent& extent = *imported.extent;
    expectSameBox(description->getExtent(), normalBox(extent.xmin, extent.xmax, extent.ymin, extent.ymax));
    const host::SpatialReferenceInfo& reference = *imported.spatialReference;
    expectSameBox(description->getDomain(), normalBox(reference.xmin, reference.xmax, reference.ymin, reference.ymax));

    double xy = 0, z = 0, m = 0;
    ASSERT_TRUE(description->getTolerances(xy, z, m));
    EXPECT_DOUBLE_EQ(xy, c.tolerance);
    description->getResolutions(xy, z, m);
    EXPECT_DOUBLE_EQ(xy, c.resolution);
    EXPECT_EQ(z, -13.0) << "no Z in the shapes";
    EXPECT_EQ(m, -13.0);

    const std::vector<double>& grids = imported.fields[imported.shapeField()].gridSizes;
    ASSERT_EQ(description->getGridCount(), grids.size());
    for (unsigned i = 0; i < grids.size(); ++i) EXPECT_EQ(description->getGridSize(i), grids[i]);
    try {
      description->getGridSize(description->getGridCount());
      ADD_FAILURE() << "no exception";
    } catch (const std::out_of_range& error) {
      EXPECT_STREQ(error.what(), "invalid vector<T> subscript");
    }
  }
}

TEST_F(GeometryDescriptionTest, AZFeatureClassHasTheHostUpdateItsExtentFirst) {
  importLines(u"peaks", R"({"type":"Feature","properties":{},"geometry":{"type":"Point","coordinates":[1,2,300]}})"
                        "\n"
                        R"({"type":"Feature","properties":{},"geometry":{"type":"Point","coordinates":[3,4,500]}})");
  host::script().startLog();
  RefPtr<IResultGeometryDescription> description = describe(u"peaks");
  expectOutcome(*description, 0, u"");
  EXPECT_EQ(description->getShapeType(), 9) << "a point with Z";
  std::vector<std::string> log = host::script().log();
  auto at = [&](const std::string& call) { return std::find(log.begin(), log.end(), call) - log.begin(); };
  EXPECT_LT(at("IHostLoadMode.SetMode(2)"), at("IHostExtentUpdate.UpdateExtent()"));
  EXPECT_LT(at("IHostExtentUpdate.UpdateExtent()"), at("IHostLoadMode.SetMode(1)"));
  EXPECT_LT(at("IHostLoadMode.SetMode(1)"), at("IGeoDataset.get_Extent()"));

  decore::bbox_t extent = description->getExtent();
  EXPECT_EQ(extent.state, decore::bbox_t::kNormal | decore::bbox_t::kHasZ);
  EXPECT_EQ(extent.zmin, 300);
  EXPECT_EQ(extent.zmax, 500);
  EXPECT_EQ(description->getDomain().state, decore::bbox_t::kNormal | decore::bbox_t::kHasZ);
  double xy, z, m;
  description->getResolutions(xy, z, m);
  EXPECT_DOUBLE_EQ(z, 0.0001);
  EXPECT_EQ(m, -13.0);
}

TEST_F(GeometryDescriptionTest, APointClassNeverTouchesTheExtentOrTheZAndMGrids) {
  host::script().startLog();
  expectOutcome(*describe(u"cities"), 0, u"");
  for (const std::string& call : host::script().log()) {
    EXPECT_EQ(call.find("SetMode"), std::string::npos) << call;
    EXPECT_EQ(call.find("UpdateExtent"), std::string::npos) << call;
    EXPECT_EQ(call.find("IHostSpatialReference.GetZ"), std::string::npos) << call;
    EXPECT_EQ(call.find("IHostSpatialReference.GetM"), std::string::npos) << call;
    EXPECT_EQ(call.find("ZResolutionInfo"), std::string::npos) << call;
    EXPECT_EQ(call.find("MResolutionInfo"), std::string::npos) << call;
  }
}

TEST_F(GeometryDescriptionTest, AFeatureClassWithoutToleranceInformationIsStillDescribed) {
  host::script().removeInterface("IHostSRTolerance");
  RefPtr<IResultGeometryDescription> description = describe(u"counties");
  expectOutcome(*description, 0, u"");
  double xy = 7, z = 7, m = 7;
  EXPECT_FALSE(description->getTolerances(xy, z, m));
  EXPECT_EQ(xy, 7) << "left untouched";
  description->getResolutions(xy, z, m);
  EXPECT_DOUBLE_EQ(xy, 0.001);
}

TEST_F(GeometryDescriptionTest, EachFailureOfTheDescriptionHasItsCodeAndText) {
  host::SpatialReferenceInfo flat = host::SpatialReferenceInfo::geographic(0.001, std::nullopt);
  flat.xyScale = 0;
  addPoints(u"flat", flat);
  host::SpatialReferenceInfo vague = host::SpatialReferenceInfo::geographic(0.001, std::nullopt);
  vague.hasXY = false;
  addPoints(u"vague", vague);
  expectFaults(
      "QUERY_DESCRIBE_GEOMETRY",
      {
          {"no spatial reference", u"counties", [] { host::script().returnNull("IGeoDataset.get_SpatialReference"); },
           7, u"Feature class has no spatial reference"},
          {"not a geographic dataset", u"counties", [] { host::script().removeInterface("IGeoDataset"); }, 7,
           u"This is not a feature class"},
          {"not a feature class", u"counties", [] { host::script().removeInterface("IHostFeatureClass"); }, 7,
           u"This is not a feature class"},
          {"a grid of scale 0", u"flat", [] {}, 8, u"Feature class has an incorrect XY resolution"},
          {"no XY resolution", u"vague", [] {}, 8, u"Feature class has no XY resolution info"},
          {"a failing host call", u"counties", [] { host::script().fail("IHostGeometryDef.get_GridCount", E_FAIL); },
           2002, kUnspecifiedComError},
          {"a precision flag that cannot be read", u"counties",
           [] { host::script().fail("IHostSpatialReference.get_HasXYResolutionInfo", E_FAIL, 1); }, 2000,
           u"Unspecified error;  (code 80004005)\n\nFile: sources\\GpZefDataConnUtils"},
      });
}

TEST_F(GeometryDescriptionTest, TheFillRecordsItsFailureWithoutCompleting) {
  RefPtr<wot_connection::CWotResultGeometryDescription> description(
      new wot_connection::CWotResultGeometryDescription(*connection), gpzef::adoptRef);
  host::script().fail("IHostFeatureClass.get_ShapeFieldName", E_FAIL);
  description->fill(u"counties");
  EXPECT_FALSE(description->isCompleted());
  EXPECT_FALSE(description->isSucceeded());
  EXPECT_EQ(description->getErrorCode(), 2002);
  EXPECT_EQ(std::u16string(description->getErrorText()), kUnspecifiedComError);
}
