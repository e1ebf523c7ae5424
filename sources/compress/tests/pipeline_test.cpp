// Whole compression runs over tables of a korvane, read back through the
// independent reader and held against the host's rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Compressor/compressor_guids.h"
#include "core/tests/test_text.h"
#include "platform/win/file_io.h"
#include "sources/compress/tests/failures.h"
#include "sources/compress/tests/pipeline_fixture.h"
#include "testsupport/block_rows.h"
#include "testsupport/data_korvane.h"
#include "testsupport/shapes.h"

using namespace gpzefparams;
using compress_tests::failureOf;
using compress_tests::PipelineTest;
using testsupport::ContainerRows;

namespace {

using Names = std::vector<std::string>;

// Cancels at the first check after the progress has reached a value.
class CancelAtProgress final : public gpzef_utils::CancelChecker, public gpzef_utils::ProgressSink {
 public:
  explicit CancelAtProgress(double at) : at_(at) {}
  bool isCancelled() override { return reached_; }
  void setProgress(double percent) override {
    seen.push_back(percent);
    if (percent >= at_) reached_ = true;
  }
  std::vector<double> seen;

 private:
  double at_;
  bool reached_ = false;
};

// n features "{"n": i}" without geometry, i from 1.
std::string numberedRows(int n) {
  std::string lines;
  for (int i = 1; i <= n; ++i) {
    lines += R"({"type":"Feature","properties":{"n":)" + std::to_string(i) +
             R"(},"geometry":null})"
             "\n";
  }
  return lines;
}

std::string pointRows(int n) {
  std::string lines;
  for (int i = 0; i < n; ++i) {
    lines += R"({"type":"Feature","properties":{"n":)" + std::to_string(i) +
             R"(},"geometry":{"type":"Point","coordinates":[)" + std::to_string(i % 360 - 180 + 0.123456) + "," +
             std::to_string(i % 170 - 85 + 0.654321) + "]}}\n";
  }
  return lines;
}

}  // namespace

TEST_F(PipelineTest, EveryDatasetOfTheSharedDataComesBackAsTheHostHoldsIt) {
  korvane.reset();
  std::filesystem::remove_all(folder());
  testsupport::makeDataKorvane(folder());
  korvane = host::Korvane::open(folder(), false);
  for (const testsupport::DataKorvaneDataset& set : testsupport::kDataKorvaneDatasets) {
    SCOPED_TRACE(set.name);
    const std::u16string name = win::toUtf16(set.name);
    compress(name);
    ContainerRows container = testsupport::readContainerRows(output());
    const std::size_t rows = static_cast<std::size_t>(korvane->rowCount(korvane->findDataset(name)->id));
    EXPECT_EQ(container.rows.size(), rows);
    EXPECT_EQ(container.blockRecordCounts.size(), (rows + 999) / 1000) << "runs of 1000 records";
    expectHostRows(name, container);
  }
  EXPECT_EQ(warnings.seen, Names{});
  EXPECT_EQ(temporaryFiles(), Names{});
}

TEST_F(PipelineTest, EveryFieldTypeOfTheImportWithNullsAndPointsWithZAndM) {
  host::ImportOptions options;
  options.declarations = {
      {"small", {host::kFieldSmallInteger}}, {"whole", {host::kFieldInteger}},   {"single", {host::kFieldSingle}},
      {"double", {host::kFieldDouble}},      {"text", {host::kFieldString, 12}}, {"when", {host::kFieldDate}},
      {"bytes", {host::kFieldBlob}},         {"id", {host::kFieldGUID}},         {"global", {host::kFieldGlobalID}}};
  importLines("kinds",
              R"({"type":"Feature","properties":{"small":-7,"whole":2000000000,"single":0.5,"double":-1.25e-7,)"
              R"("text":"Zürich ✓","when":"2021-03-04T05:06:07","bytes":"AAEC/w==",)"
              R"("id":"{12345678-1234-1234-1234-123456789ABC}","global":"{ABCDEF01-2345-6789-ABCD-EF0123456789}"},)"
              R"("geometry":{"type":"Point","coordinates":[1.5,2.25,10.5,3]}})"
              "\n"
              R"({"type":"Feature","properties":{"small":null,"whole":null,"single":null,"double":null,"text":null,)"
              R"("when":null,"bytes":null,"id":null,"global":null},"geometry":null})"
              "\n"
              R"({"type":"Feature","properties":{"small":32767,"whole":-1,"single":-3.75,"double":1e300,"text":"",)"
              R"("when":"1899-12-30T00:00:00","bytes":"","id":"{00000000-0000-0000-0000-000000000001}",)"
              R"("global":"{FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF}"},)"
              R"("geometry":{"type":"Point","coordinates":[-33.125,0,7,-2]}})"
              "\n"
              R"({"type":"Feature","properties":{"whole":5},)"
              R"("geometry":{"type":"Point","coordinates":[170,-80,-0.5,1e6]}})"
              "\n",
              options);
  compress(u"kinds");
  ContainerRows container = testsupport::readContainerRows(output());
  ASSERT_EQ(container.rows.size(), 4u);
  EXPECT_EQ(container.names.size(), 11u) << "OBJECTID, SHAPE and the nine properties";
  expectHostRows(u"kinds", container);
}

