// The data compressor's block loop and its input checks: the blocks and
// their runs, the record counts of the table and the blocking file, the
// fields of the parameters against the table's, and the rows compressed
// against the rows the table holds.
#include "sources/compress/GpZefDataCompressor.h"

#include "core/exception.h"
#include "core/tool_utils.h"
#include "core/variant_visitors.h"
#include "dataconn/GpZefBlockingIndex.h"
#include "dataconn/query_kinds.h"
#include "dataconn/record_results.h"
#include "dataconn/result_check.h"
#include "dataconn/value_results.h"
#include "platform/win/com_error.h"
#include "platform/win/synch.h"
#include "sources/GpZefDataConnWotUtils.h"
#include "sources/compress/GpZefDataCompressorErrors.h"
#include "sources/compress/GpZefDataCompressorQueries.h"

namespace gpzefcompress {

namespace {

// The same text stands in GpZefDataCompressorErrors.cpp, so a failed query result and a raised
// fault name one source.
constexpr const WCHAR* kSource = u"sources\\compress\\GpZefDataCompressor";

// `done` blocks of `blocks` (with a fraction of the next one), as the
// percentage from 8 to 85.
double blockProgress(double done, std::size_t blocks) { return 8.0 + 77.0 * done / static_cast<double>(blocks); }

}  // namespace

// The order of the steps matters: buildBlocks cuts the runs that size the shape states, checkInput
// stores the row count that checkRowCount needs at the end, and the bit stream is created before
// the first compressors. One memory table serves all blocks in turn.
void CGpZefDataCompressor::compress(CGpZefTempFile& store, BlockList& blocks, FieldStates& fieldStates,
                                    ShapeStates& shapeStates) {
  // The first dataset's version serves for all datasets of the run.
  const std::uint32_t version = parametersOf(0).getVersion();
  MemoryTable table;
  // One empty query slot per dataset. The slots are cleared on success and on failure alike, so no
  // query outlives the run.
  blockQueries_.assign(driver_->getDatasetCount(), {});
  try {
    driver_->checkCancel();
    buildBlocks(driver_->getBlockLevel(), blocks);
    checkInput(blocks);
    driver_->checkCancel();
    initFieldStates(fieldStates);
    initShapeStates(blocks.size(), shapeStates);
    driver_->checkCancel();
    createBitStream(version);
    driver_->checkCancel();
    driver_->setProgress(8.0);
    std::uint64_t total = 0;
    for (std::size_t b = 0; b < blocks.size(); ++b) {
      driver_->checkCancel();
      createCompressors(fieldStates, shapeStates);
      driver_->checkCancel();
      // Faults of these three kinds, cancellation among them, reach the caller unchanged. Anything
      // else thrown while the block is prepared becomes the general prepare fault.
      try {
        prepareBlockData(b, blocks[b], fieldStates, shapeStates, table);
      } catch (const decore::RootException&) {
        throw;
      } catch (const _com_error&) {
        throw;
      } catch (const gpzef_utils::OperationCancelledException&) {
        throw;
      } catch (...) {
        data_fault::unknownPrepareError();
      }
      driver_->checkCancel();
      // A block that delivered no rows puts nothing in the store, but still counts towards the
      // progress.
      if (table.getRowCount() > 0) compressBlock(b, blocks.size(), blocks[b], store, table, version);
      driver_->setProgress(blockProgress(static_cast<double>(b + 1), blocks.size()));
      total += table.getRowCount();
    }
    // The total is complete only after the last block, so a shortfall shows up here, when the
    // store is already filled.
    checkRowCount(total);
  } catch (...) {
    blockQueries_.clear();
    throw;
  }
  blockQueries_.clear();
}

// k is not reset between datasets, because it is both the column of the packed table and the key
// in the store. With 3 physical fields in the first dataset, the second one starts at k = 3.
void CGpZefDataCompressor::compressBlock(std::size_t blockIndex, std::size_t blockCount, const BlockInfo& block,
                                         CGpZefTempFile& store, const MemoryTable& table, std::uint32_t version) {
  std::uint32_t k = 0;
  for (std::size_t d = 0; d < driver_->getDatasetCount(); ++d) {
    const std::size_t fields = parametersOf(d).getPhysicalFieldCount();
    for (std::size_t g = 0; g < fields; ++g, ++k) {
      driver_->checkCancel();
      // This has to come before compressColumn, which packs the values with the precision settled
      // here.
      adjustFixedPrecision(d, g, k, block, table);
      driver_->checkCancel();
      decore::blob_t bytes = compressColumn(d, g, k, table, version);
      driver_->checkCancel();
      store.write(static_cast<std::uint32_t>(blockIndex), k, bytes);
      // Progress moves after every 20th field of a dataset. For a single dataset of 40 fields in
      // the first of 2 blocks, g = 19 gives 0.5 blocks done, so 8 + 77 * 0.5 / 2 = 27.25.
      if (g % 20 == 19) {
        driver_->setProgress(
            blockProgress(static_cast<double>(blockIndex) + static_cast<double>(g + 1) / fields, blockCount));
      }
    }
  }
}

// Asks the first dataset's table for the block names at this level, counts the records of each and
// cuts them into runs. With 1000 records per run, a block of 2500 becomes (0, 1000), (1000, 1000)
// and (2000, 500), all under the same name.
void CGpZefDataCompressor::buildBlocks(std::int32_t level, BlockList& blocks) {
  blocks.clear();
  const gpzef::ConnectedTable& table = driver_->getDataset(0).table;
  const decore::str_t& blockingFile = driver_->getBlockingFile();
  auto existing = newQuery<gpzef::IQueryGetExistingBlocks, gpzef::IResultGetExistingBlocks>(
      *table.connection, QUERY_GET_EXISTINGBLOCKS, "QUERY_GET_EXISTINGBLOCKS");
  existing.query->setTableName(table.tableName);
  existing.query->setBlockingFile(blockingFile);
  existing.query->setLevel(level);
  existing.query->execute();
  gpzef::checkResult(*existing.result, decore::src_location_t(kSource, __LINE__));

  // One count query serves all names; only its blocking condition is set anew in the loop.
  auto count = newQuery<gpzef::IQueryCountBlockRecords, gpzef::IResultCount>(
      *table.connection, QUERY_COUNT_BLOCKRECORDS, "QUERY_COUNT_BLOCKRECORDS");
  count.query->setTableName(table.tableName);
  const std::uint32_t perRun = driver_->getRecordsPerBlock();
  while (existing.result->next()) {
    driver_->checkCancel();
    decore::gis_variant_t value;
    existing.result->getValue(value);
    utils::StringVisitor name;
    value.Accept(name);
    count.query->setBlocking(blockingFile, name.text, true);
    count.query->execute();
    gpzef::checkResult(*count.result, decore::src_location_t(kSource, __LINE__));
    // Blocks without records are dropped. The test also keeps a negative count away from the
    // unsigned cast below.
    if (count.result->getCount() <= 0) continue;
    const auto n = static_cast<std::uint32_t>(count.result->getCount());
    std::uint32_t s = 0;
    // Zero records per run means that blocks stay whole. The strict comparison leaves the last run
    // to the line after the loop, so 2000 records in runs of 1000 give two runs and no empty
    // third. Comparing with n - s, where s stays below n, avoids the overflow that s + perRun
    // could have.
    if (perRun != 0) {
      for (; perRun < n - s; s += perRun) blocks.push_back({name.text, s, perRun});
    }
    if (s < n) blocks.push_back({name.text, s, n - s});
  }
  if (blocks.empty()) blocks.push_back({u".0", 0, 0});
}

// Expects the list from buildBlocks and recognises its placeholder by the zero record count. An
// empty input only warns; a wrong record count or a missing field throws.
void CGpZefDataCompressor::checkInput(const BlockList& blocks) {
  readRecordCount(driver_->getBlockingFile());
  driver_->checkCancel();
  if (blocks.empty() || (blocks.size() == 1 && blocks[0].recordCount == 0)) {
    gpzef_utils::Messages::addNonEmptyWarning(driver_->getMessages(), u"Empty output generated");
  }
  for (std::size_t d = 0; d < driver_->getDatasetCount(); ++d) matchFields(driver_->getDataset(d));
}

// Compares the blocking file's record count with the rows of each dataset. 110 records against 100
// rows always fail, while 90 fail only when the driver asks for an exact count. Without a blocking
// file the rows are still counted, since checkRowCount uses them; the member ends up with the last
// dataset's count.
void CGpZefDataCompressor::readRecordCount(const decore::str_t& blockingFile) {
  std::uint64_t blockingRecords = 0;
  if (!blockingFile.isEmpty()) {
    gpzef::GpZefBlockingIndex index;
    index.open(decore::path_t(blockingFile));
    blockingRecords = index.getRecordCount();
    index.close();
  }
  sourceRowCount_ = 0;
  for (std::size_t d = 0; d < driver_->getDatasetCount(); ++d) {
    const gpzef::ConnectedTable& table = driver_->getDataset(d).table;
    sourceRowCount_ = static_cast<std::uint32_t>(gpzef::countRecords(*table.connection, table.tableName));
    if (blockingFile.isEmpty()) continue;
    const int records = static_cast<int>(blockingRecords), rows = static_cast<int>(sourceRowCount_);
    if (blockingRecords > sourceRowCount_) data_fault::tooManyBlockingRecords(records, rows);
    if (driver_->isExactRecordCount() && blockingRecords != sourceRowCount_) {
      data_fault::blockingRecordsDiffer(records, rows);
    }
  }
}

// The check goes one way: table fields that the parameters don't name are accepted.
void CGpZefDataCompressor::matchFields(const gpzef::CompressDataset& dataset) {
  gpzef::IConnection& connection = *dataset.table.connection;
  gpzef::RefPtr<gpzef::IQuery> query;
  connection.createQuery(query, QUERY_DESCRIBE_TABLE, false);
  gpzef::RefPtr<gpzef::IQueryTable> describe(query);
  if (!describe) data_fault::cannotCreateTableQuery();
  describe->setTableName(dataset.table.tableName);
  connection.execute(query);
  gpzef::RefPtr<gpzef::IResultTableDescription> description(query->getResult());
  // The description may still be filling when execute returns, so its fields are read only after
  // this event. The wait has no time limit and doesn't look at cancellation.
  if (description) WaitForSingleObject(description->getCompletionEvent(), INFINITE);
  if (!description || !description->isSucceeded() || !description->isCompleted()) data_fault::tableQueryFailed();
  gpzefparams::ConstLogicalFieldIterator fields(dataset.parameters);
  for (; fields.current(); fields.next()) {
    const decore::str_t& source = fields.current()->getSourceName();
    if (findSourceField(*description, source) < 0) data_fault::fieldNotInDataset(source);
  }
}

// Gives the index of the first field whose name matches without regard to case, or -1.
int CGpZefDataCompressor::findSourceField(gpzef::IResultTableDescription& description, const decore::str_t& name) {
  for (unsigned i = 0; i < description.getFieldCount(); ++i) {
    if (description.getFieldName(i).equals(name, false)) return static_cast<int>(i);
  }
  return -1;
}

// With 100 source rows, a total of 98 throws, while 102 only adds a warning and the run succeeds.
// The comparisons use the unsigned counts; the int copies serve the message texts.
void CGpZefDataCompressor::checkRowCount(std::uint64_t total) {
  const int compressed = static_cast<int>(total), rows = static_cast<int>(sourceRowCount_);
  if (total < sourceRowCount_) data_fault::outputSmallerThanSource(compressed, rows);
  if (total > sourceRowCount_) {
    gpzef_utils::Messages::addNonEmptyWarning(driver_->getMessages(),
                                              data_fault::outputBiggerThanSource(compressed, rows));
  }
}

}  // namespace gpzefcompress
