// gpzefcompress::CGpZefDataCompressor turns the records of a run's datasets
// into compressed mini-blocks. It cuts the records into blocks (the blocks
// of the blocking file, each cut again into runs of at most the records per
// block), reads one block at a time into a memory table, normalises and
// packs it, compresses every physical field with a column compressor made
// for the block, and keeps each result in the temporary store under (block
// index, physical-field index), the physical fields counted over all
// datasets from 0 in every block. The writer glue copies them into the
// container in that order.
//
// It reads records only through the queries of the datasets' connections
// and reports warnings, progress (8 to 85) and cancellation through the
// driver. The steps live in their own files: the input checks and the
// block loop (GpZefDataCompressor.cpp), the field and shape states and the
// compressors of a block (GpZefDataCompressorStates.cpp), and the block's
// data from reading to compressed bytes (GpZefBlockData.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Compressor/zeftypes.h"
#include "core/blob.h"
#include "core/ref_ptr.h"
#include "core/str.h"
#include "dataconn/description_results.h"
#include "dataconn/query.h"
#include "sources/compress/GpZefCompressImpl.h"
#include "sources/compress/GpZefCompressStates.h"
#include "sources/compress/GpZefTempFile.h"
#include "sources/compress/MemoryTable.h"

namespace gpzefcompress {

class CGpZefDataCompressor {
 public:
  // The driver is not owned; it gives the datasets and settings.
  explicit CGpZefDataCompressor(gpzef::CGpZefCompressImpl* driver);
  CGpZefDataCompressor(const CGpZefDataCompressor&) = delete;
  CGpZefDataCompressor& operator=(const CGpZefDataCompressor&) = delete;
  virtual ~CGpZefDataCompressor();

  // The whole run: fills the three lists and the store. Fails, and leaves
  // no container to be written, when the host delivered fewer rows than
  // its table holds.
  void compress(CGpZefTempFile& store, BlockList& blocks, FieldStates& fieldStates, ShapeStates& shapeStates);

  // Input checks (the first dataset's table and blocking file)
  // The runs of every block with records; the placeholder {".0", 0, 0}
  // when there is none.
  void buildBlocks(std::int32_t level, BlockList& blocks);
  void checkInput(const BlockList& blocks);
  void readRecordCount(const decore::str_t& blockingFile);
  std::uint32_t getSourceRowCount() const { return sourceRowCount_; }
  // Every source field of the parameters must be a field of the table
  // (names without case).
  void matchFields(const gpzef::CompressDataset& dataset);
  static int findSourceField(gpzef::IResultTableDescription& description, const decore::str_t& name);
  void checkRowCount(std::uint64_t total);

  // States and compressors
  void initFieldStates(FieldStates& fieldStates);
  void initShapeStates(std::size_t blockCount, ShapeStates& shapeStates);
  void createBitStream(std::uint32_t version);
  // Fresh compressors for a block, their parameter blocks set up.
  void createCompressors(const FieldStates& fieldStates, const ShapeStates& shapeStates);
  // REQUIRES: createCompressors ran.
  zefdb_utils::IVekCompressor* getCompressor(std::size_t dataset, std::size_t field) const {
    return compressors_[dataset][field];
  }
  decore::str_t getFieldGroupName(std::size_t dataset, std::size_t field) const;

  // A block's data
  // Reads the block into the table (one column per logical field), widens
  // the states by its values, sorts, normalises and packs it (one column per
  // physical field).
  void prepareBlockData(std::size_t blockIndex, const BlockInfo& block, FieldStates& fieldStates,
                        ShapeStates& shapeStates, MemoryTable& table);
  // By the first dataset's sorting fields that name a logical field.
  void sortRows(MemoryTable& table);
  void normalizeValues(const FieldStates& fieldStates, const BlockInfo& block, MemoryTable& table);
  void packFieldGroups(MemoryTable& table);
  // Lowers a FIXED compressor's precision so that the column's largest
  // magnitude fits 32 bits.
  void adjustFixedPrecision(std::size_t dataset, std::size_t field, std::uint32_t column, const BlockInfo& block,
                            const MemoryTable& table);
  decore::blob_t compressColumn(std::size_t dataset, std::size_t field, std::uint32_t column, const MemoryTable& table,
                                std::uint32_t version);

 private:
  const gpzefparams::CompressParameters& parametersOf(std::size_t dataset) const;
  void releaseCompressors();
  void computeGrid(std::size_t dataset, ShapeState& shapeState, bool is64);
  std::int32_t readShapeType(std::size_t dataset);
  void readBlock(std::size_t dataset, std::uint32_t firstColumn, std::size_t blockIndex, const BlockInfo& block,
                 FieldStates& fieldStates, ShapeStates& shapeStates, MemoryTable& table);
  void compressBlock(std::size_t blockIndex, std::size_t blockCount, const BlockInfo& block, CGpZefTempFile& store,
                     const MemoryTable& table, std::uint32_t version);

  gpzef::CGpZefCompressImpl* driver_;
  std::uint32_t sourceRowCount_ = 0;
  // Per dataset, per physical field; one reference each.
  std::vector<std::vector<zefdb_utils::IVekCompressor*>> compressors_;
  // Per dataset: the block-record query, kept from the first block on.
  std::vector<gpzef::RefPtr<gpzef::IQuery>> blockQueries_;
  zefdb_utils::VekBufStream* bitStream_ = nullptr;
};

}  // namespace gpzefcompress