TEST_F(PipelineTest, LinesWithZAndMEmptyAndNullShapes) {
  importLines("routes", R"({"type":"Feature","properties":{},"geometry":{"type":"LineString",)"
                        R"("coordinates":[[1.5,2.25,10.5,3],[-4,5,-20,4],[7.125,-8,0,5]]}})"
                        "\n"
                        R"({"type":"Feature","properties":{},"geometry":null})"
                        "\n"
                        R"({"type":"Feature","properties":{},"geometry":{"type":"LineString","coordinates":[]}})"
                        "\n"
                        R"({"type":"Feature","properties":{},"geometry":{"type":"MultiLineString",)"
                        R"("coordinates":[[[0,0,1,1],[1,1,2,2]],[[5,5,3,3],[6,7,4,4],[8,9,5,5]]]}})"
                        "\n");
  compress(u"routes");
  ContainerRows container = testsupport::readContainerRows(output());
  ASSERT_EQ(container.rows.size(), 4u);
  expectHostRows(u"routes", container);
}

// The import makes no raster field: a class made by hand, whose raster
// field describes its rasters, beside the kinds the import also makes.
TEST_F(PipelineTest, RastersComeBackAsTheirIds) {
  host::DatasetInfo scans;
  scans.name = u"scans";
  scans.type = host::kFeatureClassType;
  scans.geometryType = host::kGeometryPolygon;
  scans.spatialReference = host::SpatialReferenceInfo::geographic(0.001, std::nullopt);
  scans.extent = host::Extent{0, 0, 4, 4};
  auto field = [](std::u16string name, LONG type) {
    host::FieldInfo info;
    info.name = std::move(name);
    info.type = type;
    info.nullable = type != host::kFieldOID;
    return info;
  };
  host::FieldInfo scan = field(u"scan", host::kFieldRaster);
  scan.raster = host::RasterInfo{true, u"aerial 2019", host::SpatialReferenceInfo::geographic(0.0005, 0.0007)};
  scans.fields = {field(u"OBJECTID", host::kFieldOID),       field(u"FOOTPRINT", host::kFieldGeometry),
                  field(u"small", host::kFieldSmallInteger), field(u"single", host::kFieldSingle),
                  field(u"when", host::kFieldDate),          field(u"id", host::kFieldGUID),
                  field(u"data", host::kFieldBlob),          scan};
  const decore::shp_t square =
      testsupport::makeShape(testsupport::lineRecipe({0, 0, 0, 4, 4, 4, 4, 0, 0, 0}, {0}, decore::kShapePolygon));
  {
    host::Transaction transaction(korvane->db());
    std::int64_t id = korvane->addDataset(scans);
    std::int64_t raster = korvane->addRaster(u"scan-1");
    host::Statement insert(korvane->db(), "INSERT INTO " + host::Korvane::rowsTable(id) +
                                              " VALUES (1, ?, 7, 0.5, 45000.5, "
                                              "'{12345678-1234-1234-1234-123456789ABC}', x'000102', ?), "
                                              "(2, NULL, NULL, NULL, NULL, NULL, NULL, NULL)");
    insert.bindBlob(1, square.data(), square.size()).bind(2, raster).run();
    transaction.commit();
  }
  compress(u"scans");
  ContainerRows container = testsupport::readContainerRows(output());
  ASSERT_EQ(container.rows.size(), 2u);
  expectHostRows(u"scans", container);
}

