// The formatting half of an export: rows read on the host's thread (whose
// objects stay there) are handed over in batches to a thread of its own,
// which writes them as GeoJSON features into the output, so that reading
// and formatting overlap. Values arrive as plain VARIANTs (a blob as a byte
// array, a raster as its name) and shapes as their record bytes, which the
// writer checks before reading them; the writer clears what it is given.
// A fault of the writer (a damaged shape, a failed write) is thrown from
// the next call of the reading side.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/host/catalog.h"
#include "platform/host/coordinate_grid.h"
#include "platform/host/export_output.h"
#include "platform/win/types.h"
#include "platform/win/variant.h"

namespace host {

class FeatureWriter {
 public:
  // columns: the fields of the values of a row, in order; the OID and
  // shape fields among them are left out of the properties.
  FeatureWriter(ExportOutput& output, const DatasetInfo& dataset, std::vector<const FieldInfo*> columns,
                const std::filesystem::path& folder);
  ~FeatureWriter();
  FeatureWriter(const FeatureWriter&) = delete;
  FeatureWriter& operator=(const FeatureWriter&) = delete;

  // One row: its object ID, then each column's value in turn (taken over:
  // the caller does not clear it) and, for the shape field, its record.
  void beginRow(LONG oid);
  void addValue(VARIANT& value);
  std::vector<BYTE>& shapeRecord() { return filling_->shapes[filling_->rows]; }
  void endRow();
  // Writes what is left and waits for it.
  void finish();

 private:
  struct Batch {
    std::size_t rows = 0;
    std::vector<LONG> oids;  // by row; kept across batches, with the shapes' room
    std::vector<VARIANT> values;  // columns x rows
    std::vector<std::vector<BYTE>> shapes;  // a row's record, empty for a null shape
    void clear();
  };
  void handOver();
  void run();
  void write(Batch& batch);
  void writeRow(const Batch& batch, std::size_t row, std::string& line);

  ExportOutput& output_;
  const DatasetInfo& dataset_;
  std::vector<const FieldInfo*> columns_;
  std::vector<std::string> keys_;  // "name": of each column
  std::filesystem::path folder_;
  CoordinateGrid grid_;
  Batch batches_[2];
  Batch* filling_ = &batches_[0];
  Batch* handed_ = nullptr;  // the batch the writer has, until it is done
  bool finishing_ = false;
  std::exception_ptr fault_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::thread thread_;
};

}  // namespace host
