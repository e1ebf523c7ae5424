// The record cursor's values: a host row's VARIANTs turned into variants by
// the columns' field types (WotResultGetBlockRecords.h).
#include <cstring>

#include "core/conversions.h"
#include "core/datetime.h"
#include "core/exception.h"
#include "core/guid.h"
#include "dataconn/description_results.h"
#include "dataconn/result_codes.h"
#include "platform/win/com_wrappers.h"
#include "platform/win/ole_date.h"
#include "platform/win/variant_t.h"
#include "sources/Wot/WotBlockFaults.h"
#include "sources/Wot/WotResultGetBlockRecords.h"

namespace wot_connection {

namespace {

constexpr const WCHAR* kSource = u"sources\\Wot\\WotBlockRecordValues";

namespace field_type = gpzef::field_type;
using gpzef::result_code::kComError;

// Shape buffers grow in whole steps of this many bytes, so rows whose shapes differ a little in
// size ask for the same buffer length.
constexpr std::uint32_t kShapeBufferStep = 2048;
// Shape types whose export needs the extra option bit 0x800.
constexpr LONG kMultipatchTypes[] = {31, 32, 54};
constexpr LONG kExportOptions = 0x409;
constexpr LONG kMultipatchOption = 0x800;
// Already contained in kExportOptions: 0x409 without it is 0x009, and 0xC09, the multipatch set,
// becomes 0x809. readShape clears it for its second attempt.
constexpr LONG kHeaderOption = 0x400;

// Only VT_UNKNOWN with a non-null pointer passes. For anything else, VT_DISPATCH included, the
// three object readers return early and the column keeps the empty value readRow gave it.
bool isObject(const VARIANT& value) { return value.vt == VT_UNKNOWN && value.punkVal; }

}  // namespace

// Fills every column's value from one host row, in column order. An exception part way leaves the
// earlier columns with the new row's values and the later ones with what they held before.
void CWotResultGetBlockRecords::readRow(host::IHostRow& row) {
  for (ColumnInfo& column : columns_) {
    // Declared inside the loop so that each column starts from VT_EMPTY, and the string or
    // interface of the column before is released first.
    _variant_t value;
    win::checkCall(row.get_Value(column.hostIndex, &value));
    // Emptied before the null test: a null field must not show the value of the previous row.
    column.value.reset();
    // A raster reader decides about null values itself.
    if ((value.vt == VT_EMPTY || value.vt == VT_NULL) && column.type != field_type::kRaster) continue;
    readValue(column, value);
  }
}

// Converts value in place to the one VARIANT type that fits the column, then reads the matching
// union member. The two must stay paired: reading iVal after a change to VT_INT, say, would give
// only part of the number. Shapes, blobs and rasters are objects and have readers of their own.
void CWotResultGetBlockRecords::readValue(ColumnInfo& column, _variant_t& value) {
  switch (column.type) {
    case field_type::kSmallInt:
      value.ChangeType(VT_I2);
      column.value = static_cast<short>(value.iVal);
      return;
    case field_type::kInteger:
    case field_type::kOid:
      value.ChangeType(VT_INT);
      column.value = static_cast<int>(value.intVal);
      return;
    case field_type::kFloat:
      value.ChangeType(VT_R4);
      column.value = value.fltVal;
      return;
    case field_type::kDouble:
      value.ChangeType(VT_R8);
      column.value = value.dblVal;
      return;
    case field_type::kString:
      value.ChangeType(VT_BSTR);
      column.value = utils::bstrToString(value.bstrVal);
      return;
    case field_type::kBlob:
      return readBlob(value, column.value);
    case field_type::kDate: {
      // An OLE date is a count of days from 30 December 1899 with the time as the fraction: 2.25
      // is 1 January 1900, 06:00. VariantTimeToSystemTime takes that double and answers zero when
      // it cannot convert it.
      value.ChangeType(VT_R8);
      SYSTEMTIME time{};
      if (!VariantTimeToSystemTime(value.dblVal, &time)) readerFailed(kComError, block_text::kDateInvalid);
      column.value = decore::datetime_t(time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond,
                                        time.wMilliseconds);
      return;
    }
    case field_type::kShape:
      return readShape(value, column.value);
    case field_type::kRaster:
      return readRaster(value, column.value, column.rasterKind);
    case field_type::kGuid:
    case field_type::kGlobalId:
      value.ChangeType(VT_BSTR);
      column.value = decore::guid_t(utils::bstrToString(value.bstrVal));
      return;
    default:
      // No host type maps to Int64 or Extent: only a type the host does
      // not describe comes here.
      readerFailed(kComError, block_text::unreadableColumn(column.name, column.type));
  }
}

// Exports the host's shape into the shared shapeBuffer_, wraps the bytes in currentShape_ and
// assigns that to out. A value that is no shape object, or a shape of size 0, leaves out
// untouched; a negative size counts as a failure.
void CWotResultGetBlockRecords::readShape(const VARIANT& value, decore::gis_variant_t& out) {
  if (!isObject(value)) return;
  win::ComPtr<host::IHostShapeExport> shape = win::queryInterface<host::IHostShapeExport>(value.punkVal);
  if (!shape) return;
  LONG size = 0;
  if (win::failedQuietly(shape->get_ExportSize(&size)) || size < 0) readerFailed(kComError, block_text::kShapeSize);
  if (size == 0) return;
  const auto bytes = static_cast<std::uint32_t>(size);
  // One step more than the whole steps in the size, so the buffer is always larger than the shape:
  // 5000 / 2048 is 2, which gives 3 steps or 6144 bytes, and exactly 2048 bytes gives 4096.
  shapeBuffer_.resize((bytes / kShapeBufferStep + 1) * kShapeBufferStep);
  LONG type = 0;
  win::checkCall(shape->get_ShapeType(&type));
  LONG options = kExportOptions;
  for (LONG multipatch : kMultipatchTypes) {
    if (type == multipatch) options |= kMultipatchOption;
  }
  // Goes in as the buffer's capacity and is passed by address, so it is set afresh before the
  // second attempt.
  LONG exported = static_cast<LONG>(shapeBuffer_.size());
  HRESULT hr = shape->ExportShape(options, &exported, shapeBuffer_.data());
  // Only E_INVALIDARG earns a second attempt, without the header bit. Any other failure, and a
  // failure of the second attempt, goes to the checkCall below.
  if (hr == E_INVALIDARG) {
    win::failedQuietly(hr);
    exported = static_cast<LONG>(shapeBuffer_.size());
    hr = shape->ExportShape(options & ~kHeaderOption, &exported, shapeBuffer_.data());
  }
  win::checkCall(hr);
  // The length is the size the host reported, not that of the rounded buffer, so the unused tail
  // stays out of the record.
  currentShape_.assignBytes(shapeBuffer_.data(), bytes);
  try {
    out = currentShape_;
  } catch (const decore::RootException&) {
    // The record's counts or offsets do not fit its bytes.
    readerFailed(kComError, block_text::kShapeInvalid);
  }
}

void CWotResultGetBlockRecords::readBlob(const VARIANT& value, decore::gis_variant_t& out) {
  if (!isObject(value)) return;
  win::ComPtr<host::IHostMemoryBlob> blob = win::queryInterface<host::IHostMemoryBlob>(value.punkVal);
  if (!blob) return;
  _variant_t bytes;
  win::checkCall(blob->ExportToVariant(&bytes));
  // The code below treats the array as one run of unsigned bytes, which holds only for a
  // one-dimensional VT_UI1 array.
  if (bytes.vt != (VT_ARRAY | VT_UI1) || !bytes.parray || SafeArrayGetDim(bytes.parray) != 1) {
    readerFailed(kComError, block_text::kBlobBytes);
  }
  LONG lower = 0, upper = -1;
  win::checkCall(SafeArrayGetLBound(bytes.parray, 1, &lower));
  win::checkCall(SafeArrayGetUBound(bytes.parray, 1, &upper));
  // Both bounds are inclusive: 0 to 9 is 10 bytes. An empty array has its upper bound one below
  // the lower and gives 0.
  const auto count = static_cast<std::uint32_t>(upper >= lower ? upper - lower + 1 : 0);
  void* data = nullptr;
  win::checkCall(SafeArrayAccessData(bytes.parray, &data));
  // The data pointer is valid only until SafeArrayUnaccessData, so the blob is built before that
  // call.
  decore::blob_t copy(data, count);
  SafeArrayUnaccessData(bytes.parray);
  out = copy;
}

// Kind 1 yields the dataset's integer id, kind 2 its name string. The kind is checked before the
// value, so a column of another kind fails even on a null raster; with a valid kind a null leaves
// out empty.
void CWotResultGetBlockRecords::readRaster(const VARIANT& value, decore::gis_variant_t& out, int rasterKind) {
  if (rasterKind != 1 && rasterKind != 2) {
    readerFailed(gpzef::result_code::kMissingCapability, block_text::kRasterFieldType);
  }
  if (!isObject(value)) return;
  win::ComPtr<host::IHostRasterValue> raster = win::queryInterface<host::IHostRasterValue>(value.punkVal);
  if (!raster) return;
  win::ComPtr<IUnknown> datasetName;
  if (win::failedQuietly(raster->get_RasterDatasetName(datasetName.put()))) {
    readerFailed(kComError, block_text::kRasterDatasetName);
  }
  if (rasterKind == 1) {
    win::ComPtr<host::IRasterDatasetNameEx> name = win::queryInterface<host::IRasterDatasetNameEx>(datasetName);
    LONG id = 0;
    if (win::failedQuietly(win::require(name)->get_ID(&id))) readerFailed(kComError, block_text::kRasterId);
    out = static_cast<int>(id);
    return;
  }
  win::ComPtr<host::IRasterDatasetNameEx> name = win::queryInterface<host::IRasterDatasetNameEx>(datasetName);
  if (!name) readerFailed(kComError, block_text::kRasterNameInterface);
  BSTR text = nullptr;
  HRESULT hr = name->get_NameString(&text);
  // Takes over the BSTR without copying it, and does so before hr is tested, so the string is
  // freed on the failing path too.
  _bstr_t owned(text, false);
  if (win::failedQuietly(hr)) readerFailed(kComError, block_text::kRasterNameString);
  out = utils::bstrtToString(owned);
}

// Marks the result failed first, then raises the same text. It must not return: callers go on to
// use what they have just tested, as readRaster does with name.
void CWotResultGetBlockRecords::readerFailed(int code, const decore::str_t& text) {
  failRun(code, text);
  decore::src_location_t(kSource, __LINE__).raise(text);
}

}  // namespace wot_connection
