// How the data compressor reads a block: one block-record query per
// dataset, kept from the first block on and set to each block's run, whose
// records fill the memory table one column per logical field while the
// double ranges and shape extents widen.
#include "container/formatters/formatter_guids.h"
#include "core/exception.h"
#include "dataconn/query_kinds.h"
#include "dataconn/record_results.h"
#include "dataconn/result_check.h"
#include "sources/compress/GpZefDataCompressor.h"
#include "sources/compress/GpZefDataCompressorErrors.h"
#include "sources/compress/GpZefDataCompressorQueries.h"
#include "sources/compress/GpZefValueNormalization.h"

namespace gpzefcompress {

namespace {

constexpr const WCHAR* kSource = u"sources\\compress\\GpZefDataCompressor";
constexpr std::uint32_t kRowsBetweenCancelChecks = 100;

std::uint32_t logicalFieldCount(const gpzefparams::CompressParameters& parameters) {
  std::uint32_t count = 0;
  for (std::size_t g = 0; g < parameters.getPhysicalFieldCount(); ++g) {
    count += static_cast<std::uint32_t>(parameters.getPhysicalField(g).getLogicalFieldCount());
  }
  return count;
}

// What a column's values widen as they are read: its value range when its
// formatter is a double one, the shape state's extents when it is a shape.
struct ColumnTarget {
  const GUID* formatterGuid;
  DoubleRange* range;
  bool widensRange;
  bool widensExtent;
};

}  // namespace

void CGpZefDataCompressor::prepareBlockData(std::size_t blockIndex, const BlockInfo& block, FieldStates& fieldStates,
                                            ShapeStates& shapeStates, MemoryTable& table) {
  driver_->checkCancel();
  std::uint32_t columns = 0;
  for (std::size_t d = 0; d < driver_->getDatasetCount(); ++d) columns += logicalFieldCount(parametersOf(d));
  table.resize(columns, block.recordCount);
  if (block.recordCount == 0) return;
  std::uint32_t firstColumn = 0;
  for (std::size_t d = 0; d < driver_->getDatasetCount(); ++d) {
    readBlock(d, firstColumn, blockIndex, block, fieldStates, shapeStates, table);
    firstColumn += logicalFieldCount(parametersOf(d));
  }
  sortRows(table);
  normalizeValues(fieldStates, block, table);
  packFieldGroups(table);
}

void CGpZefDataCompressor::readBlock(std::size_t dataset, std::uint32_t firstColumn, std::size_t blockIndex,
                                     const BlockInfo& block, FieldStates& fieldStates, ShapeStates& shapeStates,
                                     MemoryTable& table) {
  const gpzef::ConnectedTable& source = driver_->getDataset(dataset).table;
  if (!blockQueries_[dataset]) {
    auto made = newQuery<gpzef::IQueryGetBlockRecords, gpzef::IResultGetBlockRecords>(
        *source.connection, QUERY_GET_BLOCKRECORDS, "QUERY_GET_BLOCKRECORDS");
    made.query->setTableName(source.tableName);
    made.query->setRowHook(nullptr);
    blockQueries_[dataset] = gpzef::RefPtr<gpzef::IQuery>(made.query.get());
  }
  gpzef::RefPtr<gpzef::IQueryGetBlockRecords> query(blockQueries_[dataset]);
  gpzef::RefPtr<gpzef::IResultGetBlockRecords> records(query->getResult());

  const gpzefparams::CompressParameters& parameters = parametersOf(dataset);
  std::vector<decore::str_t> columns;
  std::vector<ColumnTarget> targets;
  for (std::size_t g = 0; g < parameters.getPhysicalFieldCount(); ++g) {
    const gpzefparams::PhysicalField& field = parameters.getPhysicalField(g);
    for (std::size_t j = 0; j < field.getLogicalFieldCount(); ++j) {
      columns.push_back(field.getLogicalField(j).getSourceName());
      const GUID& formatter = field.getLogicalField(j).getFormatterGuid();
      targets.push_back({&formatter, &fieldStates[dataset][g].valueRanges[j], isDoubleFormatter(formatter),
                         IsEqualGUID(formatter, zefdb_utils::kShapeFormatterGuid)});
    }
  }
  if (columns.empty()) data_fault::noColumns();

  query->setColumns(driver_->getBlockingFile(), columns);
  // Without a block, setBlock would only count the whole table for an end
  // that setRange replaces: one scan of the table per run.
  if (!block.name.isEmpty() && !driver_->getBlockingFile().isEmpty()) query->setBlock(block.name, true);
  query->setRange(block.firstRecord, block.recordCount);
  query->execute();
  gpzef::checkResult(*records, decore::src_location_t(kSource, __LINE__));

  ShapeState& shapeState = shapeStates[dataset];
  for (std::uint32_t r = 0; records->next(); ++r) {
    if (r == table.getRowCount()) table.addRow();
    if (r % kRowsBetweenCancelChecks == 0) driver_->checkCancel();
    for (std::uint32_t k = 0; k < columns.size(); ++k) {
      decore::gis_variant_t& cell = table.getValue(firstColumn + k, r);
      if (!records->getValueAt(k, cell)) cell.reset();
      if (targets[k].widensRange) updateValueRange(*targets[k].formatterGuid, cell, *targets[k].range);
      if (targets[k].widensExtent) updateBlockExtent(*targets[k].formatterGuid, shapeState, blockIndex, cell);
    }
  }
}

}  // namespace gpzefcompress
