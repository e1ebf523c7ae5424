// The storage of a file korvane: what is a korvane and what is not, the
// catalog it keeps, and names from outside that must not change its SQL
// nor reach outside its folder.
#include <sys/stat.h>

#include "platform/host/catalog_interfaces.h"
#include "platform/host/korvane_errors.h"
#include "platform/host/tests/korvane_fixture.h"

namespace host_test {
namespace {

using host::Korvane;

// The fixture has already made K.kvn, so creating it again meets an existing folder. The other two
// cases fail on the name and on the parent. The whole messages are compared, so their wording is
// part of what is fixed here.
TEST_F(KorvaneTest, CreateRefusesWhatCannotBecomeAKorvane) {
  EXPECT_EQ(errorOf([&] { Korvane::create(folder()); }), folder().string() + " already exists");
  EXPECT_EQ(errorOf([&] { Korvane::create(scratch / "plain"); }),
            "cannot create " + (scratch / "plain").string() + ": the folder name does not end in \".kvn\"");
  EXPECT_EQ(errorOf([&] { Korvane::create(scratch / "missing" / "M.kvn"); }),
            "cannot create " + (scratch / "missing" / "M.kvn").string() + ": its parent folder does not exist");
  // A refused create must not make the missing parent folder on its way.
  EXPECT_FALSE(std::filesystem::exists(scratch / "missing"));
}

// Each case gets one step further than the last: no folder, a wrong folder name, no database file,
// a file that is no database, and a sound database without the catalog. Each must give its own
// reason.
TEST_F(KorvaneTest, OpenTellsWhyAFolderIsNoKorvane) {
  std::filesystem::create_directory(scratch / "empty.kvn");
  std::filesystem::create_directory(scratch / "other");
  writeInput("garbage.kvn", "");
  std::filesystem::remove(scratch / "garbage.kvn");
  std::filesystem::create_directory(scratch / "garbage.kvn");
  // The file has some size but lacks the header of an SQLite database, so SQLite itself refuses
  // it.
  writeInput("garbage.kvn/korvane.sqlite", std::string(4096, 'x'));
  std::filesystem::create_directory(scratch / "foreign.kvn");
  {
    // The inner block closes this database before the loop opens the same file as a korvane.
    host::Database foreign(scratch / "foreign.kvn" / "korvane.sqlite", true, false, scratch / "foreign.kvn");
    foreign.execute("CREATE TABLE t(x)", "making a foreign table");
  }
  struct Case {
    std::filesystem::path folder;
    std::string text;
  };
  const Case cases[] = {
      {scratch / "none.kvn", "is not a file korvane: no such folder"},
      {scratch / "other", "is not a file korvane: the folder name does not end in \".kvn\""},
      {scratch / "empty.kvn", "is not a file korvane: it holds no korvane.sqlite"},
      {scratch / "garbage.kvn", ": the korvane database is corrupt (file is not a database)"},
      {scratch / "foreign.kvn", "is not a file korvane: its database holds no korvane catalog"},
  };
  for (const Case& c : cases) {
    std::string error = errorOf([&] { Korvane::open(c.folder, false); });
    // The messages also name the folder, so the expected text is looked for inside them.
    // holdsKorvane must agree with open in each case, but answers false instead of throwing.
    EXPECT_NE(error.find(c.text), std::string::npos) << error;
    EXPECT_FALSE(Korvane::holdsKorvane(c.folder)) << c.folder;
  }
  EXPECT_TRUE(Korvane::holdsKorvane(folder()));
}

TEST_F(KorvaneTest, AReadOnlyDatabaseIsReportedAndLeftAsItWas) {
  importLines("before", R"({"type":"Feature","properties":{"a":1},"geometry":null})");
  // A file's mode is checked when it is opened, so a handle from before the change could still
  // write. The fixture's korvane is therefore dropped first.
  korvane.reset();
  std::filesystem::path database = folder() / Korvane::kDatabaseName;
  ::chmod(database.c_str(), 0444);
  // Opening the write-protected database succeeds; the refusal comes with the attempt to import.
  auto readOnly = Korvane::open(folder(), false);
  host::ImportOptions options;
  options.name = u"after";
  std::string error = errorOf([&] {
    host::importGeoJson(*readOnly, writeInput("in.geojsonl", R"({"type":"Feature","properties":{},"geometry":null})"),
                        options);
  });
  EXPECT_EQ(error, folder().string() + ": the korvane was opened for reading only");
  // The dataset from before can still be read, and the failed import has added none. The last line
  // checks the same on a fresh open, after the file may be written again.
  EXPECT_EQ(readOnly->datasets().size(), 1u);
  readOnly.reset();
  ::chmod(database.c_str(), 0644);
  EXPECT_EQ(Korvane::open(folder(), false)->datasets().size(), 1u);
}

TEST_F(KorvaneTest, KeepsEveryCatalogFactOfADataset) {
  host::DatasetInfo dataset;
  dataset.name = u"parcels";
  dataset.type = host::kFeatureClassType;
  dataset.geometryType = host::kGeometryPolygon;
  dataset.spatialReference = host::SpatialReferenceInfo::geographic(1e-8, 2e-8);
  dataset.spatialReference->text = u"";
  dataset.spatialReference->zTolerance = 0.5;
  // Parcels without z or m have NaN for those bounds. NaN does not equal itself, so the extent is
  // checked by single members below and not as a whole.
  dataset.extent = host::Extent{1, 2, 3, 4, NAN, NAN, NAN, NAN};
  host::FieldInfo oid = makeField(u"OBJECTID", host::kFieldOID);
  host::FieldInfo shape = makeField(u"SHAPE", host::kFieldGeometry);
  shape.hasZ = true;
  shape.gridSizes = {0.25, 4};
  host::FieldInfo text = makeField(u"owner", host::kFieldString);
  text.length = 40;
  host::FieldInfo amount = makeField(u"amount", host::kFieldDouble);
  amount.precision = 10;
  amount.scale = 3;
  host::FieldInfo raster = makeField(u"scan", host::kFieldRaster);
  raster.raster = host::RasterInfo{false, u"scanned plan", host::SpatialReferenceInfo::geographic(1e-6, {})};
  dataset.fields = {oid, shape, text, amount, raster};

  // The dataset and its index go in together. The commit has to come before the second open below,
  // which could not see uncommitted rows.
  host::Transaction transaction(korvane->db());
  std::int64_t id = korvane->addDataset(dataset);
  // The 2 is a position in the field list: OBJECTID is 0, SHAPE 1 and owner 2.
  korvane->addIndex(id, {u"by_owner", true, false, {2}});
  transaction.commit();

  // Reading through a korvane opened anew shows that the facts are in the database, and not just
  // remembered by the object that wrote them.
  host::DatasetInfo read = Korvane::open(folder(), true)->dataset(id);
  EXPECT_EQ(read.name, u"parcels");
  EXPECT_EQ(read.geometryType, host::kGeometryPolygon);
  EXPECT_EQ(read.spatialReference, dataset.spatialReference);
  ASSERT_TRUE(read.extent);
  EXPECT_EQ(read.extent->xmax, 3);
  EXPECT_TRUE(std::isnan(read.extent->zmin));
  ASSERT_EQ(read.fields.size(), 5u);
  EXPECT_EQ(read.fields[1].gridSizes, (std::vector<double>{0.25, 4}));
  EXPECT_TRUE(read.fields[1].hasZ);
  EXPECT_EQ(read.fields[2].length, 40);
  EXPECT_EQ(read.fields[3].precision, 10);
  EXPECT_EQ(read.fields[3].scale, 3);
  ASSERT_TRUE(read.fields[4].raster);
  EXPECT_FALSE(read.fields[4].raster->managed);
  EXPECT_EQ(read.fields[4].raster->description, u"scanned plan");
  EXPECT_EQ(read.fields[4].raster->spatialReference, raster.raster->spatialReference);
  std::vector<host::IndexInfo> indexes = korvane->indexes(id);
  ASSERT_EQ(indexes.size(), 1u);
  EXPECT_EQ(indexes[0].name, u"by_owner");
  EXPECT_TRUE(indexes[0].unique);
  EXPECT_FALSE(indexes[0].ascending);
  EXPECT_EQ(indexes[0].fields, std::vector<int>{2});
}

// Names with quotes, semicolons and "--" are plain values: the dataset and
// its fields keep them exactly, and the catalog stays whole.
TEST_F(KorvaneTest, NamesFromOutsideNeverChangeTheSql) {
  // The names try to break out of a quoted identifier, of a string value and of a comparison.
  const std::string names[] = {
      "x\"; DROP TABLE kvn_datasets; --",
      "y'); DELETE FROM kvn_fields; --",
      "z\" OR \"1\"=\"1",
  };
  for (const std::string& name : names) {
    std::string property = name;
    // Quotes are escaped for the JSON text alone. The backslash goes in at the quote's place and
    // moves the quote one further, so the search goes on two places later; in x"; the quote at 1
    // moves to 2 and the search resumes at 3. A smaller step would find the same quote for ever.
    for (std::size_t at = 0; (at = property.find('"', at)) != std::string::npos; at += 2) property.insert(at, "\\");
    importLines(name, "{\"type\":\"Feature\",\"properties\":{\"" + property + "\":1},\"geometry\":null}");
  }
  auto reopened = Korvane::open(folder(), true);
  std::vector<host::DatasetInfo> datasets = reopened->datasets();
  ASSERT_EQ(datasets.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(win::fromUtf16(datasets[i].name), names[i]);
    // The two fields are the object ID and the property; a null geometry adds no shape field.
    ASSERT_EQ(datasets[i].fields.size(), 2u);
    EXPECT_EQ(win::fromUtf16(datasets[i].fields[1].name), names[i]);
    EXPECT_EQ(reopened->rowCount(datasets[i].id), 1);
  }
}

TEST_F(KorvaneTest, DatasetNamesThatWouldLeadOutOfTheFolderAreRefused) {
  // These are a step to the parent, an absolute path, a backslash, the two dot names and the empty
  // name.
  const char* refused[] = {"../x", "/tmp/x", "a\\b", "..", ".", ""};
  for (const char* name : refused) {
    std::string error = errorOf([&] { importLines(name, R"({"type":"Feature","properties":{},"geometry":null})"); });
    // The message must begin with the refused name in quotes; what follows it is left open.
    EXPECT_EQ(error.rfind(std::string("invalid dataset name \"") + name + "\"", 0), 0u) << error;
  }
  EXPECT_TRUE(korvane->datasets().empty());
  // Whatever names were tried, the folder holds the database only.
  std::vector<std::string> entries;
  for (const auto& entry : std::filesystem::directory_iterator(folder())) entries.push_back(entry.path().filename());
  EXPECT_EQ(entries, std::vector<std::string>{"korvane.sqlite"});
  // Seen from the korvane folder, "../x" would be this path.
  EXPECT_FALSE(std::filesystem::exists(scratch / "x"));
}

TEST_F(KorvaneTest, ADatasetNameIsTakenOnce) {
  importLines("cities", R"({"type":"Feature","properties":{},"geometry":null})");
  // The second import fails whole: its message names the folder and the dataset, and the catalog
  // still has the one entry.
  EXPECT_EQ(errorOf([&] { importLines("cities", R"({"type":"Feature","properties":{},"geometry":null})"); }),
            folder().string() + ": a dataset named \"cities\" already exists");
  EXPECT_EQ(korvane->datasets().size(), 1u);
}

}  // namespace
}  // namespace host_test
