// Reading and changing the catalog tables of korvane.h.
#include <cstring>

#include "platform/host/catalog_interfaces.h"
#include "platform/host/korvane.h"
#include "platform/host/korvane_errors.h"
#include "platform/win/codepage.h"
#include "platform/win/strings.h"

namespace host {

namespace {

// Up to 2^53 every whole number is exact in a double, so a grid coordinate in this span loses
// nothing.
constexpr double kGridSpan = 9007199254740990.0;  // 2^53 - 2 grid steps

std::u16string wide(std::string_view utf8) { return win::toUtf16(utf8); }
std::string narrow(std::u16string_view text) { return win::fromUtf16(text); }

// An absent value is stored as NULL, which optionalReal turns back into nullopt, so that it stays
// distinct from 0.
void bindOptional(Statement& statement, int index, const std::optional<double>& value) {
  if (value) {
    statement.bind(index, *value);
  } else {
    statement.bindNull(index);
  }
}

std::optional<double> optionalReal(const Statement& statement, int column) {
  if (statement.isNull(column)) return std::nullopt;
  return statement.real(column);
}

// Ends with the FROM clause, so the caller adds only the condition. dataset() reads these columns
// by number, with xmin as column 8; a column added or moved here must be moved there too.
constexpr const char* kDatasetColumns =
    "id, name, type, feature_dataset, spatial_reference, geometry_type, compressed, keyword, "
    "xmin, ymin, xmax, ymax, zmin, zmax, mmin, mmax FROM kvn_datasets";

}  // namespace

// The resolution is the size of one grid step in degrees and must be above zero, as the scale is
// its reciprocal. Only the XY tolerance may be absent; Z and M get fixed grids and tolerances.
SpatialReferenceInfo SpatialReferenceInfo::geographic(double resolution, std::optional<double> xyTolerance) {
  SpatialReferenceInfo reference;
  reference.text =
      u"GEOGCS[\"WGS 84\",DATUM[\"WGS_1984\",SPHEROID[\"WGS 84\",6378137,298.257223563]],"
      u"PRIMEM[\"Greenwich\",0],UNIT[\"degree\",0.0174532925199433]]";
  reference.falseX = reference.falseY = -400;
  // 1 / 1e-9 is 999999999.99999988: a scale that is nearly whole is taken
  // whole, so that grid steps are exact for decimal resolutions.
  double scale = 1 / resolution, whole = std::nearbyint(scale);
  // The limit is relative to the scale: 1e-9 is off by about 1e-7 with 1e-3 allowed and becomes
  // 1000000000, while 0.0003 gives 3333.33 and stays as it is.
  reference.xyScale = std::fabs(scale - whole) <= whole * 1e-12 ? whole : scale;
  reference.xmin = reference.ymin = -400;
  // The domain starts at the false origin and spans the whole grid: 1e-9 gives 9007199.25474099
  // degrees, so the upper bound is 9006799.25474099.
  reference.xmax = reference.ymax = -400 + kGridSpan * resolution;
  reference.hasZ = reference.hasM = true;
  reference.falseZ = reference.falseM = -100000;
  reference.zScale = reference.mScale = 10000;
  reference.zmin = reference.mmin = -100000;
  reference.zmax = reference.mmax = -100000 + kGridSpan / 10000;
  reference.xyTolerance = xyTolerance;
  reference.zTolerance = reference.mTolerance = 0.001;
  return reference;
}

// The result is an index into fields, and the first field of the type wins. Callers must test for
// -1 before they use it, as implicitIndexes does.
int DatasetInfo::oidField() const {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].type == kFieldOID) return static_cast<int>(i);
  }
  return -1;
}

int DatasetInfo::shapeField() const {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].type == kFieldGeometry) return static_cast<int>(i);
  }
  return -1;
}

