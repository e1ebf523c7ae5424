/*
 * Creates, opens and recognises korvane folders, and checks dataset names. create and open test
 * the folder through the file system first, so that a refusal there carries a plain reason, and
 * only then construct the object, which connects to the database. create writes the tables and the
 * format row in one transaction; open reads that row back through checkFormat before it hands the
 * object out. rowsTable and column turn ids and positions into quoted SQL identifiers, while
 * checkDatasetName touches no database.
 */
#include "platform/host/korvane.h"

#include <system_error>

#include "platform/host/catalog_interfaces.h"
#include "platform/host/korvane_errors.h"
#include "platform/win/codepage.h"

namespace host {

namespace {

// create stores this value and checkFormat demands exactly the same text, so changing it makes
// korvanes written with the earlier value fail to open.
constexpr const char* kFormat = "1";

// The catalog. Spatial references and rasters are shared by id; a dataset's
// extent columns are NULL while it has none; a field's form is ValueForm.
constexpr const char* kSchema = R"sql(
CREATE TABLE kvn_meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE kvn_keywords(position INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE);
CREATE TABLE kvn_spatial_references(
  id INTEGER PRIMARY KEY, text TEXT NOT NULL,
  has_xy INTEGER NOT NULL, false_x REAL NOT NULL, false_y REAL NOT NULL, xy_scale REAL NOT NULL,
  has_z INTEGER NOT NULL, false_z REAL NOT NULL, z_scale REAL NOT NULL,
  has_m INTEGER NOT NULL, false_m REAL NOT NULL, m_scale REAL NOT NULL,
  xmin REAL NOT NULL, xmax REAL NOT NULL, ymin REAL NOT NULL, ymax REAL NOT NULL,
  zmin REAL NOT NULL, zmax REAL NOT NULL, mmin REAL NOT NULL, mmax REAL NOT NULL,
  xy_tolerance REAL, z_tolerance REAL, m_tolerance REAL);
CREATE TABLE kvn_datasets(
  id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, type INTEGER NOT NULL,
  feature_dataset INTEGER REFERENCES kvn_datasets(id),
  spatial_reference INTEGER REFERENCES kvn_spatial_references(id),
  geometry_type INTEGER NOT NULL, compressed INTEGER NOT NULL, keyword TEXT NOT NULL,
  xmin REAL, ymin REAL, xmax REAL, ymax REAL, zmin REAL, zmax REAL, mmin REAL, mmax REAL);
CREATE TABLE kvn_fields(
  dataset INTEGER NOT NULL REFERENCES kvn_datasets(id), position INTEGER NOT NULL,
  name TEXT NOT NULL, type INTEGER NOT NULL, nullable INTEGER NOT NULL,
  length INTEGER NOT NULL, precision INTEGER NOT NULL, scale INTEGER NOT NULL, form INTEGER NOT NULL,
  has_z INTEGER NOT NULL, has_m INTEGER NOT NULL, grid_sizes BLOB NOT NULL,
  raster_managed INTEGER, raster_description TEXT,
  raster_spatial_reference INTEGER REFERENCES kvn_spatial_references(id),
  PRIMARY KEY(dataset, position), UNIQUE(dataset, name));
CREATE TABLE kvn_indexes(
  dataset INTEGER NOT NULL REFERENCES kvn_datasets(id), name TEXT NOT NULL,
  is_unique INTEGER NOT NULL, is_ascending INTEGER NOT NULL, PRIMARY KEY(dataset, name));
CREATE TABLE kvn_index_fields(
  dataset INTEGER NOT NULL, index_name TEXT NOT NULL, position INTEGER NOT NULL, field INTEGER NOT NULL,
  PRIMARY KEY(dataset, index_name, position));
CREATE TABLE kvn_files(dataset INTEGER NOT NULL REFERENCES kvn_datasets(id), file TEXT NOT NULL,
  PRIMARY KEY(dataset, file));
CREATE TABLE kvn_rasters(id INTEGER PRIMARY KEY, name TEXT NOT NULL);
INSERT INTO kvn_keywords(name) VALUES ('DEFAULTS'), ('TEXT_UTF16'), ('LARGE_ROWS');
)sql";

bool endsInKvn(const std::filesystem::path& folder) {
  std::string name = folder.filename().string();
  // A path with a trailing separator has an empty filename, so the name is taken from its parent
  // path.
  if (name.empty()) name = folder.parent_path().filename().string();  // "K.kvn/"
  // The length must exceed 4 so that something stands before the suffix: "a.kvn" compares from
  // position 1 and passes, ".kvn" alone is refused. The comparison is case-sensitive, so "a.KVN"
  // is refused too.
  return name.size() > 4 && name.compare(name.size() - 4, 4, ".kvn") == 0;
}

}  // namespace

Korvane::Korvane(const std::filesystem::path& folder, bool create, bool readOnly)
    : folder_(folder), db_(folder / kDatabaseName, create, readOnly, folder) {
  db_.execute("PRAGMA foreign_keys = ON", "setting up the connection");
}

