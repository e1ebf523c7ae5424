// The kind interfaces of the queries that add setters of their own to the
// framework's table, column and blocking queries (query.h), and the two
// objects a caller may hand to the block queries.
//
// Block queries work on the blocks of a blocking index (GpZefBlockingIndex.h):
// named groups of a table's records. An empty block name, or an empty
// blocking-index path, stands for the whole table.
#pragma once

#include <cstdint>
#include <vector>

#include "core/ref_ptr.h"
#include "core/str.h"
#include "core/variant.h"
#include "dataconn/query.h"
#include "dataconn/ref_counter.h"
#include "platform/win/unknown.h"

namespace gpzef {

// The column name it takes does not change the answer: the description is
// that of the table's shape field.
class IQueryDescribeGeometry : public IQueryColumn {};

// Called by the record cursor for every host row it fetches, before the
// row's values are read. The system never supplies one.
class IRowHook {
 public:
  virtual ~IRowHook() = default;
  // The row is the host's (it offers the host's row interface), valid
  // during the call.
  virtual void onRow(IUnknown* row) = 0;
};

// Names the block into which QUERY_WRITE_ATTRIBUTEBLOCKINFO moves a record,
// from the record's value of the blocking attribute.
class IBlockNamer : public IRefCounter {
 public:
  virtual decore::str_t makeBlockName(const decore::gis_variant_t& value) = 0;
  // The source block whose records follow.
  virtual void beginBlock(const decore::str_t& blockName) = 0;
};

// Opens the blocking index at the path, or makes an empty one where no file
// is. The flag is kept, never read.
class IQueryCreateBlockingInfo : public IQueryTable {
 public:
  virtual void setBlockingFile(const decore::str_t& path, bool flag) = 0;
};

// Only checks the connection; its setBlockingFile takes nothing.
class IQueryCommitBlockingInfo : public IQueryBlockInfo {};

// The blocks of the index, cut to the level.
class IQueryGetExistingBlocks : public IQueryBlockInfo {};

class IQueryCountBlockRecords : public IQueryTable {
 public:
  // The blocking index and the block whose records are counted; an empty
  // path or name counts the whole table. The flag is kept, never read.
  virtual void setBlocking(const decore::str_t& blockingFile, const decore::str_t& block, bool flag) = 0;
};

// Stored with the records query and never read.
struct AuxiliaryList {
  std::int32_t head = 0;
  std::vector<std::uint32_t> items;
};

// The records of a table or of one block, column by column. The setters
// write into the result; call setColumns, then setBlock, then setRange.
class IQueryGetBlockRecords : public IQueryTable {
 public:
  // The blocking index the block's records come from (empty: the table in
  // order) and the columns delivered, in this order. Resets the block and
  // the window.
  virtual void setColumns(const decore::str_t& blockingFile, const std::vector<decore::str_t>& columns) = 0;
  // Counts the block in the index to know where it must end; raises what
  // the count raises. The flag has no effect.
  virtual void setBlock(const decore::str_t& block, bool flag) = 0;
  virtual void setAuxiliaryLists(const std::vector<decore::str_t>& names, const AuxiliaryList& list) = 0;
  // Only the records at positions first to first + count - 1 of the table
  // or the block.
  virtual void setRange(unsigned first, unsigned count) = 0;
  // Not owned; null for none.
  virtual void setRowHook(IRowHook* hook) = 0;

  void setSource(const decore::str_t& blockingFile, const std::vector<decore::str_t>& columns) {
    setColumns(blockingFile, columns);
  }
};

// The boxes of the shapes of a table's or a block's records.
class IQueryGetBlockRecordsExtents : public IQueryTable {
 public:
  // Set the table name first: it is copied now.
  virtual void setShapeColumn(const decore::str_t& blockingFile, const decore::str_t& column) = 0;
  virtual void setBlock(const decore::str_t& block, bool flag) = 0;

  void setSource(const decore::str_t& blockingFile, const decore::str_t& column) {
    setShapeColumn(blockingFile, column);
  }
};

// The box of a block's shapes, or the stored extent of the whole table
// (empty block name).
class IQueryGetBlockExtent : public IQueryTable {
 public:
  virtual void setShapeColumn(const decore::str_t& blockingFile, const decore::str_t& column) = 0;
  virtual void setBlock(const decore::str_t& block, bool flag) = 0;

  void setSource(const decore::str_t& blockingFile, const decore::str_t& column) {
    setShapeColumn(blockingFile, column);
  }
};

// Moves records from block to block. With fewer names than records, the
// last name serves the rest.
class IQueryWriteBlockInfo : public IQueryTable {
 public:
  virtual void setRecordMove(const decore::str_t& blockingFile, const decore::str_t& fromBlock,
                             const decore::str_t& toBlock, const std::vector<std::uint32_t>& recordIds) = 0;
  virtual void setRecordMoves(const decore::str_t& blockingFile, const std::vector<decore::str_t>& fromBlocks,
                              const std::vector<decore::str_t>& toBlocks,
                              const std::vector<std::uint32_t>& recordIds) = 0;

  void setBlockRecords(const decore::str_t& blockingFile, const decore::str_t& fromBlock, const decore::str_t& toBlock,
                       const std::vector<std::uint32_t>& recordIds) {
    setRecordMove(blockingFile, fromBlock, toBlock, recordIds);
  }
};

// Splits every block of a source index by a column's value into the index
// of setBlockingFile, the namer naming each record's new block.
class IQueryWriteAttributeBlockInfo : public IQueryBlockInfo {
 public:
  virtual void setSourceBlockingFile(const decore::str_t& path) = 0;
  // Adds a reference of its own.
  virtual void setBlockNamer(IBlockNamer* namer) = 0;
  // Empty: no column is read, and the namer receives null values.
  virtual void setAttributeName(const decore::str_t& column) = 0;
  // The level at which the source blocks are taken.
  virtual void setSourceLevel(int level) = 0;
};

// Merges the blocks of the index up to the level.
class IQueryCleanBlockingInfo : public IQueryBlockInfo {};

}  // namespace gpzef
