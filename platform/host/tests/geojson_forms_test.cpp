// GeoJSON as users have it (collections, byte-order marks, text sequences,
// ids, empty geometries), dataset names as the host compares them, and the
// fidelity of a file database: coordinates on the grid, M values, spatial
// references and declared field types.
#include <cmath>
#include <fstream>

#include "core/shp.h"

#include "platform/host/catalog_interfaces.h"
#include "platform/host/geojson_export.h"
#include "platform/host/geojson_schema_file.h"
#include "platform/host/tests/korvane_fixture.h"

namespace host_test {
namespace {

const std::string kLines =
    R"({"type":"Feature","properties":{"name":"Aldea"},"geometry":{"type":"Point","coordinates":[1.5,2.25]}})"
    "\n"
    R"({"type":"Feature","properties":{"name":"Brugge"},"geometry":{"type":"Point","coordinates":[3,4]}})"
    "\n";

class FormsTest : public KorvaneTest {
 protected:
  std::string exported(const std::string& name) {
    std::filesystem::path out = scratch / (name + ".out");
    host::exportGeoJson(korvane, win::toUtf16(name), out);
    std::ifstream in(out);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string roundTrip(const std::string& name, const std::string& text, host::ImportOptions options = {}) {
    importLines(name, text, options);
    return exported(name);
  }
  std::string importError(const std::string& text, host::ImportOptions options = {}) {
    std::filesystem::path file = writeInput("in.geojson", text);
    options.name = u"refused";
    std::string error = errorOf([&] { host::importGeoJson(*korvane, file, options); });
    EXPECT_FALSE(korvane->findDataset(u"refused"));
    return error.rfind(file.string(), 0) == 0 ? error.substr(file.string().size()) : error;
  }
};

TEST_F(FormsTest, CollectionsMarksAndSequencesReadAsLines) {
  const std::string forms[] = {
      R"({"type":"FeatureCollection","features":[)"
      R"({"type":"Feature","properties":{"name":"Aldea"},"geometry":{"type":"Point","coordinates":[1.5,2.25]}},)"
      R"({"type":"Feature","properties":{"name":"Brugge"},"geometry":{"type":"Point","coordinates":[3,4]}}]})",
      "{\n  \"features\": [\n    {\"type\": \"Feature\", \"properties\": {\"name\": \"Aldea\"},\n"
      "     \"geometry\": {\"type\": \"Point\", \"coordinates\": [1.5, 2.25]}},\n"
      "    {\"type\": \"Feature\", \"properties\": {\"name\": \"Brugge\"},\n"
      "     \"geometry\": {\"type\": \"Point\", \"coordinates\": [3, 4]}}\n  ],\n"
      "  \"type\": \"FeatureCollection\", \"bbox\": [1.5, 2.25, 3, 4]\n}\n",
      "\xEF\xBB\xBF" + kLines,
      "\x1E" + kLines.substr(0, kLines.find('\n') + 1) + "\x1E" + kLines.substr(kLines.find('\n') + 1),
  };
  int n = 0;
  for (const std::string& form : forms) {
    std::string name = "form" + std::to_string(n++);
    EXPECT_EQ(roundTrip(name, form), kLines) << name;
  }
  EXPECT_EQ(importError("{\n \"type\": \"FeatureCollection\",\n \"features\": [\n {\"type\": \"Feature\", "
                        "\"properties\": null, \"geometry\": {\"type\": \"Line\", \"coordinates\": []}}]}"),
            ":4: unknown geometry type \"Line\"");
  EXPECT_EQ(importError("{\"type\":\"FeatureCollection\",\"features\":[{\"type\":\"Feature\"}"),
            ":1: not a GeoJSON FeatureCollection: the input ends inside the collection");
  EXPECT_EQ(importError("{\n\"type\": \"Topology\", \"features\": []}"),
            ":2: not a GeoJSON FeatureCollection: its \"type\" is not \"FeatureCollection\"");
}

TEST_F(FormsTest, FeaturesAreReadWithOneRuleForEachMember) {
  const std::string ids =
      R"({"type":"Feature","id":"a-1","properties":{"id":7},"geometry":null})"
      "\n"
      R"({"type":"Feature","id":"b-2","properties":{},"geometry":null})"
      "\n";
  EXPECT_EQ(roundTrip("ids", ids), ids);
  host::DatasetInfo dataset = *korvane->findDataset(u"ids");
  EXPECT_EQ(dataset.fields[1].name, u"id_1");
  EXPECT_EQ(dataset.fields[1].form, host::ValueForm::FeatureId);

  const std::string empties =
      R"({"type":"Feature","properties":{},"geometry":{"type":"Polygon","coordinates":[]}})"
      "\n"
      R"({"type":"Feature","properties":{},"geometry":{"type":"Polygon","coordinates":[[[0,0],[1,0],[1,1],[0,0]]]}})"
      "\n";
  EXPECT_EQ(roundTrip("empties", empties), empties);
  EXPECT_EQ(roundTrip("line", R"({"type":"Feature","properties":{},"geometry":{"type":"LineString","coordinates":[]}})"
                              "\n"),
            R"({"type":"Feature","properties":{},"geometry":{"type":"LineString","coordinates":[]}})"
            "\n");

  struct Case {
    std::string text;
    std::string error;
  };
  const Case cases[] = {
      {R"({"type":"Feature","properties":{},"geometry":{"type":"GeometryCollection","geometries":[]}})",
       ":1: a GeometryCollection is not served: a feature class holds geometries of one kind, so give each of its "
       "geometries a feature of its own"},
      {R"({"type":"Feature","properties":{},"properties":{"a":1},"geometry":null})",
       ":1: not a GeoJSON feature: it has two \"properties\" members"},
      {R"({"type":"Feature","geometry":null,"properties":{},"geometry":{"type":"Point","coordinates":[1,2]}})",
       ":1: not a GeoJSON feature: it has two \"geometry\" members"},
      {R"({"type":"Feature","id":true,"properties":{},"geometry":null})",
       ":1: not a GeoJSON feature: its \"id\" is neither a text nor a number"},
  };
  for (const Case& c : cases) EXPECT_EQ(importError(c.text + "\n"), c.error) << c.text;
}

TEST_F(FormsTest, DatasetNamesAreComparedWithoutCase) {
  importLines("dup", kLines);
  EXPECT_EQ(errorOf([&] { importLines("DUP", kLines); }),
            folder().string() + ": a dataset named \"DUP\" already exists");
  EXPECT_EQ(korvane->findDataset(u"Dup")->name, u"dup");
  EXPECT_EQ(errorOf([&] { importLines("   ", kLines); }), "invalid dataset name \"   \": it holds only blanks");
}

TEST_F(FormsTest, CoordinatesLieOnTheGridAndComeBackAsWritten) {
  host::ImportOptions coarse;
  coarse.resolution = 0.01;
  EXPECT_EQ(roundTrip("coarse", R"({"type":"Feature","properties":{},"geometry":{"type":"Point","coordinates":[1.234,-73.98670001]}})"
                                "\n",
                      coarse),
            R"({"type":"Feature","properties":{},"geometry":{"type":"Point","coordinates":[1.23,-73.99]}})"
            "\n");
  const std::string fine =
      R"({"type":"Feature","properties":{},"geometry":{"type":"LineString","coordinates":[[-73.9867,40.7306,12.5,0.25],[0.1,0.2,3,7]]}})"
      "\n";
  EXPECT_EQ(roundTrip("fine", fine), fine);
  host::DatasetInfo dataset = *korvane->findDataset(u"fine");
  EXPECT_TRUE(dataset.fields[1].hasZ);
  EXPECT_TRUE(dataset.fields[1].hasM);
  EXPECT_EQ(dataset.spatialReference->zTolerance, 0.001);
  EXPECT_EQ(dataset.spatialReference->mTolerance, 0.001);
  // The stored x is the false origin plus whole steps.
  host::Statement stored(korvane->db(), "SELECT f1 FROM " + host::Korvane::rowsTable(dataset.id));
  ASSERT_TRUE(stored.step());
  decore::shp_t shape;
  shape.assignBytes(stored.blob(0), static_cast<std::uint32_t>(stored.bytes(0)));
  EXPECT_EQ(shape.x(0), -400 + std::nearbyint((-73.9867 + 400) * 1e9) / 1e9);
}

TEST_F(FormsTest, SpatialReferencesComeThroughProj) {
  host::ImportOptions mercator;
  mercator.spatialReference = "EPSG:3857";
  const std::string metres =
      R"({"type":"Feature","properties":{},"geometry":{"type":"Point","coordinates":[445000.125,6000000.5]}})"
      "\n";
  EXPECT_EQ(roundTrip("mercator", metres, mercator), metres);
  host::SpatialReferenceInfo reference = *korvane->findDataset(u"mercator")->spatialReference;
  EXPECT_NE(reference.text.find(u"PROJCS[\"WGS 84 / Pseudo-Mercator\""), std::u16string::npos);
  EXPECT_EQ(reference.xyScale, 10000);
  EXPECT_EQ(reference.falseX, 445000 - 1);  // below the data by its larger side, at least one unit
  EXPECT_EQ(reference.falseY, 6000000 - 1);
  EXPECT_EQ(reference.xmax, reference.falseX + 9007199254740990.0 / 10000);

  writeInput("lambert.prj", "PROJCS[\"RGF93 / Lambert-93\",GEOGCS[\"RGF93\",DATUM[\"Reseau_Geodesique_Francais_1993\","
                            "SPHEROID[\"GRS 1980\",6378137,298.257222101]],PRIMEM[\"Greenwich\",0],UNIT[\"degree\","
                            "0.0174532925199433]],PROJECTION[\"Lambert_Conformal_Conic_2SP\"],PARAMETER["
                            "\"standard_parallel_1\",49],PARAMETER[\"standard_parallel_2\",44],PARAMETER["
                            "\"latitude_of_origin\",46.5],PARAMETER[\"central_meridian\",3],PARAMETER["
                            "\"false_easting\",700000],PARAMETER[\"false_northing\",6600000],UNIT[\"metre\",1]]\n");
  host::ImportOptions lambert;
  lambert.spatialReference = (scratch / "lambert.prj").string();
  importLines("lambert", metres, lambert);
  EXPECT_EQ(korvane->findDataset(u"lambert")->spatialReference->text.rfind(u"PROJCS[\"RGF93 / Lambert-93\"", 0), 0u);

  host::ImportOptions unknown;
  unknown.spatialReference = "999999";
  EXPECT_EQ(importError(metres, unknown), "--srs 999999: no coordinate system has the EPSG code 999999");
  unknown.spatialReference = (scratch / "in.geojson").string();
  EXPECT_NE(importError(metres, unknown).find("the file holds no WKT text of a coordinate system"), std::string::npos);
}

TEST_F(FormsTest, DeclaredFieldsTakeEveryHostType) {
  writeInput("schema.json", R"({"weight":"Single","tag":"GUID","global":"GlobalID","photo":"Blob","seen":"Date",)"
                            R"("name":{"type":"String","length":12},"count":"SmallInteger"})");
  host::ImportOptions options;
  options.declarations = host::readSchemaFile(scratch / "schema.json");
  std::vector<std::string> warnings;
  options.warn = [&](const std::string& text) { warnings.push_back(text); };
  const std::string row =
      R"({"type":"Feature","properties":{"weight":0.1,"tag":"{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}",)"
      R"("global":"{11111111-2222-3333-4444-555555555555}","photo":"AAECAwQ=","seen":"2024-05-01","name":"Aldea",)"
      R"("count":-7},"geometry":null})"
      "\n";
  EXPECT_EQ(roundTrip("declared", row, options), row);
  const LONG types[] = {host::kFieldSingle, host::kFieldGUID, host::kFieldGlobalID, host::kFieldBlob,
                        host::kFieldDate, host::kFieldString, host::kFieldSmallInteger};
  host::DatasetInfo dataset = *korvane->findDataset(u"declared");
  for (std::size_t i = 0; i < std::size(types); ++i) EXPECT_EQ(dataset.fields[1 + i].type, types[i]) << i;
  EXPECT_EQ(dataset.fields[6].length, 12);
  EXPECT_TRUE(warnings.empty());

  struct Case {
    std::string properties;
    std::string error;
  };
  const Case cases[] = {
      {R"({"count":40000})", ":1: property \"count\": the value 40000 does not fit the declared SmallInteger (-32768 to 32767)"},
      {R"({"name":"far too long a name"})", ":1: property \"name\": the value is 19 characters long; the declared String holds 12"},
      {R"({"tag":"not a guid"})", ":1: property \"tag\": \"not a guid\" is not a GUID for the declared GUID"},
      {R"({"photo":"A"})", ":1: property \"photo\": the value is not base64 text for the declared Blob"},
      {R"({"seen":"May 1st"})", ":1: property \"seen\": \"May 1st\" is not an ISO date (2024-05-01, 2024-05-01T10:20:30Z)"},
      {R"({"weight":"heavy"})", ":1: property \"weight\": the value heavy is not a number for the declared Single"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(importError(R"({"type":"Feature","properties":)" + c.properties + R"(,"geometry":null})" "\n", options),
              c.error);
  }
  importLines("rounded", R"({"type":"Feature","properties":{"weight":16777217},"geometry":null})" "\n", options);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].substr(warnings[0].find(": property")),
            ": property \"weight\": values are rounded to the declared Single (the first on line 1)");

  writeInput("bad.json", R"({"x":"Decimal"})");
  EXPECT_EQ(errorOf([&] { host::readSchemaFile(scratch / "bad.json"); }),
            (scratch / "bad.json").string() +
                ": property \"x\": unknown field type \"Decimal\"; the types are SmallInteger, Integer, Single, "
                "Double, String, Date, Blob, GUID and GlobalID");
}

}  // namespace
}  // namespace host_test
