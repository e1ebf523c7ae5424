// host::Korvane: a file korvane, a folder whose name ends in ".kvn" holding
// one SQLite database, "korvane.sqlite".
//
// The database holds the catalog (kvn_meta, kvn_keywords,
// kvn_spatial_references, kvn_datasets, kvn_fields, kvn_indexes,
// kvn_index_fields, kvn_files, kvn_rasters; see korvane.cpp) and one table
// of rows per table or feature class, "kvn_rows_<dataset id>", whose column
// "oid" is the object ID and "f<position>" each other field. Tables and
// columns are named by number, so no name from outside ever becomes an
// identifier, nor a file name: files taken over from a container are named
// "<dataset id>" and what followed the container's base name.
//
// Stored values: integers as INTEGER, Single and Double as REAL, text as
// UTF-8 TEXT, dates as the host's days since 1899-12-30 (REAL), shapes as
// their shape records and blobs as BLOB, GUIDs as braced TEXT, rasters as
// the INTEGER id of a kvn_rasters row.
//
// Every change runs inside a Transaction of the caller: a failure leaves
// the korvane as it was.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/catalog.h"
#include "platform/host/sqlite_db.h"

namespace host {

class Korvane {
 public:
  static constexpr const char* kDatabaseName = "korvane.sqlite";

  // A new, empty korvane; the folder must not exist, its parent must.
  static std::shared_ptr<Korvane> create(const std::filesystem::path& folder);
  static std::shared_ptr<Korvane> open(const std::filesystem::path& folder, bool readOnly);
  // Answers without opening the database for writing.
  static bool holdsKorvane(const std::filesystem::path& folder);

  const std::filesystem::path& folder() const { return folder_; }
  Database& db() { return db_; }

  // Catalog reads.
  std::vector<DatasetInfo> datasets();  // in the order they were made
  std::optional<DatasetInfo> findDataset(std::u16string_view name);
  DatasetInfo dataset(std::int64_t id);
  std::vector<std::u16string> keywords();
  // The indexes added (implicitIndexes are not stored).
  std::vector<IndexInfo> indexes(std::int64_t dataset);
  // As the class lists them: the implicit ones, then those added.
  std::vector<IndexInfo> listedIndexes(const DatasetInfo& dataset);
  std::vector<std::string> files(std::int64_t dataset);
  std::int64_t rowCount(std::int64_t dataset);
  std::u16string rasterName(std::int64_t raster);

  // Catalog changes, inside a Transaction. addDataset checks the name and
  // makes the table of rows; it returns the new id.
  std::int64_t addDataset(const DatasetInfo& dataset);
  void setStorage(std::int64_t dataset, bool compressed, std::u16string_view keyword);
  void setExtent(std::int64_t dataset, const std::optional<Extent>& extent);
  void addIndex(std::int64_t dataset, const IndexInfo& index);
  void dropIndexes(std::int64_t dataset);
  void setFiles(std::int64_t dataset, const std::vector<std::string>& files);
  std::int64_t addRaster(std::u16string_view name);

  static std::string rowsTable(std::int64_t dataset);
  // The column of a field; the OID field's is "oid".
  static std::string column(const DatasetInfo& dataset, int field);

 private:
  Korvane(const std::filesystem::path& folder, bool create, bool readOnly);
  void checkFormat();
  std::vector<FieldInfo> fields(std::int64_t dataset);
  std::optional<SpatialReferenceInfo> spatialReference(std::int64_t id);
  std::int64_t addSpatialReference(const SpatialReferenceInfo& reference);

  std::filesystem::path folder_;
  Database db_;
};

// Dataset names: 1 to 160 characters, not only blanks, no control
// characters, no "/" or "\" and not "." or "..", so that the catalog paths
// the host builds from them stay paths of this korvane. Names are compared
// without case. Throws a user KorvaneError.
void checkDatasetName(std::u16string_view name);

// The indexes a file database keeps without being asked, as it lists them:
// a unique one on the object ID ("KVN_OBJECTID") and the spatial index of
// the shape field ("KVN_SHAPE"). They are not stored: the class lists them
// before those added, and refuses to add one of their names.
std::vector<IndexInfo> implicitIndexes(const DatasetInfo& dataset);

}  // namespace host
