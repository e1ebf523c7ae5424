// The reading block queries (WotQueryBlocksImpl.h).
#include "sources/Wot/WotQueryBlocksImpl.h"

#include <cfloat>

#include "core/tool_utils.h"
#include "dataconn/result_codes.h"
#include "platform/win/com_wrappers.h"
#include "sources/GpZefDataConnUtils.h"
#include "sources/Wot/WotBlockFaults.h"

namespace wot_connection {

namespace {

using gpzef::QueryOutcome;

// A shape type without Z and M: the stored extent is read as it is.
constexpr std::uint32_t kPlainShapeType = 8;

template <class Result>
gpzef::RefPtr<Result> newResult() {
  return gpzef::RefPtr<Result>(new Result, gpzef::adoptRef);
}

// For results that reach the host themselves and so need the connection; the overload above serves
// those that only hold a value.
template <class Result>
gpzef::RefPtr<Result> newResult(CWotConnection& connection) {
  return gpzef::RefPtr<Result>(new Result(connection), gpzef::adoptRef);
}

// Every minimum above every maximum: the first normal box replaces it.
decore::bbox_t startingBox() {
  decore::bbox_t box;
  box.state = decore::bbox_t::kNormal;
  box.xmin = box.ymin = box.zmin = box.mmin = DBL_MAX;
  // The maxima use -DBL_MAX because DBL_MIN is the smallest positive number, not the lowest one.
  // If no record brings a normal box, blockExtent succeeds with this box as it stands, so xmin
  // above xmax is the sign of an empty extent.
  box.xmax = box.ymax = box.zmax = box.mmax = -DBL_MAX;
  return box;
}

}  // namespace

// Stops the work by an exception, which the query's frame folds into its result. There are two
// sources: the query's own flag, and a checker whose address is carried in the tag. The tag must
// be 0 or the address of a living CancelChecker, since any other number would be followed as a
// pointer.
void checkCancelled(bool cancelled, std::intptr_t tag) {
  if (cancelled || (tag != 0 && reinterpret_cast<gpzef_utils::CancelChecker*>(tag)->isCancelled())) {
    throw gpzef_utils::OperationCancelledException();
  }
}

// ---------------------------------------------------------------------------
// QUERY_GET_EXISTINGBLOCKS

CWotQueryGetExistingBlocks::CWotQueryGetExistingBlocks(CWotConnection& connection, bool async)
    : QueryBlockingImpl(newResult<CWotResultGetExistingBlocks>(connection), async), CWotConnectionHelper(connection) {}

// Only opens the index at the asked level. The names are read afterwards, through next and
// getValue on the result, as listSourceBlocks does.
void CWotQueryGetExistingBlocks::execute() {
  gpzef::RefPtr<CWotResultGetExistingBlocks> blocks(result());
  QueryOutcome outcome = runOnConnection([&] {
    blocks->openIndex(tableName(), blockingFile(), level());
    return QueryOutcome{};
  });
  blocks->setError(outcome.ok, outcome.code, outcome.text);
}

// ---------------------------------------------------------------------------
// QUERY_COUNT_BLOCKRECORDS

CWotQueryCountBlockRecords::CWotQueryCountBlockRecords(CWotConnection& connection, bool async)
    : QueryTableImpl(newResult<CWotCountResult>(), async), CWotConnectionHelper(connection) {}

void CWotQueryCountBlockRecords::setBlocking(const decore::str_t& blockingFile, const decore::str_t& block, bool flag) {
  blockingFile_ = blockingFile;
  block_ = block;
  flag_ = flag;
}

void CWotQueryCountBlockRecords::execute() {
  gpzef::RefPtr<CWotCountResult> count(result());
  std::int32_t counted = 0;
  // The this-> is needed because the local result pointer named count hides the method.
  QueryOutcome outcome = runOnConnection([&] { return this->count(counted); });
  // Set on failure too, with whatever had been counted by then.
  count->value = counted;
  count->setError(outcome.ok, outcome.code, outcome.text);
}

// With a file and a block, counts the block's records in the index. With neither, or with a block
// but no file, returns the host's row count. With a file alone, returns the smaller of the row
// count and the number of indexed records.
QueryOutcome CWotQueryCountBlockRecords::count(std::int32_t& counted) {
  gpzef::GpZefBlockingIndex index;
  if (!blockingFile_.isEmpty() && !block_.isEmpty()) {
    // The index alone: the host table is not touched.
    index.open(blockingFile_);
    // Walks the block record by record, so the time grows with the block's size.
    for (auto& records = index.firstRecordOfBlock(block_); !records.atEnd(); records.nextRecord()) ++counted;
    index.close();
    return {};
  }
  win::ComPtr<host::IHostTable> table = openTable(tableName());
  if (!table) return {false, gpzef::result_code::kNotFound, block_text::kCannotOpenTable};
  LONG rows = 0;
  win::checkCall(table->get_RowCount(nullptr, &rows));
  counted = rows;
  if (!blockingFile_.isEmpty()) {
    index.open(blockingFile_);
    // An index without records has no block either: it stands for the
    // whole table, as the existing blocks read it, not for none of it.
    const std::uint64_t indexed = index.getRecordCount();
    // For a table of 1000 rows, 800 indexed records give 800, 1200 give 1000, and 0 gives 1000.
    // The narrowing cast cannot lose digits, because indexed is below a 32-bit count here.
    if (indexed > 0 && indexed < static_cast<std::uint64_t>(counted)) counted = static_cast<std::int32_t>(indexed);
    index.close();
  }
  return {};
}

// ---------------------------------------------------------------------------
// QUERY_GET_BLOCKRECORDS

CWotQueryGetBlockRecords::CWotQueryGetBlockRecords(CWotConnection& connection, bool async,
                                                   gpzef::RefPtr<CWotResultGetBlockRecords> given)
    : QueryBlockingImpl(given ? std::move(given) : newResult<CWotResultGetBlockRecords>(connection), async),
      CWotConnectionHelper(connection) {}

// The result does the reading, so it needs the name as well; the other setters of this query pass
// their values to it alone.
void CWotQueryGetBlockRecords::setTableName(const decore::str_t& name) {
  QueryBlockingImpl::setTableName(name);
  result()->setTableName(name);
}

void CWotQueryGetBlockRecords::setColumns(const decore::str_t& blockingFile,
                                          const std::vector<decore::str_t>& columns) {
  result()->setColumns(blockingFile, columns);
}

// The flag is accepted for the interface's sake and has no effect here.
void CWotQueryGetBlockRecords::setBlock(const decore::str_t& block, bool) { result()->setBlock(block); }

void CWotQueryGetBlockRecords::setAuxiliaryLists(const std::vector<decore::str_t>& names,
                                                 const gpzef::AuxiliaryList& list) {
  result()->setAuxiliaryLists(names, list);
}

void CWotQueryGetBlockRecords::setRange(unsigned first, unsigned count) { result()->setRange(first, count); }

void CWotQueryGetBlockRecords::execute() {
  gpzef::RefPtr<CWotResultGetBlockRecords> records(result());
  QueryOutcome outcome = runOnConnection([&] {
    // Handed over in every run and before the window opens, so a hook changed between two runs
    // takes effect in the next one.
    records->setRowHook(rowHook_);
    records->openWindow();
    return QueryOutcome{};
  });
  // A window that fails leaves the result failed, not completed.
  if (!outcome.ok) records->failRun(outcome.code, outcome.text);
}

// ---------------------------------------------------------------------------
// QUERY_GET_BLOCKRECORDSEXTENTS

CWotQueryGetBlockRecordsExtents::CWotQueryGetBlockRecordsExtents(CWotConnection& connection, bool async)
    : QueryTableImpl(newResult<CWotResultGetBlockRecordsExtents>(connection), async),
      records_(new CWotQueryGetBlockRecords(connection, false, gpzef::RefPtr<CWotResultGetBlockRecords>(result())),
               gpzef::adoptRef) {}

// records_ was built around this query's own result object, so what is forwarded to it acts on the
// very result the caller holds.
void CWotQueryGetBlockRecordsExtents::setTableName(const decore::str_t& name) {
  QueryTableImpl::setTableName(name);
  records_->setTableName(name);
}

void CWotQueryGetBlockRecordsExtents::setShapeColumn(const decore::str_t& blockingFile, const decore::str_t& column) {
  records_->setTableName(tableName());
  // The shape column is the only one asked for and so has index 0, which blockExtent relies on in
  // getValueAt.
  records_->setColumns(blockingFile, {column});
}

void CWotQueryGetBlockRecordsExtents::setBlock(const decore::str_t& block, bool flag) {
  records_->setBlock(block, flag);
}

// Needs no frame of its own: the inner query opens the connection and writes any failure into the
// shared result.
void CWotQueryGetBlockRecordsExtents::execute() { records_->execute(); }

// ---------------------------------------------------------------------------
// QUERY_GET_BLOCKEXTENT

CWotQueryGetBlockExtent::CWotQueryGetBlockExtent(CWotConnection& connection, bool async)
    : QueryBlockingImpl(newResult<CWotExtentResult>(), async), CWotConnectionHelper(connection) {}

void CWotQueryGetBlockExtent::setShapeColumn(const decore::str_t& blockingFile, const decore::str_t& column) {
  setBlockingFile(blockingFile);
  shapeColumn_ = column;
}

void CWotQueryGetBlockExtent::setBlock(const decore::str_t& block, bool flag) {
  block_ = block;
  flag_ = flag;
}

// Without a block name the host's extent of the whole feature class is taken; with one, the boxes
// of the block's records are united. The box is stored whatever the outcome, so it means something
// only if the result succeeded.
void CWotQueryGetBlockExtent::execute() {
  gpzef::RefPtr<CWotExtentResult> extent(result());
  decore::bbox_t box = startingBox();
  QueryOutcome outcome = runOnConnection([&] { return block_.isEmpty() ? tableExtent(box) : blockExtent(box); });
  extent->value = box;
  extent->setError(outcome.ok, outcome.code, outcome.text);
}

QueryOutcome CWotQueryGetBlockExtent::tableExtent(decore::bbox_t& box) {
  win::ComPtr<host::IHostFeatureClass> featureClass = openFeatureClass(tableName());
  if (!featureClass) return {false, gpzef::result_code::kNotFound, block_text::kCannotOpenTable};
  QueryOutcome outcome;
  // Reports through its last three arguments, which fill the outcome returned here.
  gpzef::getDatasetExtent(featureClass.get(), kPlainShapeType, box, outcome.ok, outcome.code, outcome.text);
  return outcome;
}

// Runs a nested extents query and folds its rows into one box. Its failure is returned as an
// outcome with the same code and text, while a cancellation leaves by exception.
QueryOutcome CWotQueryGetBlockExtent::blockExtent(decore::bbox_t& box) {
  gpzef::RefPtr<CWotQueryGetBlockRecordsExtents> extents(new CWotQueryGetBlockRecordsExtents(connection(), false),
                                                         gpzef::adoptRef);
  // Fetched before the run but filled by it: the query keeps one result object from its
  // construction on.
  gpzef::RefPtr<gpzef::IResultGetBlockRecords> records(extents->getResult());
  extents->setTableName(tableName());
  extents->setShapeColumn(blockingFile(), shapeColumn_);
  extents->setBlock(block_, flag_);
  extents->execute();
  if (!records->isSucceeded()) return {false, records->getErrorCode(), records->getErrorText()};
  bool first = true;
  decore::gis_variant_t value;
  while (records->next()) {
    checkCancelled(isCancelled(), getTag());
    if (!records->getValueAt(0, value)) continue;  // no shape
    // Used up within this pass, since the next getValueAt writes into the same value.
    const decore::bbox_t& recordBox = value.Get<decore::bbox_t>();
    // Only the low byte of the state tells the kind of box; higher bits do not keep a record out.
    if ((recordBox.state & 0xFF) != decore::bbox_t::kNormal) continue;
    if (first) {
      // The first box is assigned rather than united, so the starting box's extreme bounds and its
      // state do not enter the answer.
      box = recordBox;
      first = false;
    } else {
      box.unite(recordBox);
    }
  }
  return {};
}

}  // namespace wot_connection
