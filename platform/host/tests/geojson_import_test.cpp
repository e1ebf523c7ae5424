// Import of GeoJSON lines: bad input refused with its file and line and
// nothing written; fields inferred from the values; geometries as shape
// records; export giving back what came in.
#include <fstream>
#include <sstream>

#include "platform/host/catalog_interfaces.h"
#include "platform/host/geojson_export.h"
#include "platform/host/tests/korvane_fixture.h"

namespace host_test {
namespace {

std::string feature(const std::string& properties, const std::string& geometry) {
  return "{\"type\":\"Feature\",\"properties\":" + properties + ",\"geometry\":" + geometry + "}\n";
}

std::string point(double x, double y) {
  std::ostringstream text;
  text << "{\"type\":\"Point\",\"coordinates\":[" << x << "," << y << "]}";
  return text.str();
}

class ImportTest : public KorvaneTest {
 protected:
  // Imports the lines and exports the dataset again.
  std::string roundTrip(const std::string& lines) {
    importLines("data", lines);
    std::filesystem::path out = scratch / "out.geojsonl";
    host::exportGeoJson(korvane, u"data", out);
    std::ifstream in(out);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(ImportTest, BadInputIsRefusedWithItsPlaceAndNothingIsWritten) {
  const std::string good = feature("{\"a\":1}", point(1, 2));
  struct Case {
    const char* what;
    std::string lines;
    std::string text;  // after "in.geojsonl:"
  };
  const Case cases[] = {
      {"malformed JSON", good + "{\"type\":\"Feature\",\n", "2: malformed JSON"},
      {"not an object", "[1,2]\n", "1: not a GeoJSON feature: the text is not a JSON object"},
      {"not a feature", "{\"type\":\"Point\"}\n", "1: not a GeoJSON feature: its \"type\" is not \"Feature\""},
      {"unknown geometry type", good + feature("{}", "{\"type\":\"Circle\",\"coordinates\":[1,2]}"),
       "2: unknown geometry type \"Circle\""},
      {"coordinate not a number", feature("{}", "{\"type\":\"Point\",\"coordinates\":[1,\"2\"]}"),
       "1: bad coordinates: a coordinate is not a number"},
      {"five values", feature("{}", "{\"type\":\"Point\",\"coordinates\":[1,2,3,4,5]}"),
       "1: bad coordinates: a position has 5 values; 2 to 4 are expected"},
      {"short line", feature("{}", "{\"type\":\"LineString\",\"coordinates\":[[1,2]]}"),
       "1: bad coordinates: a line has 1 positions; at least 2 are needed"},
      {"unclosed ring", feature("{}", "{\"type\":\"Polygon\",\"coordinates\":[[[0,0],[1,0],[1,1],[0,1]]]}"),
       "1: bad coordinates: a ring is not closed"},
      {"short ring", feature("{}", "{\"type\":\"Polygon\",\"coordinates\":[[[0,0],[1,0],[0,0]]]}"),
       "1: bad coordinates: a ring has 3 positions; at least 4 are needed"},
      {"kinds that do not mix", good + "\n" + feature("{}", "{\"type\":\"LineString\",\"coordinates\":[[0,0],[1,1]]}"),
       "3: a LineString geometry does not fit a feature class of points"},
      {"outside the domain", feature("{}", point(-500, 0)), "1: the position (-500, 0) lies outside the domain"},
      {"a name twice", feature("{\"a\":1,\"a\":2}", "null"), "1: property \"a\": the name appears twice"},
      {"an empty name", feature("{\"\":1}", "null"), "1: a property has an empty name"},
      {"an array value", feature("{\"a\":[1]}", "null"), "1: property \"a\": arrays and objects are not served"},
      {"no features", "", " the file holds no features"},
      {"blank lines only", "\n  \n\r\n", " the file holds no features"},
  };
  for (const Case& c : cases) {
    std::filesystem::path file = writeInput("in.geojsonl", c.lines);
    host::ImportOptions options;
    options.name = u"data";
    std::string error = errorOf([&] { host::importGeoJson(*korvane, file, options); });
    EXPECT_EQ(error.rfind(file.string() + ":" + c.text, 0), 0u) << c.what << ": " << error;
    EXPECT_TRUE(korvane->datasets().empty()) << c.what;
  }
  EXPECT_EQ(tableCount(), 9);  // the catalog's tables only
}

TEST_F(ImportTest, PropertyTypesAreInferredOverTheWholeFile) {
  std::string lines = feature(R"({"flag":true,"count":1,"wide":1,"mixed":1,"label":"x","day":"2024-05-01",)"
                              R"("stamp":"2024-05-01T10:20:30.250Z","empty":null,"loose":"2024-05-01"})",
                              "null") +
                      feature(R"({"flag":false,"count":-2147483648,"wide":4294967296,"mixed":2.5,"label":"yy",)"
                              R"("stamp":"2024-05-02T00:00:00Z","loose":7})",
                              "null");
  importLines("kinds", lines);
  host::DatasetInfo dataset = *korvane->findDataset(u"kinds");
  EXPECT_EQ(dataset.type, host::kTableType);
  struct Expected {
    const char16_t* name;
    LONG type;
    host::ValueForm form;
    LONG length;
  };
  const Expected expected[] = {
      {u"OBJECTID", host::kFieldOID, host::ValueForm::Plain, 0},
      {u"flag", host::kFieldSmallInteger, host::ValueForm::Boolean, 0},
      {u"count", host::kFieldInteger, host::ValueForm::Plain, 0},
      {u"wide", host::kFieldDouble, host::ValueForm::Plain, 0},
      {u"mixed", host::kFieldDouble, host::ValueForm::Plain, 0},
      {u"label", host::kFieldString, host::ValueForm::Plain, 2},
      {u"day", host::kFieldDate, host::ValueForm::Date, 0},
      {u"stamp", host::kFieldDate, host::ValueForm::DateTimeUtc, 0},
      {u"empty", host::kFieldString, host::ValueForm::Plain, 1},
      {u"loose", host::kFieldString, host::ValueForm::Plain, 10},
  };
  ASSERT_EQ(dataset.fields.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(dataset.fields[i].name, expected[i].name);
    EXPECT_EQ(dataset.fields[i].type, expected[i].type) << i;
    EXPECT_EQ(dataset.fields[i].form, expected[i].form) << i;
    EXPECT_EQ(dataset.fields[i].length, expected[i].length) << i;
  }
}

TEST_F(ImportTest, ValuesComeBackAsTheyCameIn) {
  std::string lines =
      feature(R"({"flag":true,"count":7,"wide":4294967296,"label":"a \"quoted\"\nline","day":"2024-02-29",)"
              R"("stamp":"2024-05-01T10:20:30.250Z"})",
              "null") +
      feature(R"({"flag":false,"count":-3,"wide":0.5,"label":"Grüße","day":"1899-12-29","stamp":"1970-01-01T00:00:00Z"})",
              "null") +
      feature(R"({"count":null})", "null");
  EXPECT_EQ(roundTrip(lines),
            feature(R"({"flag":true,"count":7,"wide":4294967296,"label":"a \"quoted\"\nline","day":"2024-02-29",)"
                    R"("stamp":"2024-05-01T10:20:30.250Z"})",
                    "null") +
                feature(R"({"flag":false,"count":-3,"wide":0.5,"label":"Grüße","day":"1899-12-29",)"
                        R"("stamp":"1970-01-01T00:00:00Z"})",
                        "null") +
                feature("{}", "null"));
}

TEST_F(ImportTest, PropertyNamesAreKeptExactly) {
  importLines("names", feature(R"({"a b":1,"$x":2,"Größe":3,"OBJECTID":4,"SHAPE":5,"OBJECTID_1":6})", point(1, 2)));
  host::DatasetInfo dataset = *korvane->findDataset(u"names");
  std::vector<std::u16string> names;
  for (const host::FieldInfo& field : dataset.fields) names.push_back(field.name);
  EXPECT_EQ(names, (std::vector<std::u16string>{u"OBJECTID_2", u"SHAPE_1", u"a b", u"$x", u"Größe", u"OBJECTID",
                                                u"SHAPE", u"OBJECTID_1"}));
  EXPECT_EQ(dataset.fields[0].type, host::kFieldOID);
  EXPECT_EQ(dataset.fields[1].type, host::kFieldGeometry);
}

TEST_F(ImportTest, GeometriesComeBackWithTheirParts) {
  const std::string geometries[] = {
      R"({"type":"Point","coordinates":[1.5,-2.25]})",
      R"({"type":"LineString","coordinates":[[0,0],[1,1],[2,0]]})",
      R"({"type":"MultiLineString","coordinates":[[[0,0],[1,1]],[[5,5],[6,6],[7,5]]]})",
      // GeoJSON's orientation: outer rings counter-clockwise, holes clockwise.
      R"({"type":"Polygon","coordinates":[[[0,0],[10,0],[10,10],[0,10],[0,0]],[[2,2],[2,4],[4,4],[4,2],[2,2]]]})",
      R"({"type":"MultiPolygon","coordinates":[[[[0,0],[1,0],[1,1],[0,0]]],[[[5,5],[6,5],[6,6],[5,5]]]]})",
      R"({"type":"MultiPoint","coordinates":[[1,2],[3,4]]})",
  };
  for (const std::string& geometry : geometries) {
    std::string lines = feature("{}", geometry) + feature("{}", "null");
    EXPECT_EQ(roundTrip(lines), lines) << geometry;
    korvane.reset();
    std::filesystem::remove_all(folder());
    korvane = host::Korvane::create(folder());
  }
}

TEST_F(ImportTest, PointsAndMultipointsMakeOneClassOfMultipoints) {
  std::string lines = feature("{}", point(1, 2)) + feature("{}", R"({"type":"MultiPoint","coordinates":[[3,4],[5,6]]})");
  EXPECT_EQ(roundTrip(lines), feature("{}", R"({"type":"MultiPoint","coordinates":[[1,2]]})") +
                                  feature("{}", R"({"type":"MultiPoint","coordinates":[[3,4],[5,6]]})"));
  EXPECT_EQ(korvane->findDataset(u"data")->geometryType, host::kGeometryMultipoint);
}

TEST_F(ImportTest, ThreeValuesMakeZAndTwoLeaveItOut) {
  std::string lines = feature("{}", R"({"type":"LineString","coordinates":[[0,0,5],[1,1]]})");
  EXPECT_EQ(roundTrip(lines), lines);
  host::DatasetInfo dataset = *korvane->findDataset(u"data");
  EXPECT_TRUE(dataset.fields[1].hasZ);
  ASSERT_TRUE(dataset.extent);
  EXPECT_EQ(dataset.extent->zmin, 5);
  EXPECT_EQ(dataset.extent->zmax, 5);
}

// A geometry the first pass did not see would not fit the shape records the
// class was made for: the second pass checks it again, and nothing stays.
TEST_F(ImportTest, AFileThatChangesBetweenThePassesIsRefused) {
  const std::string pointLine = feature("{\"p\":\"" + std::string(40, 'x') + "\"}", point(1, 2));
  std::string line = feature("{}", R"({"type":"LineString","coordinates":[[0,0],[1,1]]})");
  line.insert(line.size() - 1, pointLine.size() - line.size(), ' ');  // the same length
  std::string lines;
  for (int i = 0; i < 30000; ++i) lines += pointLine;  // more than one chunk of the reader
  std::filesystem::path file = writeInput("in.geojsonl", lines);
  host::ImportOptions options;
  options.name = u"data";
  options.progress = [&](std::uint64_t done, std::uint64_t) {
    if (done != 4096) return;
    std::fstream rewrite(file, std::ios::in | std::ios::out | std::ios::binary);
    rewrite.seekp(static_cast<std::streamoff>(pointLine.size()) * 29000);
    rewrite << line;
  };
  EXPECT_EQ(errorOf([&] { host::importGeoJson(*korvane, file, options); }),
            file.string() + ":29001: a LineString geometry does not fit a feature class of points"
                            " (the geometries before it)");
  EXPECT_TRUE(korvane->datasets().empty());
  EXPECT_EQ(tableCount(), 9);
}

TEST_F(ImportTest, ClassesGetTheSpatialReferenceAsked) {
  host::ImportOptions options;
  options.resolution = 0.001;
  options.tolerance = 0.005;
  options.featureDataset = u"region";
  importLines("towns", feature("{}", point(3, 4)), options);
  host::DatasetInfo towns = *korvane->findDataset(u"towns");
  host::DatasetInfo region = *korvane->findDataset(u"region");
  EXPECT_EQ(region.type, host::kFeatureDatasetType);
  EXPECT_EQ(towns.featureDataset, region.id);
  ASSERT_TRUE(towns.spatialReference);
  EXPECT_EQ(towns.spatialReference->xyScale, 1000);
  EXPECT_EQ(towns.spatialReference->xyTolerance, 0.005);
  EXPECT_EQ(towns.spatialReference, region.spatialReference);

  options.resolution = 0.01;
  EXPECT_EQ(errorOf([&] { importLines("roads", feature("{}", point(3, 4)), options); }),
            "the feature dataset \"region\" has another spatial reference (coordinate system, resolution or tolerance)");
  options.resolution = 0.001;
  EXPECT_EQ(errorOf([&] { importLines("table", feature("{}", "null"), options); }),
            "a table cannot belong to a feature dataset");
  options.resolution = -1;
  EXPECT_EQ(errorOf([&] { importLines("bad", feature("{}", "null"), options); }),
            "the resolution must be a positive number");
}

}  // namespace
}  // namespace host_test
