/*
 * Formats rows as GeoJSON lines with two batches that change hands. The reading side fills one
 * through beginRow, addValue and endRow while the thread in run formats the other, and handed_
 * tells whose turn it is. That pointer, finishing_ and the fault are exchanged under the mutex,
 * but a batch's content needs no lock, since one side at a time works on it. finish has to be
 * called to get the last, partly filled batch written; the destructor alone just ends the thread
 * and frees what is left.
 */
#include "platform/host/geojson_feature_writer.h"

#include <charconv>
#include <cmath>

#include "core/exception.h"
#include "core/shp.h"
#include "platform/host/base64_text.h"
#include "platform/host/catalog_interfaces.h"
#include "platform/host/geojson_geometry.h"
#include "platform/host/geojson_text.h"
#include "platform/host/korvane_errors.h"
#include "platform/win/bstr.h"
#include "platform/win/codepage.h"

namespace host {

namespace {

constexpr std::size_t kBatchRows = 2048;

void appendInteger(std::string& out, long value) {
  char text[24];
  out.append(text, std::to_chars(text, text + sizeof text, value).ptr);
}

// A value the import did not make (an object of another kind) is null.
void appendValue(std::string& out, const VARIANT& value, const FieldInfo& field) {
  switch (value.vt) {
    case VT_I2:
      // A boolean is held as a small integer, and the column's form tells it from a number: -1 and
      // 1 both give true.
      if (field.form == ValueForm::Boolean) {
        out += value.iVal ? "true" : "false";
        return;
      }
      appendInteger(out, value.iVal);
      return;
    case VT_I4:
      appendInteger(out, value.lVal);
      return;
    case VT_R4: {
      char text[32];
      out.append(text, std::to_chars(text, text + sizeof text, value.fltVal).ptr);
      return;
    }
    case VT_R8:
      // JSON has no notation for NaN or infinity.
      if (std::isfinite(value.dblVal)) {
        appendNumber(out, value.dblVal);
      } else {
        out += "null";
      }
      return;
    case VT_DATE:
      appendJsonString(out, dateText(value.date, field.form));
      return;
    case VT_BSTR:
      // SysStringLen gives the stored length, so a zero character inside the text does not cut it
      // short; for a null BSTR it gives 0.
      appendJsonString(out, std::u16string_view(value.bstrVal ? value.bstrVal : u"", SysStringLen(value.bstrVal)));
      return;
    case VT_ARRAY | VT_UI1:
      out += '"';
      appendBase64(out, static_cast<const BYTE*>(value.parray->pvData), value.parray->rgsabound[0].cElements);
      out += '"';
      return;
    default:
      out += "null";
  }
}

// A record from the korvane is checked before any of its sections is read:
// a damaged one would send the reading past its bytes.
void checkStoredShape(const decore::shp_t& shape, const std::filesystem::path& folder, const DatasetInfo& dataset,
                      LONG oid) {
  try {
    shape.checkRecord();
  } catch (const decore::RootException& error) {
    decore::str_t message = error.getMessage();
    throw KorvaneError(folder.string() + ": the shape of row " + std::to_string(oid) + " of \"" +
                           win::fromUtf16(dataset.name) + "\" is damaged (" +
                           win::fromUtf16(std::u16string_view(message.c_str(), message.length())) + ")",
                       true);
  }
}

}  // namespace

void FeatureWriter::Batch::clear() {
  for (VARIANT& value : values) VariantClear(&value);
  values.clear();
  rows = 0;
}

FeatureWriter::FeatureWriter(ExportOutput& output, const DatasetInfo& dataset, std::vector<const FieldInfo*> columns,
                             const std::filesystem::path& folder)
    : output_(output),
      dataset_(dataset),
      columns_(std::move(columns)),
      folder_(folder),
      grid_(CoordinateGrid::of(dataset.spatialReference.value_or(SpatialReferenceInfo{}))) {
  // The keys are escaped once here instead of once per row.
  for (const FieldInfo* column : columns_) {
    std::string key;
    appendJsonString(key, std::u16string_view(column->name));
    keys_.push_back(key + ':');
  }
  for (Batch& batch : batches_) batch.values.reserve(kBatchRows * columns_.size());
  // The thread starts last, when all that it reads has been set up.
  thread_ = std::thread([this] { run(); });
}

FeatureWriter::~FeatureWriter() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    finishing_ = true;
  }
  // This also serves an exit by exception. A batch already handed over is still written before the
  // thread ends; after finish there is no thread left to join.
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
  for (Batch& batch : batches_) batch.clear();
}