std::shared_ptr<Korvane> Korvane::create(const std::filesystem::path& folder) {
  if (!endsInKvn(folder)) throwCannotCreate(folder, "the folder name does not end in \".kvn\"");
  std::error_code error;
  if (std::filesystem::exists(folder, error)) throwKorvaneExists(folder);
  // A bare relative name such as "a.kvn" has no parent path, so the current folder stands in for
  // it.
  std::filesystem::path parent = folder.has_parent_path() ? folder.parent_path() : ".";
  if (!std::filesystem::is_directory(parent, error)) throwCannotCreate(folder, "its parent folder does not exist");
  if (!std::filesystem::create_directory(folder, error)) throwCannotCreate(folder, error.message());
  try {
    // The constructor is private, which std::make_shared could not reach, hence the plain new.
    std::shared_ptr<Korvane> korvane(new Korvane(folder, true, false));
    // Declared after korvane, so on a failure it is destroyed first, while the connection it works
    // on still exists.
    Transaction transaction(korvane->db_);
    korvane->db_.execute(kSchema, "making the catalog");
    Statement(korvane->db_, "INSERT INTO kvn_meta(key, value) VALUES ('format', ?)").bind(1, kFormat).run();
    transaction.commit();
    return korvane;
  } catch (...) {
    // By now unwinding has destroyed the local korvane, so its hold on the database is gone before
    // the files are removed. The error_code overload reports a failed removal without throwing,
    // which lets the first exception go on to the caller.
    std::filesystem::remove_all(folder, error);  // nothing half made stays behind
    throw;
  }
}

std::shared_ptr<Korvane> Korvane::open(const std::filesystem::path& folder, bool readOnly) {
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) throwNotAKorvane(folder, "no such folder");
  if (!endsInKvn(folder)) throwNotAKorvane(folder, "the folder name does not end in \".kvn\"");
  // Testing for the file before connecting gives a folder without a database its own message, not
  // a general SQLite fault.
  if (!std::filesystem::is_regular_file(folder / kDatabaseName, error)) {
    throwNotAKorvane(folder, std::string("it holds no ") + kDatabaseName);
  }
  std::shared_ptr<Korvane> korvane(new Korvane(folder, false, readOnly));
  korvane->checkFormat();
  return korvane;
}

// Runs the full open, format check included, and drops the result at once. Any KorvaneError,
// whatever its reason, becomes false; other exceptions pass through to the caller.
bool Korvane::holdsKorvane(const std::filesystem::path& folder) {
  try {
    open(folder, true);
    return true;
  } catch (const KorvaneError&) {
    return false;
  }
}

void Korvane::checkFormat() {
  constexpr const char* kQuery = "SELECT value FROM kvn_meta WHERE key = 'format'";
  // A database without the catalog's tables is another program's: tell it
  // apart from a failure, which the statement below would report.
  sqlite3_stmt* probe = nullptr;
  // SQLite resolves table names when it prepares a statement, so a missing kvn_meta shows up here
  // as SQLITE_ERROR before any row is read. Other codes, such as a busy or corrupt database, fall
  // through to the Statement below.
  if (sqlite3_prepare_v2(db_.handle(), kQuery, -1, &probe, nullptr) != SQLITE_OK &&
      sqlite3_errcode(db_.handle()) == SQLITE_ERROR) {
    throwNotAKorvane(folder_, "its database holds no korvane catalog");
  }
  // Finalizing a null statement does nothing, so this line also serves when the prepare failed
  // with another code.
  sqlite3_finalize(probe);
  Statement format(db_, kQuery);
  // A missing format row and a row with a different value are refused alike.
  if (!format.step() || format.text(0) != kFormat) throwNotAKorvane(folder_, "its catalog format is unknown");
}

std::string Korvane::rowsTable(std::int64_t dataset) { return quoteIdentifier("kvn_rows_" + std::to_string(dataset)); }

// field is a position in dataset.fields and must lie within it, as it is used unchecked. Position
// 3 gives the column f3, unless that field is the object ID, whose column is oid at whatever
// position it stands.
std::string Korvane::column(const DatasetInfo& dataset, int field) {
  if (dataset.fields[field].type == kFieldOID) return "oid";
  return quoteIdentifier("f" + std::to_string(field));
}

void checkDatasetName(std::u16string_view name) {
  std::string text = win::fromUtf16(name);
  // The empty name is tested first because the search for a non-blank below finds nothing in it
  // either, and would report it as only blanks.
  if (name.empty()) throwInvalidDatasetName(text, "it is empty");
  if (name.find_first_not_of(u" \u00A0\u2002\u2003\u2009\u3000") == std::u16string_view::npos) {
    throwInvalidDatasetName(text, "it holds only blanks");
  }
  // The size counts UTF-16 units, so a character written as a surrogate pair uses two of the 160.
  if (name.size() > 160) throwInvalidDatasetName(text, "it is longer than 160 characters");
  if (name == u"." || name == u"..") throwInvalidDatasetName(text, "it names a folder");
  for (char16_t c : name) {
    // Tabs and line breaks are not in the blank list above, so a name of tabs alone is refused
    // here.
    if (c < 0x20 || c == 0x7F) throwInvalidDatasetName(text, "it holds a control character");
    if (c == u'/' || c == u'\\') throwInvalidDatasetName(text, "it holds \"/\" or \"\\\"");
  }
}

}  // namespace host
