// Every record of the four shared data sets, whole, read block by block
// through the block queries as the data compressor reads them, in blocks
// made by the writing queries, and compared value by value with the rows
// the host stand-in holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "dataconn/value_results.h"
#include "sources/Wot/tests/block_fixture.h"

using gpzef::RefPtr;

namespace {

constexpr unsigned kPiece = 1000;

// A scatter of the records over blocks of two levels, so that every block
// holds records from all over the table.
testsupport::BlockRecords scatter(const std::vector<std::uint32_t>& ids) {
  testsupport::BlockRecords blocks;
  for (std::uint32_t id : ids) {
    const std::string name = std::to_string(id * 7919u % 23u) + "." + std::to_string(id % 4u);
    blocks[decore::str_t(name.c_str())].push_back(id);
  }
  return blocks;
}

class SharedDataBlocksTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    scratch_ = new win_test::ScratchDirectory;
    testsupport::makeDataKorvane(scratch_->path() / "whole.kvn", true);
  }
  static void TearDownTestSuite() {
    delete scratch_;
    scratch_ = nullptr;
  }

  static win_test::ScratchDirectory* scratch_;
};

win_test::ScratchDirectory* SharedDataBlocksTest::scratch_ = nullptr;

TEST_F(SharedDataBlocksTest, EveryRecordOfEveryDataSetIsReadBlockByBlockAsTheHostHoldsIt) {
  const std::filesystem::path folder = scratch_->path() / "whole.kvn";
  std::shared_ptr<host::Korvane> korvane = host::Korvane::open(folder, false);
  win::ComPtr<host::IWorkspace> workspace = host::openWorkspace(folder);
  RefPtr<wot_connection::CWotConnection> connection = wot_test::connect(workspace.get());
  for (const testsupport::DataKorvaneDataset& data : testsupport::kDataKorvaneDatasets) {
    SCOPED_TRACE(data.name);
    const host::DatasetInfo dataset = korvane->findDataset(win::toUtf16(data.name)).value();
    const decore::str_t table(dataset.name.c_str());
    std::vector<decore::str_t> columns;
    for (const host::FieldInfo& field : dataset.fields) columns.emplace_back(field.name.c_str());
    std::vector<std::u16string> names;
    for (const host::FieldInfo& field : dataset.fields) names.push_back(field.name);
    testsupport::StoredRows stored(korvane, dataset, names);
    const std::vector<std::uint32_t> ids = stored.objectIds();
    const decore::str_t blockingFile((scratch_->path() / (std::string(data.name) + ".blk")).u16string().c_str());
    testsupport::writeBlocks(*connection, table, blockingFile, scatter(ids));

    RefPtr<gpzef::IQuery> made;
    connection->createQuery(made, wot_test::kindNamed("QUERY_GET_EXISTINGBLOCKS").guid, false);
    RefPtr<gpzef::IQueryGetExistingBlocks> existing(made);
    existing->setTableName(table);
    existing->setBlockingFile(blockingFile);
    existing->execute();
    RefPtr<gpzef::IResultGetExistingBlocks> blocks(existing->getResult());
    ASSERT_TRUE(blocks->isSucceeded());

    connection->createQuery(made, wot_test::kindNamed("QUERY_COUNT_BLOCKRECORDS").guid, false);
    RefPtr<gpzef::IQueryCountBlockRecords> count(made);
    RefPtr<gpzef::IResultCount> counted(count->getResult());
    connection->createQuery(made, wot_test::kindNamed("QUERY_GET_BLOCKRECORDS").guid, false);
    RefPtr<gpzef::IQueryGetBlockRecords> records(made);
    RefPtr<gpzef::IResultGetBlockRecords> rows(records->getResult());
    count->setTableName(table);
    records->setTableName(table);

    std::vector<std::uint32_t> seen;
    std::size_t blockCount = 0;
    decore::gis_variant_t name, value;
    while (blocks->next()) {
      ASSERT_TRUE(blocks->getValue(name));
      const decore::str_t& block = name.Get<decore::str_t>();
      ++blockCount;
      count->setBlocking(blockingFile, block, true);
      count->execute();
      ASSERT_TRUE(counted->isSucceeded());
      const auto size = static_cast<unsigned>(counted->getCount());
      std::uint32_t previous = 0;
      for (unsigned first = 0; first < size; first += kPiece) {
        records->setColumns(blockingFile, columns);
        records->setBlock(block, true);
        records->setRange(first, std::min(kPiece, size - first));
        records->execute();
        ASSERT_TRUE(rows->isSucceeded()) << win::fromUtf16(rows->getErrorText());
        while (rows->next()) {
          const std::uint32_t id = rows->getRecordId();
          ASSERT_GT(id, previous);  // ascending within the block
          previous = id;
          seen.push_back(id);
          ASSERT_TRUE(stored.find(id)) << id;
          for (unsigned i = 0; i < columns.size(); ++i) {
            ASSERT_TRUE(rows->getValueAt(i, value));
            ASSERT_EQ(testsupport::readText(value), stored.text(i))
                << "record " << id << ", " << win::fromUtf16(names[i]);
          }
        }
      }
    }
    EXPECT_EQ(blockCount, scatter(ids).size());
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, ids);
  }
}

}  // namespace