void FeatureWriter::beginRow(LONG oid) {
  Batch& batch = *filling_;
  // The lists grow during the first rounds and are reused later, which is why the old record must
  // be cleared: a null shape would otherwise show the shape of an earlier row.
  if (batch.rows == batch.oids.size()) {
    batch.oids.emplace_back();
    batch.shapes.emplace_back();
  }
  batch.oids[batch.rows] = oid;
  batch.shapes[batch.rows].clear();
}

void FeatureWriter::addValue(VARIANT& value) {
  filling_->values.push_back(value);
  // Ownership moves with the bitwise copy. Resetting the caller's VARIANT without clearing it
  // avoids a second free of the same string or array.
  VariantInit(&value);  // the batch holds it now
}

void FeatureWriter::endRow() {
  if (++filling_->rows == kBatchRows) handOver();
}

void FeatureWriter::handOver() {
  std::unique_lock<std::mutex> lock(mutex_);
  // Waiting for null means the other batch has been written and emptied. The fault is tested after
  // the wait, so one from that batch surfaces here, before another batch is handed over.
  changed_.wait(lock, [&] { return handed_ == nullptr; });
  if (fault_) std::rethrow_exception(fault_);
  handed_ = filling_;
  filling_ = filling_ == &batches_[0] ? &batches_[1] : &batches_[0];
  lock.unlock();
  changed_.notify_all();
}

void FeatureWriter::finish() {
  if (filling_->rows > 0) handOver();
  std::unique_lock<std::mutex> lock(mutex_);
  // No row may be added after finish: the thread is gone, and a later handOver would have nobody
  // to take its batch.
  changed_.wait(lock, [&] { return handed_ == nullptr; });
  finishing_ = true;
  lock.unlock();
  changed_.notify_all();
  thread_.join();
  if (fault_) std::rethrow_exception(fault_);
}

void FeatureWriter::run() {
  for (;;) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return handed_ != nullptr || finishing_; });
    // A pending batch goes before the wish to finish, so setting finishing_ does not lose rows.
    if (!handed_) return;
    Batch* batch = handed_;
    bool failed = fault_ != nullptr;
    lock.unlock();
    if (!failed) {
      try {
        write(*batch);
      } catch (...) {
        lock.lock();
        // An exception leaving the thread's function would end the process, so it is kept for the
        // reading side to rethrow.
        fault_ = std::current_exception();
        lock.unlock();
      }
    }
    // The batch must be emptied before handed_ becomes null, because from then on the reading side
    // may fill it again.
    batch->clear();
    lock.lock();
    handed_ = nullptr;
    lock.unlock();
    changed_.notify_all();
  }
}

void FeatureWriter::write(Batch& batch) {
  std::string& line = output_.buffer();
  for (std::size_t row = 0; row < batch.rows; ++row) {
    writeRow(batch, row, line);
    output_.flushIfFull();
  }
}

void FeatureWriter::writeRow(const Batch& batch, std::size_t row, std::string& line) {
  const std::size_t count = columns_.size();
  // With 5 columns, the values of row 2 start at index 10. This holds because each column adds one
  // value, the geometry column an empty one.
  const VARIANT* values = &batch.values[row * count];
  line += "{\"type\":\"Feature\"";
  bool opened = false;
  for (std::size_t i = 0; i < count; ++i) {
    const FieldInfo& column = *columns_[i];
    if (column.type == kFieldOID || column.type == kFieldGeometry) continue;
    if (values[i].vt == VT_NULL || values[i].vt == VT_EMPTY) continue;
    if (column.form == ValueForm::FeatureId) {
      line += ",\"id\":";
    } else {
      // The first property opens the object and later ones add a comma: a=1 and b=2 give
      // "properties":{"a":1,"b":2}. If none is written, the line after the loop supplies an empty
      // object instead.
      line += opened ? "," : ",\"properties\":{";
      opened = true;
      line += keys_[i];
    }
    appendValue(line, values[i], column);
  }
  line += opened ? "},\"geometry\":" : ",\"properties\":{},\"geometry\":";
  const std::vector<BYTE>& record = batch.shapes[row];
  if (record.empty()) {
    line += "null";
  } else {
    decore::shp_t shape;
    // The cast is there for attach, which takes a writable pointer; the shape is just read here.
    shape.attach(const_cast<BYTE*>(record.data()), static_cast<std::uint32_t>(record.size()));
    checkStoredShape(shape, folder_, dataset_, batch.oids[row]);
    writeGeometry(shape, dataset_.geometryType, grid_, line);
  }
  line += "}\n";
}

}  // namespace host