TEST_F(PipelineTest, BlocksAreCutIntoRunsOfTheRecordsPerBlock) {
  importLines("numbers", numberedRows(2500));
  compress(u"numbers");
  EXPECT_EQ(testsupport::readContainerRows(output()).blockRecordCounts, (std::vector<std::uint32_t>{1000, 1000, 500}));

  // The blocks of a blocking file, each cut on its own; a block of exactly
  // twice the run length gives two runs.
  gpzef::ConnectedTable table = connectedTable(u"numbers");
  const decore::str_t blocking((scratch / "numbers.blk").u16string().c_str());
  testsupport::BlockRecords blocks;
  for (std::uint32_t id = 1; id <= 2500; ++id) blocks[id <= 2000 ? u"1.1" : u"2"].push_back(id);
  testsupport::writeBlocks(*table.connection, table.tableName, blocking, blocks);
  gpzef::CGpZefCompressImpl driver;
  driver.setBlockingFile(blocking);
  driver.setExactRecordCount(true);
  compress(table, testsupport::describedParameters(table), driver);
  ContainerRows container = testsupport::readContainerRows(output());
  EXPECT_EQ(container.blockRecordCounts, (std::vector<std::uint32_t>{1000, 1000, 500}));
  expectHostRows(u"numbers", container);
}

TEST_F(PipelineTest, ACancelAtAnyBlockLeavesNoOutputAndNoTemporaryFile) {
  importLines("places", pointRows(4500));
  // 5 blocks: 8 + 77 x b / 5 after block b; from 90 the container is written.
  for (double at : {5.0, 8.0, 23.4, 54.2, 85.0, 92.0, 100.0}) {
    SCOPED_TRACE(at);
    gpzef::ConnectedTable table = connectedTable(u"places");
    gpzef::CGpZefCompressImpl driver;
    CancelAtProgress cancel(at);
    driver.setCancelChecker(&cancel);
    driver.setProgressSink(&cancel);
    if (at < 100) {
      EXPECT_THROW(compress(table, testsupport::describedParameters(table), driver),
                   gpzef_utils::OperationCancelledException);
      EXPECT_EQ(outputFiles(), Names{});
    } else {
      compress(table, testsupport::describedParameters(table), driver);
      EXPECT_EQ(outputFiles(), (Names{"table.zef", "table.zei"})) << "the last check came before 100";
    }
    EXPECT_EQ(temporaryFiles(), Names{});
  }
}

TEST_F(PipelineTest, AFailingColumnCompressorFailsTheRunWithItsTextAndLeavesNothing) {
  importLines("places", pointRows(1500));
  gpzef::ConnectedTable table = connectedTable(u"places");
  CompressParameters parameters = testsupport::describedParameters(table);
  // A grid far finer than the 32-bit point compressor can cover.
  Compressor& shape =
      parameters.getPhysicalField(static_cast<std::size_t>(parameters.findShapeField())).getCompressor();
  shape.setGuid(zefdb_utils::kPointCompressorGuid);
  shape.set_param("gridsize", 1e-12);
  shape.set_param("gridsizeislocked", true);
  gpzef::CGpZefCompressImpl driver;
  std::string failure = failureOf([&] { compress(table, parameters, driver); });
  EXPECT_NE(failure.find("outside the 32-bit grid of POINT"), std::string::npos) << failure;
  EXPECT_EQ(outputFiles(), Names{});
  EXPECT_EQ(temporaryFiles(), Names{});
}

TEST_F(PipelineTest, InputChecksFailBeforeAnyBlockIsRead) {
  importLines("numbers", numberedRows(30));
  gpzef::ConnectedTable table = connectedTable(u"numbers");
  const decore::str_t blocking((scratch / "numbers.blk").u16string().c_str());
  testsupport::BlockRecords blocks;
  for (std::uint32_t id = 1; id <= 20; ++id) blocks[u"1"].push_back(id);
  testsupport::writeBlocks(*table.connection, table.tableName, blocking, blocks);

  // The host would replace its 30 rows by the 20 of the container.
  gpzef::CGpZefCompressImpl partial;
  partial.setBlockingFile(blocking);
  EXPECT_EQ(failureOf([&] { compress(table, testsupport::describedParameters(table), partial); }),
            "Output is smaller than source (20 row(s) instead of 30)");
  EXPECT_EQ(outputFiles(), Names{});

  gpzef::CGpZefCompressImpl exact;
  exact.setBlockingFile(blocking);
  exact.setExactRecordCount(true);
  EXPECT_EQ(failureOf([&] { compress(table, testsupport::describedParameters(table), exact); }),
            "Inproper blocking file (20 records against 30 row(s))");

  CompressParameters stranger = testsupport::describedParameters(table);
  stranger.addPhysicalField(PhysicalField(LogicalField(kFieldInteger, u"Missing", 2304), 2304, 0, 0));
  gpzef::CGpZefCompressImpl missing;
  EXPECT_EQ(failureOf([&] { compress(table, stranger, missing); }),
            "The parameters file does not match the dataset. There is a Missing field in the parameters file but "
            "not in the dataset.");
  EXPECT_EQ(outputFiles(), Names{});
  EXPECT_EQ(temporaryFiles(), Names{});
}