// Compares exactly, case included, unlike findDataset: "name" does not find "NAME".
int DatasetInfo::findField(std::u16string_view name) const {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

// The ids are read to the end first, so the queries that dataset() makes for each one do not run
// inside a half-read list.
std::vector<DatasetInfo> Korvane::datasets() {
  std::vector<std::int64_t> ids;
  Statement list(db_, "SELECT id FROM kvn_datasets ORDER BY id");
  while (list.step()) ids.push_back(list.integer(0));
  std::vector<DatasetInfo> result;
  for (std::int64_t id : ids) result.push_back(dataset(id));
  return result;
}

// Without case, as the host compares names: "dup" finds "DUP".
std::optional<DatasetInfo> Korvane::findDataset(std::u16string_view name) {
  // _wcsicmp needs terminated strings, which a view does not promise, hence the copy.
  std::u16string wanted(name);
  Statement find(db_, "SELECT id, name FROM kvn_datasets");
  while (find.step()) {
    if (_wcsicmp(wide(find.text(1)).c_str(), wanted.c_str()) == 0) return dataset(find.integer(0));
  }
  return std::nullopt;
}

// Puts a dataset together from its own row, its spatial reference and its fields. An id without a
// row goes to throwMissingDataset, so callers pass ids they have read from the catalog or just
// added.
DatasetInfo Korvane::dataset(std::int64_t id) {
  Statement read(db_, std::string("SELECT ") + kDatasetColumns + " WHERE id = ?");
  read.bind(1, id);
  if (!read.step()) throwMissingDataset(folder_, id);
  DatasetInfo info;
  info.id = read.integer(0);
  info.name = wide(read.text(1));
  info.type = static_cast<LONG>(read.integer(2));
  // 0 stands for "in no feature dataset" in memory and NULL in the table; addDataset makes the
  // opposite change.
  info.featureDataset = read.isNull(3) ? 0 : read.integer(3);
  std::int64_t reference = read.isNull(4) ? 0 : read.integer(4);
  info.geometryType = static_cast<LONG>(read.integer(5));
  info.compressed = read.integer(6) != 0;
  info.keyword = wide(read.text(7));
  // xmin alone decides whether there is an extent. With xmin present, a NULL in another column
  // becomes NaN, as for a dataset without Z values; an extent stored with a NaN xmin reads back as
  // none.
  if (!read.isNull(8)) {
    Extent extent;
    // The order follows kDatasetColumns, both minimums before both maximums. The spatial reference
    // table pairs minimum and maximum per axis instead, so the two lists cannot be exchanged.
    double* values[] = {&extent.xmin, &extent.ymin, &extent.xmax, &extent.ymax,
                        &extent.zmin, &extent.zmax, &extent.mmin, &extent.mmax};
    for (int i = 0; i < 8; ++i) *values[i] = read.isNull(8 + i) ? NAN : read.real(8 + i);
    info.extent = extent;
  }
  if (reference) info.spatialReference = spatialReference(reference);
  info.fields = fields(id);
  return info;
}

// Sorted by position, which addDataset numbers from 0, so a field's place in the result is the
// number that index entries refer to.
std::vector<FieldInfo> Korvane::fields(std::int64_t dataset) {
  Statement read(db_,
                 "SELECT name, type, nullable, length, precision, scale, form, has_z, has_m, grid_sizes, "
                 "raster_managed, raster_description, raster_spatial_reference FROM kvn_fields "
                 "WHERE dataset = ? ORDER BY position");
  read.bind(1, dataset);
  std::vector<FieldInfo> result;
  while (read.step()) {
    FieldInfo field;
    field.name = wide(read.text(0));
    field.type = static_cast<LONG>(read.integer(1));
    field.nullable = read.integer(2) != 0;
    field.length = static_cast<LONG>(read.integer(3));
    field.precision = static_cast<LONG>(read.integer(4));
    field.scale = static_cast<LONG>(read.integer(5));
    field.form = static_cast<ValueForm>(read.integer(6));
    field.hasZ = read.integer(7) != 0;
    field.hasM = read.integer(8) != 0;
    field.gridSizes.resize(read.bytes(9) / sizeof(double));
    if (!field.gridSizes.empty()) std::memcpy(field.gridSizes.data(), read.blob(9), read.bytes(9));
    // raster_managed tells whether the field has raster settings at all: NULL means none, while 0
    // means settings with managed off.
    if (!read.isNull(10)) {
      RasterInfo raster;
      raster.managed = read.integer(10) != 0;
      raster.description = wide(read.text(11));
      if (!read.isNull(12)) raster.spatialReference = spatialReference(read.integer(12));
      field.raster = std::move(raster);
    }
    result.push_back(std::move(field));
  }
  return result;
}

// An unknown id gives nullopt rather than an error, so a dataset or raster field that names one
// simply ends up without a reference.
std::optional<SpatialReferenceInfo> Korvane::spatialReference(std::int64_t id) {
  Statement read(db_,
                 "SELECT text, has_xy, false_x, false_y, xy_scale, has_z, false_z, z_scale, has_m, false_m, m_scale, "
                 "xmin, xmax, ymin, ymax, zmin, zmax, mmin, mmax, xy_tolerance, z_tolerance, m_tolerance "
                 "FROM kvn_spatial_references WHERE id = ?");
  read.bind(1, id);
  if (!read.step()) return std::nullopt;
  SpatialReferenceInfo r;
  r.text = wide(read.text(0));
  r.hasXY = read.integer(1) != 0;
  r.falseX = read.real(2);
  r.falseY = read.real(3);
  r.xyScale = read.real(4);
  r.hasZ = read.integer(5) != 0;
  r.falseZ = read.real(6);
  r.zScale = read.real(7);
  r.hasM = read.integer(8) != 0;
  r.falseM = read.real(9);
  r.mScale = read.real(10);
  double* domain[] = {&r.xmin, &r.xmax, &r.ymin, &r.ymax, &r.zmin, &r.zmax, &r.mmin, &r.mmax};
  // Columns are numbered from 0, so the domain fills 11 to 18 and the tolerances follow at 19.
  for (int i = 0; i < 8; ++i) *domain[i] = read.real(11 + i);
  r.xyTolerance = optionalReal(read, 19);
  r.zTolerance = optionalReal(read, 20);
  r.mTolerance = optionalReal(read, 21);
  return r;
}

// Adds a row on every call without looking for an equal one: a dataset and its raster field with
// the same reference get two rows and two ids.
std::int64_t Korvane::addSpatialReference(const SpatialReferenceInfo& r) {
  Statement insert(
      db_,
      "INSERT INTO kvn_spatial_references(text, has_xy, false_x, false_y, xy_scale, has_z, false_z, "
      "z_scale, has_m, false_m, m_scale, xmin, xmax, ymin, ymax, zmin, zmax, mmin, mmax, xy_tolerance, "
      "z_tolerance, m_tolerance) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  insert.bind(1, narrow(r.text)).bind(2, std::int64_t{r.hasXY}).bind(3, r.falseX).bind(4, r.falseY);
  insert.bind(5, r.xyScale).bind(6, std::int64_t{r.hasZ}).bind(7, r.falseZ).bind(8, r.zScale);
  insert.bind(9, std::int64_t{r.hasM}).bind(10, r.falseM).bind(11, r.mScale);
  const double domain[] = {r.xmin, r.xmax, r.ymin, r.ymax, r.zmin, r.zmax, r.mmin, r.mmax};
  // Parameters are numbered from 1, so the domain takes 12 to 19 and the tolerances start at 20,
  // one more than the column numbers in spatialReference.
  for (int i = 0; i < 8; ++i) insert.bind(12 + i, domain[i]);
  bindOptional(insert, 20, r.xyTolerance);
  bindOptional(insert, 21, r.zTolerance);
  bindOptional(insert, 22, r.mTolerance);
  insert.run();
  return sqlite3_last_insert_rowid(db_.handle());
}

std::vector<std::u16string> Korvane::keywords() {
  Statement read(db_, "SELECT name FROM kvn_keywords ORDER BY position");
  std::vector<std::u16string> result;
  while (read.step()) result.push_back(wide(read.text(0)));
  return result;
}

std::vector<IndexInfo> Korvane::indexes(std::int64_t dataset) {
  std::vector<IndexInfo> result;
  Statement read(db_, "SELECT name, is_unique, is_ascending FROM kvn_indexes WHERE dataset = ? ORDER BY rowid");
  read.bind(1, dataset);
  // One statement serves every index of the dataset; its parameters are bound anew for each.
  Statement fieldsOf(db_, "SELECT field FROM kvn_index_fields WHERE dataset = ? AND index_name = ? ORDER BY position");
  while (read.step()) {
    IndexInfo index{wide(read.text(0)), read.integer(1) != 0, read.integer(2) != 0, {}};
    fieldsOf.bind(1, dataset).bind(2, read.text(0));
    while (fieldsOf.step()) index.fields.push_back(static_cast<int>(fieldsOf.integer(0)));
    // SQLite refuses to bind a statement that has been stepped and not reset, so without this the
    // next index could not be looked up.
    fieldsOf.reset();
    result.push_back(std::move(index));
  }
  return result;
}

// The implicit indexes come first and are worked out from the fields each time. They are not rows
// of kvn_indexes, so indexes() does not return them and dropIndexes does not remove them.
std::vector<IndexInfo> Korvane::listedIndexes(const DatasetInfo& dataset) {
  std::vector<IndexInfo> result = implicitIndexes(dataset);
  for (IndexInfo& index : indexes(dataset.id)) result.push_back(std::move(index));
  return result;
}

// A dataset with the fields OBJECTID and Shape, in that order, gets KVN_OBJECTID, unique, on field
// 0 and KVN_Shape, not unique, on field 1. A missing field of either type just leaves its index
// out.
std::vector<IndexInfo> implicitIndexes(const DatasetInfo& dataset) {
  std::vector<IndexInfo> result;
  if (int oid = dataset.oidField(); oid >= 0) {
    result.push_back({u"KVN_" + dataset.fields[oid].name, true, true, {oid}});
  }
  if (int shape = dataset.shapeField(); shape >= 0) {
    result.push_back({u"KVN_" + dataset.fields[shape].name, false, true, {shape}});
  }
  return result;
}

std::vector<std::string> Korvane::files(std::int64_t dataset) {
  Statement read(db_, "SELECT file FROM kvn_files WHERE dataset = ? ORDER BY file");
  read.bind(1, dataset);
  std::vector<std::string> result;
  while (read.step()) result.emplace_back(read.text(0));
  return result;
}

// Needs a dataset with a table of rows; addDataset makes none for a feature dataset.
std::int64_t Korvane::rowCount(std::int64_t dataset) {
  Statement count(db_, "SELECT count(*) FROM " + rowsTable(dataset));
  // count(*) without grouping gives exactly one row, 0 for an empty table, so the result of the
  // step is not tested.
  count.step();
  return count.integer(0);
}

// An unknown id gives an empty name, not an error.
std::u16string Korvane::rasterName(std::int64_t raster) {
  Statement read(db_, "SELECT name FROM kvn_rasters WHERE id = ?");
  read.bind(1, raster);
  return read.step() ? wide(read.text(0)) : std::u16string();
}

// Writes the catalog rows first and creates the table of rows last, since that table is named
// after the new id and its columns are gathered while the fields are stored. The name is checked,
// without regard to case, before anything is written.
std::int64_t Korvane::addDataset(const DatasetInfo& info) {
  checkDatasetName(info.name);
  if (findDataset(info.name)) throwDatasetExists(folder_, narrow(info.name));
  // The reference must exist before the dataset row that stores its id; 0 marks none and is
  // written as NULL below.
  std::int64_t reference = info.spatialReference ? addSpatialReference(*info.spatialReference) : 0;
  // compressed starts at 0 whatever info says; setStorage changes it later.
  Statement insert(db_,
                   "INSERT INTO kvn_datasets(name, type, feature_dataset, spatial_reference, geometry_type, "
                   "compressed, keyword) VALUES (?, ?, ?, ?, ?, 0, ?)");
  insert.bind(1, narrow(info.name)).bind(2, std::int64_t{info.type});
  if (info.featureDataset) {
    insert.bind(3, info.featureDataset);
  } else {
    insert.bindNull(3);
  }
  if (reference) {
    insert.bind(4, reference);
  } else {
    insert.bindNull(4);
  }
  insert.bind(5, std::int64_t{info.geometryType}).bind(6, narrow(info.keyword));
  insert.run();
  // Taken at once, because the spatial references and fields inserted below change the
  // connection's last row id.
  std::int64_t id = sqlite3_last_insert_rowid(db_.handle());
  setExtent(id, info.extent);

  Statement field(db_,
                  "INSERT INTO kvn_fields(dataset, position, name, type, nullable, length, precision, scale, form, "
                  "has_z, has_m, grid_sizes, raster_managed, raster_description, raster_spatial_reference) "
                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  // In SQLite this column is the row id itself. It stands for the OID field, which the loop
  // therefore leaves out of the columns: OBJECTID, NAME and Shape give oid and two more.
  std::string columns = "oid INTEGER PRIMARY KEY";
  for (std::size_t i = 0; i < info.fields.size(); ++i) {
    const FieldInfo& f = info.fields[i];
    field.bind(1, id).bind(2, static_cast<std::int64_t>(i)).bind(3, narrow(f.name)).bind(4, std::int64_t{f.type});
    field.bind(5, std::int64_t{f.nullable}).bind(6, std::int64_t{f.length}).bind(7, std::int64_t{f.precision});
    field.bind(8, std::int64_t{f.scale}).bind(9, static_cast<std::int64_t>(f.form));
    field.bind(10, std::int64_t{f.hasZ}).bind(11, std::int64_t{f.hasM});
    // The sizes are stored as the raw bytes of the doubles, so the blob has no count of its own;
    // fields() gets it from the length.
    field.bindBlob(12, f.gridSizes.data(), f.gridSizes.size() * sizeof(double));
    if (f.raster) {
      field.bind(13, std::int64_t{f.raster->managed}).bind(14, narrow(f.raster->description));
      if (f.raster->spatialReference) {
        field.bind(15, addSpatialReference(*f.raster->spatialReference));
      } else {
        field.bindNull(15);
      }
    } else {
      // The NULL in raster_managed is what makes fields() read the field back without raster
      // settings.
      field.bindNull(13).bindNull(14).bindNull(15);
    }
    field.run();
    if (f.type != kFieldOID) columns += ", " + column(info, static_cast<int>(i));
  }
  // A feature dataset has catalog entries only and holds no rows of its own.
  if (info.type != kFeatureDatasetType) {
    db_.execute(("CREATE TABLE " + rowsTable(id) + "(" + columns + ")").c_str(), "making the table of rows");
  }
  return id;
}

// Replaces both values together, so a caller that changes one must pass the other's current value.
// An unknown id matches no row and changes nothing.
void Korvane::setStorage(std::int64_t dataset, bool compressed, std::u16string_view keyword) {
  Statement(db_, "UPDATE kvn_datasets SET compressed = ?, keyword = ? WHERE id = ?")
      .bind(1, std::int64_t{compressed})
      .bind(2, narrow(keyword))
      .bind(3, dataset)
      .run();
}

// Without an extent all eight columns become NULL, which also wipes a stored one; dataset() then
// reports none.
void Korvane::setExtent(std::int64_t dataset, const std::optional<Extent>& extent) {
  Statement update(db_,
                   "UPDATE kvn_datasets SET xmin = ?, ymin = ?, xmax = ?, ymax = ?, zmin = ?, zmax = ?, mmin = ?, "
                   "mmax = ? WHERE id = ?");
  if (extent) {
    const double values[] = {extent->xmin, extent->ymin, extent->xmax, extent->ymax,
                             extent->zmin, extent->zmax, extent->mmin, extent->mmax};
    // SQLite stores a NaN as NULL, which is what an absent Z or M range is.
    for (int i = 0; i < 8; ++i) update.bind(1 + i, values[i]);
  } else {
    for (int i = 0; i < 8; ++i) update.bindNull(1 + i);
  }
  update.bind(9, dataset).run();
}

// The fields are numbers into the dataset's field list, and their order in the index is kept
// through position. The rows are tied to the index by dataset and name, not by a row id.
void Korvane::addIndex(std::int64_t dataset, const IndexInfo& index) {
  Statement(db_, "INSERT INTO kvn_indexes(dataset, name, is_unique, is_ascending) VALUES (?, ?, ?, ?)")
      .bind(1, dataset)
      .bind(2, narrow(index.name))
      .bind(3, std::int64_t{index.unique})
      .bind(4, std::int64_t{index.ascending})
      .run();
  Statement field(db_, "INSERT INTO kvn_index_fields(dataset, index_name, position, field) VALUES (?, ?, ?, ?)");
  for (std::size_t i = 0; i < index.fields.size(); ++i) {
    field.bind(1, dataset).bind(2, narrow(index.name)).bind(3, static_cast<std::int64_t>(i));
    field.bind(4, std::int64_t{index.fields[i]}).run();
  }
}

void Korvane::dropIndexes(std::int64_t dataset) {
  // The field rows go first, so that none is left naming an index that is already gone.
  Statement(db_, "DELETE FROM kvn_index_fields WHERE dataset = ?").bind(1, dataset).run();
  Statement(db_, "DELETE FROM kvn_indexes WHERE dataset = ?").bind(1, dataset).run();
}

// Replaces the whole list, and an empty one just clears it. files() returns the names sorted, so
// the order given here is not kept.
void Korvane::setFiles(std::int64_t dataset, const std::vector<std::string>& files) {
  Statement(db_, "DELETE FROM kvn_files WHERE dataset = ?").bind(1, dataset).run();
  Statement insert(db_, "INSERT INTO kvn_files(dataset, file) VALUES (?, ?)");
  for (const std::string& file : files) insert.bind(1, dataset).bind(2, file).run();
}

// The id returned is the one rasterName looks up.
std::int64_t Korvane::addRaster(std::u16string_view name) {
  Statement(db_, "INSERT INTO kvn_rasters(name) VALUES (?)").bind(1, narrow(name)).run();
  return sqlite3_last_insert_rowid(db_.handle());
}

}  // namespace host
