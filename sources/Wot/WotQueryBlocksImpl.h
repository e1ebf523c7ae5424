// The ten block queries of a WOTABLE connection.
//
// Reading (WotQueryBlocksImpl.cpp):
//   QUERY_GET_EXISTINGBLOCKS       the blocks of an index, cut to the level
//   QUERY_COUNT_BLOCKRECORDS       the records of a block, counted in the
//                                  index alone; of the table, the host's row
//                                  count, or the index's record count when
//                                  that is smaller but not 0 (an index
//                                  without records stands for the table)
//   QUERY_GET_BLOCKRECORDS         the record cursor (WotResultGetBlockRecords.h)
//   QUERY_GET_BLOCKRECORDSEXTENTS  the same cursor, its values boxes
//   QUERY_GET_BLOCKEXTENT          the union of a block's normal boxes, or
//                                  the table's stored extent (no block)
// Writing (WotQueryBlockingInfo.cpp):
//   QUERY_CREATE_BLOCKINGINFO      opens the index, or makes an empty one
//                                  where no file is
//   QUERY_COMMIT_BLOCKINGINFO      checks the connection, touches no file
//   QUERY_WRITE_BLOCKINFO          moves records between blocks
//   QUERY_CLEAN_BLOCKINGINFO       merges the blocks up to the level; needs
//                                  no connection
//   QUERY_WRITE_ATTRIBUTEBLOCKINFO splits each source block by a column's
//                                  value, through the caller's block namer
//
// Each runs in the caller's thread and completes its result once, except
// the two record kinds, which complete it only when they fail: their
// callers test isSucceeded right after execute and read the rows. The kinds
// that loop over records (the block extent, the attribute split) stop with
// code 10000 when cancelled, or when a non-zero task tag, read as a
// gpzef_utils::CancelChecker, answers true. Changes to an index are made
// entry by entry: a query that fails leaves what it changed before.
#pragma once

#include <cstdint>
#include <vector>

#include "core/bbox.h"
#include "core/str.h"
#include "dataconn/GpZefBlockingIndex.h"
#include "dataconn/query.h"
#include "dataconn/query_execution.h"
#include "dataconn/query_kinds.h"
#include "dataconn/value_results.h"
#include "sources/Wot/WotConnectionImpl.h"
#include "sources/Wot/WotResultGetBlockRecords.h"
#include "sources/Wot/WotResultGetExistingBlocks.h"