TEST_F(PipelineTest, AnEmptyTableGivesOneEmptyBlockAndAWarning) {
  importLines("numbers", numberedRows(3));
  {
    host::Transaction transaction(korvane->db());
    korvane->db().execute(("DELETE FROM " + host::Korvane::rowsTable(korvane->findDataset(u"numbers")->id)).c_str(),
                          "emptying");
    transaction.commit();
  }
  compress(u"numbers");
  ContainerRows container = testsupport::readContainerRows(output());
  EXPECT_EQ(container.blockRecordCounts, std::vector<std::uint32_t>{0});
  EXPECT_EQ(warnings.seen, Names{"Empty output generated"});
}

TEST_F(PipelineTest, OldOutputsGoFirstAndStoredNamesAreUnique) {
  importLines("numbers", R"({"type":"Feature","properties":{"A":1,"B":2,"A_1":3},"geometry":null})"
                         "\n");
  for (const char* old : {"table.zef", "table.zei", "table.zef.prj"}) win_test::touch(scratch / "out" / old);
  gpzef::ConnectedTable table = connectedTable(u"numbers");
  CompressParameters parameters = testsupport::describedParameters(table);
  // Fields A, B, A_1 stored as A, A, A_1: the second A tries A_1, which the
  // third still bears, and becomes A_2.
  parameters.getPhysicalField(2).getLogicalField(0).setSourceName(u"B");
  parameters.getPhysicalField(2).getLogicalField(0).setName(u"A");
  gpzef::CGpZefCompressImpl driver;
  driver.setRecordsPerBlock(70000);
  compress(table, parameters, driver);
  EXPECT_EQ(outputFiles(), Names{"table.zef"}) << "no shape field: no index and no projection file";
  EXPECT_EQ(driver.getRecordsPerBlock(), 5000u);
  EXPECT_EQ(driver.getBlockLevel(), 0x7fffffff);
  EXPECT_EQ(testsupport::readContainerRows(output()).names,
            (std::vector<std::u16string>{u"OBJECTID", u"A", u"A_2", u"A_1"}));

  // Below 2304 the object ID's name is the system's.
  CompressParameters old = testsupport::describedParameters(table);
  old.setVersion(kFormatVersion512);
  gpzef::CGpZefCompressImpl earlier;
  compress(table, old, earlier);
  EXPECT_EQ(testsupport::readContainerRows(output()).names[0], u"OBJECTID_1");

  std::filesystem::remove(output());
  std::filesystem::create_directory(scratch / "out" / "table.zei");
  gpzef::CGpZefCompressImpl blocked;
  EXPECT_EQ(failureOf([&] { compress(table, testsupport::describedParameters(table), blocked); }),
            "Can't delete file " + (scratch / "out" / "table.zei").string());
}

