// The block queries that create or change blocking information
// (WotQueryBlocksImpl.h).
#include <algorithm>

#include "core/exception.h"
#include "core/path.h"
#include "dataconn/result_check.h"
#include "dataconn/result_codes.h"
#include "platform/win/format.h"
#include "sources/Wot/WotBlockFaults.h"
#include "sources/Wot/WotQueryBlocksImpl.h"

namespace wot_connection {

namespace {

using gpzef::QueryOutcome;

constexpr const WCHAR* kSource = u"sources\\Wot\\WotQueryBlockingInfo";

template <class Result>
gpzef::RefPtr<Result> newResult() {
  return gpzef::RefPtr<Result>(new Result, gpzef::adoptRef);
}

// The false makes the query synchronous: runNested calls execute itself and reads the result
// straight afterwards.
template <class Query>
gpzef::RefPtr<Query> newQuery(CWotConnection& connection) {
  return gpzef::RefPtr<Query>(new Query(connection, false), gpzef::adoptRef);
}

// A nested query's failure ends the query that runs it.
void runNested(gpzef::IQuery& query, int line) {
  // execute leaves its failure in the result instead of throwing it. checkResult turns it back
  // into an exception at the caller's line, which the outer query's frame folds into the outer
  // result.
  query.execute();
  gpzef::checkResult(*query.getResult(), decore::src_location_t(kSource, line));
}

}  // namespace

// ---------------------------------------------------------------------------
// QUERY_CREATE_BLOCKINGINFO

CWotQueryCreateBlockingInfo::CWotQueryCreateBlockingInfo(CWotConnection& connection, bool async)
    : QueryBlockingImpl(newResult<CWotBoolResult>(), async), CWotConnectionHelper(connection) {}

void CWotQueryCreateBlockingInfo::setBlockingFile(const decore::str_t& path, bool flag) {
  setBlockingFile(path);
  flag_ = flag;
}

void CWotQueryCreateBlockingInfo::execute() {
  gpzef::RefPtr<CWotBoolResult> created(result());
  QueryOutcome outcome = runOnConnection([&]() -> QueryOutcome {
    // An empty file name ends the query before any path is built, with the code and text of a
    // connection that is not open.
    if (blockingFile().isEmpty()) {
      return {false, gpzef::result_code::kConnectionNotOpen, gpzef::result_code::kConnectionNotOpenText};
    }
    return prepareIndex();
  });
  created->value = false;
  created->setError(outcome.ok, outcome.code, outcome.text);
}

// Ends in one of four ways: an index that opens is left as it is; a file that is there but fails
// to open rethrows its error; a missing folder is returned as a failure without an exception;
// otherwise a new index is created. Running it twice on the same path therefore keeps the first
// index.
QueryOutcome CWotQueryCreateBlockingInfo::prepareIndex() {
  const decore::path_t path(blockingFile());
  try {
    gpzef::GpZefBlockingIndex index;
    // Opening is the test itself: it proves that the file is a usable index, which its mere
    // existence would not.
    index.open(path);
    index.close();
    return {};
  } catch (...) {
    // A file that is there but does not open is reported, never replaced:
    // only a missing index is made anew.
    if (path.exists()) throw;
  }
  const decore::str_t folder = path.getDirectory(false);
  if (!decore::path_t(folder).exists()) {
    return {false, gpzef::result_code::kFolderMissing,
            decore::str_t(win::format(block_text::kFolderMissing, folder.c_str()).c_str())};
  }
  gpzef::GpZefBlockingIndex index;
  index.create(path);
  index.close();
  return {};
}

// ---------------------------------------------------------------------------
// QUERY_COMMIT_BLOCKINGINFO

CWotQueryCommitBlockingInfo::CWotQueryCommitBlockingInfo(CWotConnection& connection, bool async)
    : QueryBlockingImpl(newResult<CWotPlainResult>(), async), CWotConnectionHelper(connection) {}

// Succeeds whenever the connection opens. There is nothing to flush, because the queries that
// change an index close it within their own run.
void CWotQueryCommitBlockingInfo::execute() {
  gpzef::RefPtr<CWotPlainResult> committed(result());
  QueryOutcome outcome = runOnConnection([] { return QueryOutcome{}; });
  committed->setError(outcome.ok, outcome.code, outcome.text);
}

// ---------------------------------------------------------------------------
// QUERY_WRITE_BLOCKINFO

CWotQueryWriteBlockInfo::CWotQueryWriteBlockInfo(CWotConnection& connection, bool async)
    : QueryBlockingImpl(newResult<CWotCountResult>(), async), CWotConnectionHelper(connection) {}

// Lists of one name are enough for any number of records, since moveRecords repeats the last name.
void CWotQueryWriteBlockInfo::setRecordMove(const decore::str_t& blockingFile, const decore::str_t& fromBlock,
                                            const decore::str_t& toBlock, const std::vector<std::uint32_t>& recordIds) {
  setRecordMoves(blockingFile, {fromBlock}, {toBlock}, recordIds);
}

void CWotQueryWriteBlockInfo::setRecordMoves(const decore::str_t& blockingFile,
                                             const std::vector<decore::str_t>& fromBlocks,
                                             const std::vector<decore::str_t>& toBlocks,
                                             const std::vector<std::uint32_t>& recordIds) {
  setBlockingFile(blockingFile);
  fromBlocks_ = fromBlocks;
  toBlocks_ = toBlocks;
  recordIds_ = recordIds;
}

void CWotQueryWriteBlockInfo::execute() {
  gpzef::RefPtr<CWotCountResult> moved(result());
  // Counts up as records are moved, so after a failure it holds the number moved before it, not 0.
  moved->value = 0;
  QueryOutcome outcome = runOnConnection([&] {
    moveRecords(*moved);
    return QueryOutcome{};
  });
  moved->setError(outcome.ok, outcome.code, outcome.text);
}

void CWotQueryWriteBlockInfo::moveRecords(CWotCountResult& moved) {
  moved.setProgress(0);
  // Guards the size() - 1 in the loop: on an empty list it would wrap to the largest size_t, and
  // min would then pick i and read past the end. Without record ids the loop does not run, and
  // empty lists are allowed.
  if (!recordIds_.empty() && (fromBlocks_.empty() || toBlocks_.empty())) block_fault::noBlockNames();
  gpzef::GpZefBlockingIndex index;
  // Opened even when there are no ids, so a blocking file that does not open still fails the
  // query.
  index.open(blockingFile());
  for (std::size_t i = 0; i < recordIds_.size(); ++i) {
    // A shorter list lends its last name to the rest.
    const decore::str_t& from = fromBlocks_[std::min(i, fromBlocks_.size() - 1)];
    // With ids {7, 8, 9} and toBlocks {"A", "B"}, record 9 has i = 2 and min(2, 1) = 1, so it goes
    // to "B" like record 8. Names beyond the number of ids are ignored.
    const decore::str_t& to = toBlocks_[std::min(i, toBlocks_.size() - 1)];
    index.moveRecord(recordIds_[i], from, to);
    moved.setProgress(++moved.value);
  }
  index.close();
}

// ---------------------------------------------------------------------------
// QUERY_CLEAN_BLOCKINGINFO

CWotQueryCleanBlockingInfo::CWotQueryCleanBlockingInfo(CWotConnection&, bool async)
    : QueryBlockingImpl(newResult<CWotPlainResult>(), async) {}

// Works on the index file alone. The connection given to the constructor is not kept, and the
// opening step simply answers true, so the query runs on any thread and whether or not the
// connection is open.
void CWotQueryCleanBlockingInfo::execute() {
  gpzef::RefPtr<CWotPlainResult> cleaned(result());
  QueryOutcome outcome = gpzef::runQuery([] { return true; },
                                         [&] {
                                           gpzef::GpZefBlockingIndex index;
                                           index.open(blockingFile());
                                           index.mergeToLevel(level());
                                           index.close();
                                         });
  cleaned->setError(outcome.ok, outcome.code, outcome.text);
}

// ---------------------------------------------------------------------------
// QUERY_WRITE_ATTRIBUTEBLOCKINFO

CWotQueryWriteAttributeBlockInfo::CWotQueryWriteAttributeBlockInfo(CWotConnection& connection, bool async)
    : QueryBlockingImpl(newResult<CWotCountResult>(), async), CWotConnectionHelper(connection) {}

void CWotQueryWriteAttributeBlockInfo::execute() {
  gpzef::RefPtr<CWotCountResult> moved(result());
  moved->value = 0;
  QueryOutcome outcome = runOnConnection([&] {
    splitBlocks(*moved);
    return QueryOutcome{};
  });
  // splitBlocks leaves outputIndex_ open when it succeeds and may leave it open when it throws, so
  // both paths close it here. The close is also reached when the index was never opened, for
  // instance when the namer is missing.
  try {
    outputIndex_.close();
  } catch (...) {
    // Whatever happened, the run ends here.
  }
  // Lets go of the nested query and its result now rather than with this object, and with them
  // their hold on the connection.
  records_ = nullptr;
  moved->setError(outcome.ok, outcome.code, outcome.text);
}

// Gives each record of the source blocks a new block, named from its attribute value. The source
// index supplies the blocks and their records; the moves go to the output index.
void CWotQueryWriteAttributeBlockInfo::splitBlocks(CWotCountResult& moved) {
  // Checked before anything else, so a query without a namer creates or changes no file.
  if (!namer_) block_fault::noBlockNamer();
  moved.setProgress(0);
  prepareOutputIndex();
  listSourceBlocks();
  // Opened only now, after the nested create and clean queries have opened and closed the same
  // file themselves.
  outputIndex_.open(blockingFile());
  records_ = newQuery<CWotQueryGetBlockRecords>(connection());
  records_->setTableName(tableName());
  std::vector<decore::str_t> columns;
  // Without an attribute name the column list stays empty.
  if (!attributeName_.isEmpty()) columns.push_back(attributeName_);
  records_->setColumns(sourceBlockingFile_, columns);
  for (const decore::str_t& block : sourceBlocks_) splitBlock(block, moved);
  // Written after the last move, while the index is still open; a failed or cancelled split does
  // not get this far.
  gpzef::addAttributeBlockingMetadata(outputIndex_, attributeName_);
}

// The output index exists and holds the names of the source level, so that
// the records move from the names they are read under.
void CWotQueryWriteAttributeBlockInfo::prepareOutputIndex() {
  auto create = newQuery<CWotQueryCreateBlockingInfo>(connection());
  create->setTableName(tableName());
  create->setBlockingFile(blockingFile(), true);
  // Leaves an index that is already there unchanged, so the clean step below may meet records from
  // earlier runs as well as a new, empty file.
  runNested(*create, __LINE__);
  auto clean = newQuery<CWotQueryCleanBlockingInfo>(connection());
  clean->setTableName(tableName());
  clean->setBlockingFile(blockingFile());
  clean->setLevel(sourceLevel_);
  runNested(*clean, __LINE__);
}

void CWotQueryWriteAttributeBlockInfo::listSourceBlocks() {
  auto existing = newQuery<CWotQueryGetExistingBlocks>(connection());
  existing->setTableName(tableName());
  existing->setBlockingFile(sourceBlockingFile_);
  existing->setLevel(sourceLevel_);
  runNested(*existing, __LINE__);
  gpzef::RefPtr<gpzef::IResultGetExistingBlocks> blocks(existing->getResult());
  // The object can be executed again, and names from the run before must not be split a second
  // time.
  sourceBlocks_.clear();
  decore::gis_variant_t name;
  while (blocks->next()) {
    blocks->getValue(name);
    // The names are gathered in full before the first record moves, so the splitting does not
    // depend on this result staying open.
    sourceBlocks_.push_back(name.Get<decore::str_t>());
  }
}

// Reads one source block's records and moves each in the output index. The namer hears of the
// block once, before it is asked for the names of that block's rows.
void CWotQueryWriteAttributeBlockInfo::splitBlock(const decore::str_t& block, CWotCountResult& moved) {
  namer_->beginBlock(block);
  // records_ is shared by all blocks: the table and columns set in splitBlocks stay, and only the
  // block changes from run to run.
  records_->setBlock(block, true);
  runNested(*records_, __LINE__);
  gpzef::RefPtr<gpzef::IResultGetBlockRecords> rows(records_->getResult());
  decore::gis_variant_t value;
  while (rows->next()) {
    // Checked before a move and not between a move and its count, so after a cancellation
    // moved.value still equals the number of records moved.
    checkCancelled(isCancelled(), getTag());
    // Emptied first, so that nothing of the previous row can reach the namer.
    value.reset();
    rows->getValue(value);
    const decore::str_t newBlock = namer_->makeBlockName(value);
    outputIndex_.moveRecord(static_cast<std::uint32_t>(rows->getCurrentRecordId()), block, newBlock);
    moved.setProgress(++moved.value);
  }
}

}  // namespace wot_connection