namespace wot_connection {

// The result of the kinds that answer with success alone.
using CWotPlainResult = gpzef::ResultImpl<gpzef::IResult>;

// Raises the cancellation when the query was cancelled or the tag's cancel
// checker (a non-zero tag) answers true.
void checkCancelled(bool cancelled, std::intptr_t tag);

class CWotQueryCreateBlockingInfo final
    : public gpzef::QueryBlockingImpl<gpzef::IQueryCreateBlockingInfo, CWotBoolResult>,
      public CWotConnectionHelper {
 public:
  CWotQueryCreateBlockingInfo(CWotConnection& connection, bool async);
  using QueryBlockingImpl::setBlockingFile;
  void setBlockingFile(const decore::str_t& path, bool flag) override;
  // The value stays false.
  void execute() override;

 private:
  gpzef::QueryOutcome prepareIndex();

  bool flag_ = false;
};

class CWotQueryCommitBlockingInfo final
    : public gpzef::QueryBlockingImpl<gpzef::IQueryCommitBlockingInfo, CWotPlainResult>,
      public CWotConnectionHelper {
 public:
  CWotQueryCommitBlockingInfo(CWotConnection& connection, bool async);
  void setBlockingFile(const decore::str_t&) override {}
  void execute() override;
};

class CWotQueryGetExistingBlocks final
    : public gpzef::QueryBlockingImpl<gpzef::IQueryGetExistingBlocks, CWotResultGetExistingBlocks>,
      public CWotConnectionHelper {
 public:
  CWotQueryGetExistingBlocks(CWotConnection& connection, bool async);
  void execute() override;
};

class CWotQueryCountBlockRecords final : public gpzef::QueryTableImpl<gpzef::IQueryCountBlockRecords, CWotCountResult>,
                                         public CWotConnectionHelper {
 public:
  CWotQueryCountBlockRecords(CWotConnection& connection, bool async);
  void setBlocking(const decore::str_t& blockingFile, const decore::str_t& block, bool flag) override;
  // The count is stored also when the query fails: what was counted.
  void execute() override;

 private:
  gpzef::QueryOutcome count(std::int32_t& counted);

  decore::str_t blockingFile_;
  decore::str_t block_;
  bool flag_ = false;
};

class CWotQueryGetBlockRecords final
    : public gpzef::QueryBlockingImpl<gpzef::IQueryGetBlockRecords, CWotResultGetBlockRecords>,
      public CWotConnectionHelper {
 public:
  // A given result (the extents query's) is filled instead of one of its
  // own.
  CWotQueryGetBlockRecords(CWotConnection& connection, bool async, gpzef::RefPtr<CWotResultGetBlockRecords> given = {});

  void setTableName(const decore::str_t& name) override;
  void setColumns(const decore::str_t& blockingFile, const std::vector<decore::str_t>& columns) override;
  void setBlock(const decore::str_t& block, bool flag) override;
  void setAuxiliaryLists(const std::vector<decore::str_t>& names, const gpzef::AuxiliaryList& list) override;
  void setRange(unsigned first, unsigned count) override;
  void setRowHook(gpzef::IRowHook* hook) override { rowHook_ = hook; }
  // Opens the first window.
  void execute() override;

 private:
  gpzef::IRowHook* rowHook_ = nullptr;
};

// Holds no connection of its own: its inner record query, which shares its
// result, reaches the host.
class CWotQueryGetBlockRecordsExtents final
    : public gpzef::QueryTableImpl<gpzef::IQueryGetBlockRecordsExtents, CWotResultGetBlockRecordsExtents> {
 public:
  CWotQueryGetBlockRecordsExtents(CWotConnection& connection, bool async);

  void setTableName(const decore::str_t& name) override;
  void setShapeColumn(const decore::str_t& blockingFile, const decore::str_t& column) override;
  void setBlock(const decore::str_t& block, bool flag) override;
  void execute() override;

 private:
  gpzef::RefPtr<CWotQueryGetBlockRecords> records_;
};

class CWotQueryGetBlockExtent final : public gpzef::QueryBlockingImpl<gpzef::IQueryGetBlockExtent, CWotExtentResult>,
                                      public CWotConnectionHelper {
 public:
  CWotQueryGetBlockExtent(CWotConnection& connection, bool async);

  // The path goes where setBlockingFile puts it.
  void setShapeColumn(const decore::str_t& blockingFile, const decore::str_t& column) override;
  void setBlock(const decore::str_t& block, bool flag) override;
  // The box is stored also when the query fails.
  void execute() override;

 private:
  gpzef::QueryOutcome tableExtent(decore::bbox_t& box);
  gpzef::QueryOutcome blockExtent(decore::bbox_t& box);

  decore::str_t block_;
  decore::str_t shapeColumn_;
  bool flag_ = false;
};

class CWotQueryWriteBlockInfo final : public gpzef::QueryBlockingImpl<gpzef::IQueryWriteBlockInfo, CWotCountResult>,
                                      public CWotConnectionHelper {
 public:
  CWotQueryWriteBlockInfo(CWotConnection& connection, bool async);

  // The path goes where setBlockingFile puts it.
  void setRecordMove(const decore::str_t& blockingFile, const decore::str_t& fromBlock, const decore::str_t& toBlock,
                     const std::vector<std::uint32_t>& recordIds) override;
  void setRecordMoves(const decore::str_t& blockingFile, const std::vector<decore::str_t>& fromBlocks,
                      const std::vector<decore::str_t>& toBlocks, const std::vector<std::uint32_t>& recordIds) override;
  // The count is that of the records moved, also when the query fails.
  void execute() override;

 private:
  void moveRecords(CWotCountResult& moved);

  std::vector<decore::str_t> fromBlocks_;
  std::vector<decore::str_t> toBlocks_;
  std::vector<std::uint32_t> recordIds_;
};

class CWotQueryWriteAttributeBlockInfo final
    : public gpzef::QueryBlockingImpl<gpzef::IQueryWriteAttributeBlockInfo, CWotCountResult>,
      public CWotConnectionHelper {
 public:
  CWotQueryWriteAttributeBlockInfo(CWotConnection& connection, bool async);

  void setSourceBlockingFile(const decore::str_t& path) override { sourceBlockingFile_ = path; }
  void setBlockNamer(gpzef::IBlockNamer* namer) override { namer_ = gpzef::RefPtr<gpzef::IBlockNamer>(namer); }
  void setAttributeName(const decore::str_t& column) override { attributeName_ = column; }
  void setSourceLevel(int level) override { sourceLevel_ = level; }
  // The count is that of the records moved, also when the query fails.
  void execute() override;

 private:
  void splitBlocks(CWotCountResult& moved);
  void prepareOutputIndex();
  void listSourceBlocks();
  void splitBlock(const decore::str_t& block, CWotCountResult& moved);

  decore::str_t sourceBlockingFile_;
  decore::str_t attributeName_;
  gpzef::RefPtr<gpzef::IBlockNamer> namer_;
  std::int32_t sourceLevel_ = INT32_MAX;
  gpzef::GpZefBlockingIndex outputIndex_;
  gpzef::RefPtr<CWotQueryGetBlockRecords> records_;
  std::vector<decore::str_t> sourceBlocks_;
};

class CWotQueryCleanBlockingInfo final
    : public gpzef::QueryBlockingImpl<gpzef::IQueryCleanBlockingInfo, CWotPlainResult> {
 public:
  CWotQueryCleanBlockingInfo(CWotConnection& connection, bool async);
  void execute() override;
};

}  // namespace wot_connection
