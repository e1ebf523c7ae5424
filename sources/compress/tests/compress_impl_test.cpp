// The settings of a compression run.
#include "sources/compress/GpZefCompressImpl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/exception.h"
#include "core/tests/test_text.h"
#include "sources/compress/GpZefCompressorsInfo.h"
#include "sources/compress/tests/failures.h"
#include "sources/compress/tests/korvane_tables.h"

using namespace gpzefparams;

namespace {

// The driver without its run.
class Settings final : public gpzef::CGpZefCompressImpl {
 public:
  void execute() override {}
};

class Percentages final : public gpzef_utils::ProgressSink {
 public:
  void setProgress(double percent) override { seen.push_back(percent); }
  std::vector<double> seen;
};

CompressParameters withPendingSwitch(std::uint32_t version) {
  CompressParameters parameters(version);
  PhysicalField shape(LogicalField(kFieldShape, u"SHAPE", version), version, 3, 0);
  shape.getCompressor().set_param("compressormustbe64bits", true);
  shape.getCompressor().set_param("gridsize", 1e-7);
  parameters.addPhysicalField(shape);
  return parameters;
}

TEST(CompressImpl, ANewDriverHasTheDefaults) {
  Settings driver;
  EXPECT_EQ(driver.getBlockLevel(), -1);
  EXPECT_EQ(driver.getRecordsPerBlock(), 0u);
  EXPECT_FALSE(driver.isExactRecordCount());
  EXPECT_EQ(driver.getDatasetCount(), 0u);
  EXPECT_TRUE(driver.getOutputPath().isEmpty());
  EXPECT_TRUE(driver.getIndexFilePath().isEmpty());
  EXPECT_TRUE(driver.getBlockingFile().isEmpty());
  EXPECT_TRUE(driver.getHierarchyExportPath().isEmpty());
  driver.setProgress(5);  // no sink: nothing happens

  Percentages sink;
  driver.setProgressSink(&sink);
  driver.setProgress(8.5);
  EXPECT_EQ(sink.seen, std::vector<double>{8.5});

  driver.setRecordsPerBlock(1000);
  driver.setBlockingFile(u"comp.blk");
  driver.setBlockLevel(2);
  driver.setExactRecordCount(true);
  EXPECT_EQ(driver.getRecordsPerBlock(), 1000u);
  EXPECT_EQ(driver.getBlockingFile(), u"comp.blk");
  EXPECT_EQ(driver.getBlockLevel(), 2);
  EXPECT_TRUE(driver.isExactRecordCount());
}

TEST(CompressImpl, TheIndexFileIsNamedAfterTheMainFile) {
  struct Case {
    const char16_t* output;
    const char16_t* index;
  };
  const Case cases[] = {
      {u"C:\\w\\b.zef", u"C:\\w\\b.zei"}, {u"C:\\w\\b.ZEF", u"C:\\w\\b.zei"}, {u"C:\\w\\b", u"C:\\w\\b.zei"},
      {u"/w/b.zefa", u"/w/b.zefa.zei"},   {u".zef", u".zei"},                 {u"", u".zei"},
  };
  for (const Case& c : cases) {
    Settings driver;
    driver.setOutputPath(c.output);
    EXPECT_EQ(driver.makeIndexFileName(), c.index) << decore::toUtf8(c.output);
    EXPECT_EQ(driver.getIndexFilePath(), c.index);
  }
}

}  // namespace

class CompressImplDatasets : public compress_tests::KorvaneTablesTest {};

TEST_F(CompressImplDatasets, ADatasetKeepsItsConnectionAndMakesItsPendingSwitchOrRefusesIt) {
  Settings driver;
  {
    gpzef::ConnectedTable borders = connectedTable(u"borders");
    driver.addDataset(borders.connection, borders.tableName, withPendingSwitch(2304));
  }
  ASSERT_EQ(driver.getDatasetCount(), 1u);
  const gpzef::CompressDataset& dataset = driver.getDataset(0);
  EXPECT_EQ(dataset.table.tableName, u"borders");
  // The caller's reference is gone: the item holds one of its own.
  ASSERT_TRUE(dataset.table.connection);
  EXPECT_EQ(gpzef::describeGeometry(*dataset.table.connection, dataset.table.tableName)->getShapeType(), 3);
  const Compressor& compressor = dataset.parameters.getPhysicalField(0).getCompressor();
  EXPECT_EQ(gpzef::CompressorsInfo::getName(compressor.getGuid()), u"LINE64");
  EXPECT_EQ(compressor.get_param("compressormustbe64bits"), u"false");

  gpzef::ConnectedTable counties = connectedTable(u"counties");
  EXPECT_EQ(compress_tests::failureOf(
                [&] { driver.addDataset(counties.connection, counties.tableName, withPendingSwitch(512)); }),
            "Provided resolution (1e-007 for XY) cannot be set because 64 bits compressors are not supported in ZEF "
            "version 2");
  EXPECT_EQ(driver.getDatasetCount(), 1u);
}
