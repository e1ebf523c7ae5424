#include "sources/Wot/WotResultGetBlockRecords.h"

#include <algorithm>

#include "core/conversions.h"
#include "core/exception.h"
#include "dataconn/GpZefBlockingIndex.h"
#include "dataconn/result_check.h"
#include "dataconn/result_codes.h"
#include "platform/win/com_classes.h"
#include "platform/win/com_wrappers.h"
#include "sources/GpZefDataConnUtils.h"
#include "sources/Wot/WotBlockFaults.h"
#include "sources/Wot/WotQueryBlocksImpl.h"
#include "sources/Wot/WotUtilityClasses.h"

namespace wot_connection {

namespace {
constexpr const WCHAR* kSource = u"sources\\Wot\\WotResultGetBlockRecords";
}  // namespace

// ---------------------------------------------------------------------------
// Setters

void CWotResultGetBlockRecords::setColumns(const decore::str_t& blockingFile,
                                           const std::vector<decore::str_t>& columns) {
  blockingFile_ = blockingFile;
  requested_ = columns;
  block_.clear();
  windowStart_ = 0;
  windowEnd_ = kWindowSize;
  blockEnd_ = expectedEnd_ = kNoEnd;
}

void CWotResultGetBlockRecords::setBlock(const decore::str_t& block) {
  block_ = block;
  windowStart_ = 0;
  windowEnd_ = kWindowSize;
  blockEnd_ = kNoEnd;
  if (tableName_.isEmpty()) block_fault::tableNameMissing();
  gpzef::RefPtr<CWotQueryCountBlockRecords> count(new CWotQueryCountBlockRecords(connection(), false), gpzef::adoptRef);
  count->setTableName(tableName_);
  count->setBlocking(blockingFile_, block, false);
  count->execute();
  gpzef::RefPtr<gpzef::IResultCount> counted(count->getResult());
  gpzef::checkResult(*counted, decore::src_location_t(kSource, __LINE__));
  expectedEnd_ = static_cast<std::uint32_t>(counted->getCount());
}

void CWotResultGetBlockRecords::setRange(unsigned first, unsigned count) {
  windowStart_ = first;
  blockEnd_ = expectedEnd_ = first + count;
  windowEnd_ = first + std::min<unsigned>(count, kWindowSize);
}

void CWotResultGetBlockRecords::setAuxiliaryLists(const std::vector<decore::str_t>& names,
                                                  const gpzef::AuxiliaryList& list) {
  auxiliaryNames_ = names;
  auxiliaryList_ = list;
}

// ---------------------------------------------------------------------------
// Windows

void CWotResultGetBlockRecords::failRun(int code, const decore::str_t& text) {
  setError(false, code, text);
  failed_ = true;
}

void CWotResultGetBlockRecords::failWindow(int code, const decore::str_t& text) {
  setFailed(code, text);
  failed_ = true;
}

void CWotResultGetBlockRecords::openWindow() {
  currentRecordId_ = -1;
  try {
    openWindowUnguarded();
  } catch (const _com_error& error) {
    failWindow(gpzef::result_code::kComError, block_text::hostErrorText(error));
  } catch (const decore::RootException& exception) {
    failWindow(gpzef::result_code::kComError, exception.getFullText(true));
  } catch (const std::exception& exception) {
    failWindow(gpzef::result_code::kComError, decore::str_t(exception.what()));
  } catch (...) {
    failWindow(gpzef::result_code::kComError, block_text::kUnknownError);
  }
}

void CWotResultGetBlockRecords::openWindowUnguarded() {
  win::ComPtr<IUnknown> created;
  win::checkCall(CoCreateInstance(host::CLSID_HostQueryFilter, nullptr, CLSCTX_ALL, IID_IUnknown, created.putVoid()));
  win::checkCall(OleRun(created.get()));
  // A filter without its interface fails where it is first used.
  win::ComPtr<host::IHostQueryFilter> filter = win::queryInterface<host::IHostQueryFilter>(created);
  const bool scan = block_.isEmpty() || blockingFile_.isEmpty();
  if (!(scan ? openTableScan(*win::require(filter)) : openBlockSelection(*win::require(filter)))) return;
  describeColumns();
}

bool CWotResultGetBlockRecords::openHostTable(host::IHostQueryFilter& filter) {
  table_ = openTable(tableName_);
  if (!table_) {
    failWindow(gpzef::result_code::kNotFound, block_text::kCannotOpenTable);
    return false;
  }
  win::checkCall(filter.put_SubFields(buildFieldList().bstr()));
  return true;
}

// The object ID first, then every other requested name: for the object ID
// field OID and the names A, OID, B the list reads OID,A,B.
decore::str_t CWotResultGetBlockRecords::buildFieldList() {
  decore::str_t oidField =
      utils::bstrtToString(win::getText([&](BSTR* name) { return table_->get_OIDFieldName(name); }));
  decore::str_t list = oidField;
  for (const decore::str_t& name : requested_) {
    if (name.equals(oidField)) continue;
    list += u",";
    list += name;
  }
  return list;
}

bool CWotResultGetBlockRecords::openTableScan(host::IHostQueryFilter& filter) {
  // A scan that simply goes on into its next window, also across runs.
  if (cursor_ && sequential_ && position_ == windowStart_) return true;
  if (!openHostTable(filter)) return false;
  win::ComPtr<host::IHostCursor> cursor;
  win::checkCall(table_->Search(&filter, VARIANT_TRUE, cursor.put()));
  if (!cursor) {
    failWindow(gpzef::result_code::kNotFound, block_text::kCannotCreateCursor);
    return false;
  }
  cursor_ = cursor;
  for (position_ = 0; position_ < windowStart_; ++position_) {
    win::ComPtr<host::IHostRow> skipped;
    win::checkCall(cursor_->NextRow(skipped.put()));
    if (!skipped) break;
  }
  sequential_ = true;
  return true;
}

bool CWotResultGetBlockRecords::openBlockSelection(host::IHostQueryFilter& filter) {
  sequential_ = false;
  if (!openHostTable(filter)) return false;
  std::vector<LONG> ids;
  {
    gpzef::GpZefBlockingIndex index;
    index.open(blockingFile_);
    gpzef::GpZefBlockingIndex::RecordIterator& records =
        windowStart_ == 0 ? index.firstRecordOfBlock(block_) : index.recordsOfBlockAfter(block_, lastRecordId_);
    for (std::uint32_t position = windowStart_; position < windowEnd_ && !records.atEnd(); ++position) {
      ids.push_back(static_cast<LONG>(records.currentRecordId()));
      records.nextRecord();
    }
    index.close();
  }
  if (ids.empty()) {
    // After the block's last record the block simply ends.
    cursor_ = nullptr;
    if (windowStart_ == 0) failWindow(gpzef::result_code::kBlockEmpty, gpzef::result_code::kBlockEmptyText);
    return false;
  }
  lastRecordId_ = static_cast<std::uint32_t>(ids.back());
  win::ComPtr<host::IHostSelectionSet> selection;
  win::checkCall(table_->Select(nullptr, 1, 3, nullptr, selection.put()));
  win::checkCall(win::require(selection)->AddList(static_cast<LONG>(ids.size()), ids.data()));
  cursor_ = nullptr;
  win::checkCall(selection->Search(&filter, VARIANT_TRUE, cursor_.put()));
  position_ = windowStart_;
  return true;
}

void CWotResultGetBlockRecords::describeColumns() {
  win::ComPtr<host::IHostFields> fields;
  win::checkCall(cursor_->get_Fields(fields.put()));
  columns_.resize(requested_.size());
  for (std::size_t i = 0; i < requested_.size(); ++i) {
    ColumnInfo& column = columns_[i];
    column.name = requested_[i];
    LONG index = -1;
    win::checkCall(cursor_->FindField(column.name.bstr(), &index));
    if (index < 0) {
      decore::str_t text(block_text::kCannotFindColumn);
      text += column.name;
      return failWindow(gpzef::result_code::kNotFound, text);
    }
    column.hostIndex = index;
    win::ComPtr<host::IHostField> field;
    win::checkCall(win::require(fields)->get_Field(index, field.put()));
    LONG hostType = -1;
    win::checkCall(win::require(field)->get_Type(&hostType));
    column.type = mapHostFieldType(hostType);
    if (hostType == host::kFieldRaster) {
      bool ok = true;
      int code = 0;
      decore::str_t text;
      column.rasterKind = gpzef::getRasterFieldStorage(field.get(), ok, code, text);
      if (!ok) failWindow(code, text);
    }
    VARIANT_BOOL nullable = VARIANT_FALSE;
    LONG length = 0, precision = 0;
    win::checkCall(field->get_IsNullable(&nullable));
    win::checkCall(field->get_Length(&length));
    win::checkCall(field->get_Precision(&precision));
    column.nullable = nullable != VARIANT_FALSE;
    column.width = length;
    column.precision = precision;
  }
}

void CWotResultGetBlockRecords::checkRowCount() const {
  if (expectedEnd_ != kNoEnd && expectedEnd_ != position_) {
    block_fault::blockingFileInappropriate(position_, expectedEnd_);
  }
}

// ---------------------------------------------------------------------------
// Reading

bool CWotResultGetBlockRecords::next() {
  // A termination fails the result from outside.
  failed_ = failed_ || !isSucceeded();
  if (failed_ || !cursor_ || position_ < windowStart_ || position_ > windowEnd_) {
    checkRowCount();
    return false;
  }
  if (position_ == windowEnd_) {
    if (windowEnd_ >= blockEnd_) {
      checkRowCount();
      return false;
    }
    windowStart_ = windowEnd_;
    windowEnd_ = std::min(blockEnd_, windowEnd_ + kWindowSize);
    openWindow();
    if (failed_) decore::src_location_t(kSource, __LINE__).raise(getErrorText());
    if (!cursor_) {
      checkRowCount();
      return false;
    }
  }
  win::ComPtr<host::IHostRow> row;
  win::checkCall(cursor_->NextRow(row.put()));
  if (!row) {
    checkRowCount();
    return false;
  }
  if (rowHook_) rowHook_->onRow(row.get());
  LONG oid = 0;
  win::checkCall(row->get_OID(&oid));
  currentRecordId_ = oid;
  readRow(*row.get());
  ++position_;
  return true;
}

const ColumnInfo* CWotResultGetBlockRecords::column(unsigned index) const {
  return index < columns_.size() ? &columns_[index] : nullptr;
}

decore::str_t CWotResultGetBlockRecords::getFieldName(unsigned index) {
  return index < requested_.size() ? requested_[index] : decore::str_t();
}

int CWotResultGetBlockRecords::getFieldType(unsigned index) {
  const ColumnInfo* described = column(index);
  return described ? described->type : -1;
}

int CWotResultGetBlockRecords::getFieldWidth(unsigned index) {
  const ColumnInfo* described = column(index);
  return described ? described->width : 0;
}

int CWotResultGetBlockRecords::getFieldPrecision(unsigned index) {
  const ColumnInfo* described = column(index);
  return described ? described->precision : 0;
}

bool CWotResultGetBlockRecords::isFieldNullable(unsigned index) {
  const ColumnInfo* described = column(index);
  return described && described->nullable;
}

bool CWotResultGetBlockRecords::getValueAt(unsigned index, decore::gis_variant_t& value) {
  const ColumnInfo* read = column(index);
  if (!read || failed()) return false;
  value = read->value;
  return true;
}

bool CWotResultGetBlockRecords::getValueByName(const WCHAR* name, decore::gis_variant_t& value) {
  for (unsigned i = 0; i < columns_.size(); ++i) {
    if (columns_[i].name.equals(name)) return getValueAt(i, value);
  }
  return false;
}

bool CWotResultGetBlockRecords::getValue(decore::gis_variant_t& value) {
  return requested_.size() == 1 && getValueAt(0, value);
}

bool CWotResultGetBlockRecordsExtents::getValueAt(unsigned index, decore::gis_variant_t& value) {
  const ColumnInfo* read = column(index);
  if (!read || failed()) return false;
  if (const decore::shp_t* shape = read->value.GetPtr<decore::shp_t>()) {
    value = shape->getExtent();
    return true;
  }
  value = decore::bbox_t();
  return false;
}

}  // namespace wot_connection