TEST_F(PipelineTest, GroupsComeBackFieldByFieldWithLeadingNullsInPlace) {
  // RANGE keeps two intervals, each given whole or not at all; the read side
  // of a text group tells a null member by its text alone, so the texts
  // here are all given or all null.
  importLines("grouped",
              R"({"type":"Feature","properties":{"r0":null,"r1":null,"r2":5,"r3":6,"z0":7,"z1":null,)"
              R"("t0":"AB","t1":"C","t2":"XYZ"},"geometry":null})"
              "\n"
              R"({"type":"Feature","properties":{"r0":1,"r1":2,"r2":null,"r3":null,"z0":null,"z1":8,)"
              R"("t0":null,"t1":null,"t2":null},"geometry":null})"
              "\n"
              R"({"type":"Feature","properties":{"r0":null,"r1":null,"r2":null,"r3":null,"z0":null,"z1":null,)"
              R"("t0":"","t1":"x","t2":""},"geometry":null})"
              "\n"
              R"({"type":"Feature","properties":{"r0":-1,"r1":2,"r2":-3,"r3":4,"z0":9,"z1":10,)"
              R"("t0":"a","t1":"bc","t2":"d"},"geometry":null})"
              "\n");
  gpzef::ConnectedTable table = connectedTable(u"grouped");
  CompressParameters lone = testsupport::describedParameters(table);
  CompressParameters parameters(kFormatVersion2304);
  parameters.addPhysicalField(lone.getPhysicalField(0));
  auto group = [&](std::size_t first, std::size_t count, const GUID& guid) {
    PhysicalField field = lone.getPhysicalField(first);
    for (std::size_t i = 1; i < count; ++i) field.addLogicalField(lone.getPhysicalField(first + i).getLogicalField(0));
    Compressor compressor(guid, kFormatVersion2304);
    compressor.set_param("zflag", true);
    compressor.set_param("zvalue", decore::str_t(u"0x80000000"), true);
    field.setCompressor(compressor);
    parameters.addPhysicalField(field);
  };
  group(1, 4, zefdb_utils::kRangeCompressorGuid);
  group(5, 2, zefdb_utils::kZipsCompressorGuid);
  group(7, 3, zefdb_utils::kWordCompressorGuid);
  gpzef::CGpZefCompressImpl driver;
  compress(table, parameters, driver);
  ContainerRows container = testsupport::readContainerRows(output());
  ASSERT_EQ(container.names.size(), 10u);
  expectHostRows(u"grouped", container);
}

TEST_F(PipelineTest, ProgressGoesFromFiveToAHundredByBlockAndEveryTwentyFields) {
  std::string properties;
  for (int i = 1; i < 45; ++i)
    properties += (i > 1 ? "," : "") + ("\"f" + std::to_string(i) + "\":") + std::to_string(i);
  std::string lines;
  for (int r = 0; r < 1500; ++r)
    lines += R"({"type":"Feature","properties":{)" + properties +
             R"(},"geometry":null})"
             "\n";
  importLines("wide", lines);
  gpzef::ConnectedTable table = connectedTable(u"wide");
  gpzef::CGpZefCompressImpl driver;
  CancelAtProgress sink(1000);
  driver.setProgressSink(&sink);
  compress(table, testsupport::describedParameters(table), driver);
  // 45 physical fields in 2 blocks.
  const std::vector<double> expected = {5,
                                        8,
                                        8 + 77 * (20.0 / 45) / 2,
                                        8 + 77 * (40.0 / 45) / 2,
                                        46.5,
                                        8 + 77 * (1 + 20.0 / 45) / 2,
                                        8 + 77 * (1 + 40.0 / 45) / 2,
                                        85,
                                        90,
                                        95,
                                        100};
  ASSERT_EQ(sink.seen.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(sink.seen[i], expected[i], 1e-9) << i;
}

TEST_F(PipelineTest, BelowTheNewFormatANumberTooWideForItsTextIsRefused) {
  importLines("values", R"({"type":"Feature","properties":{"v":1.5},"geometry":null})"
                        "\n"
                        R"({"type":"Feature","properties":{"v":1e19},"geometry":null})"
                        "\n");
  gpzef::ConnectedTable table = connectedTable(u"values");
  CompressParameters old(kFormatVersion512);
  CompressParameters described = testsupport::describedParameters(table);
  for (std::size_t g = 0; g < described.getPhysicalFieldCount(); ++g) {
    const LogicalField& field = described.getPhysicalField(g).getLogicalField(0);
    LogicalField at512(field.getType(), field.getName(), kFormatVersion512);
    at512.setNullable(field.isNullable());
    old.addPhysicalField(PhysicalField(at512, kFormatVersion512, 0, 0));
  }
  gpzef::CGpZefCompressImpl driver;
  EXPECT_EQ(failureOf([&] { compress(table, old, driver); }),
            "Unable to compress field v. Its value 10000000000000000000.00000000000000000000 in record 1 of block '' "
            "does not fit in the field length of 19 characters");
  EXPECT_EQ(outputFiles(), Names{});
}
