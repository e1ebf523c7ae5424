// The record cursor of QUERY_GET_BLOCKRECORDS: the records of one host
// table, column by column as variants, either the whole table from a start
// position on (a table scan) or exactly the records of one block of a
// blocking index. It reads in windows of at most 1000 records, so that the
// host is never handed more than 1000 object IDs at a time; a range of 2500
// records from 0 is read as the windows 0..1000, 1000..2000, 2000..2500.
//
// Positions count the records of the scan or of the block from 0. The query
// writes its setters straight into the result and its execute opens the
// first window; next opens every further one. The position, the held scan
// cursor and the last record ID of a block survive new setters and new
// executions: a scan read in pieces goes on on the same host cursor, and
// the pieces of one block must be read in ascending order.
//
// Values by field type (WotBlockRecordValues.cpp):
//   SmallInt short; Integer, OID int; Float float; Double double;
//   String str_t; Blob blob_t; Date datetime_t; Shape shp_t;
//   Raster int (managed) or str_t (unmanaged); GUID, GlobalID guid_t
//   (text that is no GUID gives the all-zero GUID); a null value null.
//
// Failures: setting up a window fails the result without completing it
// (codes 2, 2003, 7, 2002); a failure met while next reads a row (a window
// that cannot be opened, a value that cannot be read, a host error on the
// row) raises from next, with the reader's text where it has one, so that a
// block never ends short in silence. A block that delivers another number
// of rows than its count raises "Blocking file is probably inappropriate
// (%d row(s) has got instead of %d)" when next runs out.
//
// CWotResultGetBlockRecordsExtents is the same cursor whose values are the
// boxes of shape values (QUERY_GET_BLOCKRECORDSEXTENTS).
#pragma once

#include <cstdint>
#include <vector>

#include "core/blob.h"
#include "core/shp.h"
#include "core/str.h"
#include "core/variant.h"
#include "dataconn/query_kinds.h"
#include "dataconn/record_results.h"
#include "platform/host/data_interfaces.h"
#include "platform/win/com_ptr.h"
#include "sources/Wot/WotConnectionImpl.h"

class _variant_t;

namespace wot_connection {

struct ColumnInfo {
  decore::str_t name;  // as requested
  int type = -1;       // field-type code
  int width = 0;
  int precision = 0;
  bool nullable = false;
  int rasterKind = 0;   // of a raster field: 1 managed, 2 unmanaged, 0 unknown
  LONG hostIndex = -1;  // in the host cursor
  decore::gis_variant_t value;
};

class CWotResultGetBlockRecords : public gpzef::ResultImpl<gpzef::IResultGetBlockRecords>, public CWotConnectionHelper {
 public:
  // "No expected end": the block need not end at a given position.
  static constexpr std::uint32_t kNoEnd = 2147483647;
  static constexpr std::uint32_t kWindowSize = 1000;

  explicit CWotResultGetBlockRecords(CWotConnection& connection) : CWotConnectionHelper(connection) {}

  // The query's setters.
  void setTableName(const decore::str_t& name) { tableName_ = name; }
  void setColumns(const decore::str_t& blockingFile, const std::vector<decore::str_t>& columns);
  // Counts the block through QUERY_COUNT_BLOCKRECORDS on this connection
  // to know where it must end; a failed count raises (the cancellation for
  // code 10000). An empty table name raises decore::Exception.
  void setBlock(const decore::str_t& block);
  void setRange(unsigned first, unsigned count);
  void setAuxiliaryLists(const std::vector<decore::str_t>& names, const gpzef::AuxiliaryList& list);
  void setRowHook(gpzef::IRowHook* hook) { rowHook_ = hook; }
  // Opens the window the setters (or next) left; a failure fails the result
  // without completing it.
  void openWindow();
  // Completes the result with a failure of the run.
  void failRun(int code, const decore::str_t& text);

  unsigned getFieldCount() override { return static_cast<unsigned>(requested_.size()); }
  decore::str_t getFieldName(unsigned index) override;
  int getFieldType(unsigned index) override;
  int getFieldWidth(unsigned index) override;
  int getFieldPrecision(unsigned index) override;
  bool isFieldNullable(unsigned index) override;
  // False when the result failed, and for getValue when not exactly one
  // column was asked for.
  bool getValue(decore::gis_variant_t& value) override;
  bool getValueByName(const WCHAR* name, decore::gis_variant_t& value) override;
  bool getValueAt(unsigned index, decore::gis_variant_t& value) override;
  bool next() override;
  int getCurrentRecordId() override { return currentRecordId_; }

 protected:
  // Null out of range, and before a window has set the columns up.
  const ColumnInfo* column(unsigned index) const;
  bool failed() const { return failed_; }

 private:
  // Windows (WotResultGetBlockRecords.cpp).
  void openWindowUnguarded();
  bool openTableScan(host::IHostQueryFilter& filter);
  bool openBlockSelection(host::IHostQueryFilter& filter);
  bool openHostTable(host::IHostQueryFilter& filter);
  decore::str_t buildFieldList();
  void describeColumns();
  void checkRowCount() const;

  void failWindow(int code, const decore::str_t& text);

  // Values (WotBlockRecordValues.cpp).
  void readRow(host::IHostRow& row);
  void readValue(ColumnInfo& column, _variant_t& value);
  void readShape(const VARIANT& value, decore::gis_variant_t& out);
  void readBlob(const VARIANT& value, decore::gis_variant_t& out);
  void readRaster(const VARIANT& value, decore::gis_variant_t& out, int rasterKind);
  // Completes the result with the failure and raises it.
  [[noreturn]] void readerFailed(int code, const decore::str_t& text);

  decore::str_t tableName_;
  decore::str_t blockingFile_;
  std::vector<ColumnInfo> columns_;
  std::int32_t currentRecordId_ = -1;
  std::vector<decore::str_t> requested_;
  decore::str_t block_;
  std::uint32_t windowStart_ = 0;
  std::uint32_t windowEnd_ = kWindowSize;
  std::uint32_t blockEnd_ = kNoEnd;
  std::uint32_t position_ = kNoEnd;
  std::vector<decore::str_t> auxiliaryNames_;
  gpzef::AuxiliaryList auxiliaryList_;
  // Released in reverse: the cursor first.
  win::ComPtr<host::IHostTable> table_;
  win::ComPtr<host::IHostCursor> cursor_;
  // The held cursor is a scan that can go on into the next window.
  bool sequential_ = false;
  std::uint32_t lastRecordId_ = 0;
  decore::blob_t shapeBuffer_;
  decore::shp_t currentShape_;
  std::uint32_t expectedEnd_ = kNoEnd;
  gpzef::IRowHook* rowHook_ = nullptr;
  // The failed state as the cursor set it, which the getters read at every
  // value without taking the result's lock.
  bool failed_ = false;
};

class CWotResultGetBlockRecordsExtents final : public CWotResultGetBlockRecords {
 public:
  using CWotResultGetBlockRecords::CWotResultGetBlockRecords;

  // The box of column i's shape; a value that is no shape gives an empty
  // box and false.
  bool getValueAt(unsigned index, decore::gis_variant_t& value) override;
  // Column 0, whatever the name.
  bool getValue(decore::gis_variant_t& value) override { return getValueAt(0, value); }
  bool getValueByName(const WCHAR*, decore::gis_variant_t& value) override { return getValueAt(0, value); }
};

}  // namespace wot_connection
