#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "dataconn/description_results.h"
#include "sources/Wot/WotSpatialReferenceBlob.h"
#include "sources/Wot/tests/wot_fixture.h"

using gpzef::IResultRasterDescription;
using gpzef::RefPtr;
using wot_test::expectOutcome;
using wot_test::kPointerComError;
using wot_test::WotTest;

class RasterDescriptionTest : public WotTest {
 protected:
  // A feature class whose second field is its raster field.
  void addScans(const char16_t* name, const host::RasterInfo& raster) {
    host::DatasetInfo scans;
    scans.name = name;
    scans.type = host::kFeatureClassType;
    scans.geometryType = host::kGeometryPolygon;
    scans.spatialReference = host::SpatialReferenceInfo::geographic(0.001, std::nullopt);
    host::FieldInfo oid, footprint, scan, label;
    oid.name = u"OBJECTID";
    oid.type = host::kFieldOID;
    footprint.name = u"FOOTPRINT";
    footprint.type = host::kFieldGeometry;
    scan.name = u"SCAN";
    scan.type = host::kFieldRaster;
    scan.raster = raster;
    label.name = u"LABEL";
    label.type = host::kFieldString;
    scans.fields = {oid, footprint, scan, label};
    addDataset(scans);
  }

  RefPtr<IResultRasterDescription> describe(const char16_t* table) {
    return run<IResultRasterDescription>("QUERY_DESCRIBE_RASTER", table);
  }

  static host::SpatialReferenceInfo reference() { return host::SpatialReferenceInfo::geographic(0.0005, 0.0007); }
};

TEST_F(RasterDescriptionTest, AManagedRasterFieldGivesKind1AndItsSpatialReferenceBlob) {
  addScans(u"scans", host::RasterInfo{true, u"aerial 2019", reference()});
  RefPtr<IResultRasterDescription> description = describe(u"scans");
  expectOutcome(*description, 0, u"");
  EXPECT_EQ(description->getRasterKind(), 1);
  const gpzef::RasterFieldInfo* info = description->getRasterFieldInfo();
  EXPECT_EQ(info->flags, 1u);
  EXPECT_EQ(info->description, u"aerial 2019");

  const host::SpatialReferenceInfo expected = reference();
  wot_connection::SpatialReferenceBlob blob =
      wot_connection::readSpatialReferenceBlob(info->spatialReference.data(), info->spatialReference.size());
  std::u16string text(expected.text.size() + 1, u'\0');
  ASSERT_EQ(blob.text.size(), text.size() * 2);
  std::memcpy(text.data(), blob.text.data(), blob.text.size());
  EXPECT_EQ(text, expected.text + u'\0');
  EXPECT_EQ(blob.flags, 7) << "XY, M and Z";
  EXPECT_EQ(blob.xy[0], expected.falseX);
  EXPECT_EQ(blob.xy[1], expected.falseY);
  EXPECT_EQ(blob.xy[2], expected.xyScale);
  EXPECT_EQ(blob.m[1], expected.mScale);
  EXPECT_EQ(blob.z[1], expected.zScale);
  EXPECT_EQ(blob.xyTolerance, 0.0007);
  EXPECT_EQ(blob.zTolerance, 0.001) << "the host's value";
}

TEST_F(RasterDescriptionTest, AnUnmanagedRasterFieldGivesKind2WithoutTheFlag) {
  addScans(u"scans", host::RasterInfo{false, u"", reference()});
  RefPtr<IResultRasterDescription> description = describe(u"scans");
  expectOutcome(*description, 0, u"");
  EXPECT_EQ(description->getRasterKind(), 2);
  EXPECT_EQ(description->getRasterFieldInfo()->flags, 0u);
}

TEST_F(RasterDescriptionTest, EachFailureOfTheDescriptionHasItsCodeAndText) {
  addScans(u"scans", host::RasterInfo{true, u"aerial", reference()});
  addScans(u"blank", host::RasterInfo{true, u"aerial", std::nullopt});
  expectFaults(
      "QUERY_DESCRIBE_RASTER",
      {
          {"no raster field", u"counties", [] {}, 7, u"Cannot find raster field"},
          {"no IField2", u"scans", [] { host::script().removeInterface("IField2"); }, 7,
           u"Cannot get raster field info (IField2 interface)"},
          {"no raster definition", u"scans", [] { host::script().fail("IField2.get_RasterDef", E_FAIL); }, 2002,
           u"Cannot get raster field info (get_RasterDef)"},
          {"no managed flag", u"scans", [] { host::script().fail("IHostRasterDef.get_IsManaged", E_FAIL); }, 2002,
           u"Cannot get raster field info (get_IsManaged)"},
          {"no description", u"scans", [] { host::script().fail("IHostRasterDef.get_Description", E_FAIL); }, 2002,
           u"Cannot get raster field description"},
          {"no spatial reference", u"scans", [] { host::script().fail("IHostRasterDef.get_SpatialReference", E_FAIL); },
           2002, u"Cannot get raster field spatial reference"},
          {"a raster without spatial reference", u"blank", [] {}, 2002, u"Cannot get raster field spatial reference"},
          {"no tolerances to write", u"scans", [] { host::script().removeInterface("IHostSRTolerance"); }, 2002,
           kPointerComError},
      });
}

TEST_F(RasterDescriptionTest, ASpatialReferenceTextTooLongForTheBlobFailsTheDescription) {
  // The text length is 16 bits: 65534 bytes (the terminator included) are
  // the most a text of whole characters can have.
  host::SpatialReferenceInfo longest = reference();
  longest.text.assign(32766, u'x');
  addScans(u"longest", host::RasterInfo{true, u"", longest});
  RefPtr<IResultRasterDescription> fits = describe(u"longest");
  expectOutcome(*fits, 0, u"");
  EXPECT_EQ(fits->getRasterFieldInfo()->spatialReference.size(), 2u + 65534 + 1 + 24 + 16 + 16 + 24);

  host::SpatialReferenceInfo tooLong = reference();
  tooLong.text.assign(32767, u'x');
  addScans(u"toolong", host::RasterInfo{true, u"", tooLong});
  RefPtr<IResultRasterDescription> refused = describe(u"toolong");
  expectOutcome(*refused, 2000,
                u"Spatial reference text of 65536 bytes does not fit the raster field's spatial reference (at "
                u"most 65535 bytes)\nFile: sources\\Wot\\WotSpatialReferenceBlob");
  EXPECT_TRUE(refused->getRasterFieldInfo()->spatialReference.isEmpty());
}
