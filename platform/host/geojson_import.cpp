/*
 * Loads GeoJSON features into a korvane in two passes over one InputFile, both going through
 * FeatureReader, FeatureParser and readGeometry. The first pass gathers a Survey: the schema, the
 * class kind, Z and M, the number of features and the extent. The dataset, its grid sizes and the
 * INSERT statement are made from that Survey, so they must be settled before the second pass
 * writes a row. The second pass holds the features against the Survey again and stops when a kind,
 * a dimension, a property or the final count does not fit. Writing starts only after the
 * Transaction is opened.
 */
#include "platform/host/geojson_import.h"

#include <simdjson.h>

#include <cmath>

#include "platform/host/catalog_interfaces.h"
#include "platform/host/extent_builder.h"
#include "platform/host/geojson_errors.h"
#include "platform/host/geojson_geometry.h"
#include "platform/host/geojson_lines.h"
#include "platform/host/geojson_numbers.h"
#include "platform/host/interruption.h"
#include "platform/host/spatial_reference_choice.h"
#include "platform/win/codepage.h"

namespace host {

namespace {

constexpr std::uint64_t kProgressStep = 4096;

// Absent members are empty.
struct Feature {
  // These elements refer to the document inside the parser that made them, so a Feature must be
  // used up before the next parse call on the same FeatureParser.
  std::optional<simdjson::dom::element> properties;
  std::optional<simdjson::dom::element> geometry;
  std::optional<simdjson::dom::element> id;
  // Points at the parser's own buffer and is set only when the text had to be rewritten; the next
  // rewrite replaces what it refers to.
  const BigNumbers* big = nullptr;  // the numbers kept as text, if any
};

// Parses one feature's text; missing properties or geometry read as null.
class FeatureParser {
 public:
  Feature parse(std::string_view text, const InputPlace& place) {
    simdjson::dom::element root;
    Feature feature;
    // The false tells simdjson not to copy the text into a padded buffer, so the caller must
    // supply readable padding bytes behind the text.
    auto error = parser_.parse(text.data(), text.size(), false).get(root);
    // The slower rewriting is tried only after simdjson has refused a number, so ordinary features
    // are parsed once. If the second parse fails too, its error replaces the first one and is
    // reported below.
    if (error == simdjson::NUMBER_ERROR && rewriteBigNumbers(text, place, big_)) {
      error = parser_.parse(big_.text.data(), big_.size, false).get(root);
      feature.big = &big_;
    }
    if (error) throwMalformedJson(place, simdjson::error_message(error));
    simdjson::dom::object object;
    if (root.get_object().get(object)) throwNotAFeature(place, "the text is not a JSON object");
    bool typed = false;
    // Walking over the members, instead of looking them up by key, is what reveals duplicates: a
    // lookup in simdjson returns the first match and would hide a second "id" or "geometry".
    // Unknown members are passed over.
    for (auto [key, value] : object) {
      std::optional<simdjson::dom::element>* member = key == "properties" ? &feature.properties
                                                      : key == "geometry" ? &feature.geometry
                                                      : key == "id"       ? &feature.id
                                                                          : nullptr;
      if (member) {
        if (member->has_value()) throwNotAFeature(place, "it has two \"" + std::string(key) + "\" members");
        *member = value;
      } else if (key == "type") {
        std::string_view type;
        // get returns an error code, which counts as true, so a "type" that is not a string is
        // refused before the comparison reads it.
        if (typed || value.get_string().get(type) || type != "Feature") {
          throwNotAFeature(place, typed ? "it has two \"type\" members" : "its \"type\" is not \"Feature\"");
        }
        typed = true;
      }
    }
    if (!typed) throwNotAFeature(place, "its \"type\" is not \"Feature\"");
    return feature;
  }

 private:
  simdjson::dom::parser parser_;
  BigNumbers big_;
};

const char* geoJsonType(const ParsedGeometry& geometry) {
  switch (geometry.kind) {
    case GeometryKind::Point:
      return "Point";
    case GeometryKind::MultiPoint:
      return "MultiPoint";
    case GeometryKind::Line:
      return geometry.multi ? "MultiLineString" : "LineString";
    default:
      return geometry.multi ? "MultiPolygon" : "Polygon";
  }
}

// The kind of a class that holds the geometries before and this one.
GeometryKind classKindWith(GeometryKind classKind, const ParsedGeometry& geometry, const InputPlace& place) {
  // Only points and multipoints may mix, and the class can only move from Point to MultiPoint,
  // never back. For example Point, MultiPoint, Point gives Point, then MultiPoint, then MultiPoint
  // again. Callers leave out geometries of kind None, which would otherwise fail as a mismatch
  // once the class has a kind.
  bool points = geometry.kind == GeometryKind::Point || geometry.kind == GeometryKind::MultiPoint;
  bool pointClass = classKind == GeometryKind::Point || classKind == GeometryKind::MultiPoint;
  if (classKind == GeometryKind::None) return geometry.kind;
  if (points && pointClass) return geometry.kind == GeometryKind::MultiPoint ? geometry.kind : classKind;
  if (geometry.kind != classKind) throwGeometryMismatch(place, geoJsonType(geometry), kindName(classKind));
  return classKind;
}

// What the first pass learns.
struct Survey {
  PropertySchema schema;
  ShapeClass shapeClass;
  std::uint64_t features = 0;
  Extent extent;  // of the coordinates as written
};

void widen(double& low, double& high, double value) {
  // NaN serves as "no value yet" in the bounds, so the first real number sets both low and high. A
  // NaN coordinate is skipped and leaves them alone.
  if (std::isnan(value)) return;
  if (std::isnan(low) || value < low) low = value;
  if (std::isnan(high) || value > high) high = value;
}

Survey survey(InputFile& input, const ImportOptions& options) {
  Survey result;
  // Declarations go in before the first feature, so that the schema knows them when it observes
  // values.
  for (const auto& [name, declaration] : options.declarations) result.schema.declare(name, declaration);
  FeatureReader reader(input);
  FeatureParser parser;
  ParsedGeometry geometry;
  std::string_view text;
  while (reader.next(text)) {
    throwIfInterrupted();
    InputPlace place{&input.path(), reader.lineNumber(), {}};
    Feature feature = parser.parse(text, place);
    result.schema.observe(feature.properties, feature.id, feature.big, place);
    readGeometry(feature.geometry, place, geometry);
    ++result.features;
    // A null geometry still counts as a feature and its properties are already observed, but it
    // has no say in the class kind. If every geometry is null the kind stays None and the import
    // makes a table.
    if (geometry.kind == GeometryKind::None) continue;
    ShapeClass& shapeClass = result.shapeClass;
    shapeClass.kind = classKindWith(shapeClass.kind, geometry, place);
    shapeClass.hasZ = shapeClass.hasZ || geometry.hasZ;
    shapeClass.hasM = shapeClass.hasM || geometry.hasM;
    for (std::size_t i = 0; i < geometry.positions(); ++i) {
      const double* at = &geometry.xyzm[4 * i];
      widen(result.extent.xmin, result.extent.xmax, at[0]);
      widen(result.extent.ymin, result.extent.ymax, at[1]);
    }
  }
  if (result.features == 0) throwNoFeatures(input.path());
  return result;
}

// Tries the plain name, then name_1, name_2 and so on. Both the schema and the fields already
// placed are searched: with a property OBJECTID the object-ID field becomes OBJECTID_1.
std::u16string uniqueName(std::u16string name, const PropertySchema& schema, const std::vector<FieldInfo>& taken) {
  std::u16string candidate = name;
  auto isTaken = [&] {
    if (schema.find(win::fromUtf16(candidate)) >= 0) return true;
    for (const FieldInfo& field : taken) {
      if (field.name == candidate) return true;
    }
    return false;
  };
  for (int n = 1; isTaken(); ++n) candidate = name + u"_" + win::toUtf16(std::to_string(n));
  return candidate;
}

// One grid level whose cells split the extent into about as many cells as
// there are features.
std::vector<double> gridSizes(const Extent& extent, std::uint64_t features) {
  double side = std::max(extent.xmax - extent.xmin, extent.ymax - extent.ymin);
  // Written as a negation so that a NaN side, from an extent without coordinates, is caught
  // together with a zero side such as that of a single point. Both give no grid level. Otherwise
  // an extent of 100 by 50 with 10 features gives 100 / ceil(3.16) = 25.
  if (!(side > 0)) return {};
  return {side / std::ceil(std::sqrt(static_cast<double>(features)))};
}

// Returns the id of the feature dataset to put the class in, or 0 for none. An existing one is
// used only if its spatial reference equals that of the import. It is called inside the
// transaction, so one made here goes away again if a later row fails.
std::int64_t featureDatasetFor(Korvane& korvane, const ImportOptions& options, const SpatialReferenceInfo& reference) {
  if (options.featureDataset.empty()) return 0;
  std::string name = win::fromUtf16(options.featureDataset);
  if (std::optional<DatasetInfo> existing = korvane.findDataset(options.featureDataset)) {
    if (existing->type != kFeatureDatasetType) throwBadOption("\"" + name + "\" is not a feature dataset");
    if (existing->spatialReference != reference) {
      throwBadOption("the feature dataset \"" + name +
                     "\" has another spatial reference (coordinate system, resolution or tolerance)");
    }
    return existing->id;
  }
  DatasetInfo dataset;
  dataset.name = options.featureDataset;
  dataset.type = kFeatureDatasetType;
  dataset.spatialReference = reference;
  return korvane.addDataset(dataset);
}

// The fields of the new dataset: OBJECTID, SHAPE, then those of the schema.
std::vector<FieldInfo> datasetFields(const Survey& found, const SpatialReferenceInfo& reference) {
  std::vector<FieldInfo> fields;
  FieldInfo oid;
  oid.name = uniqueName(u"OBJECTID", found.schema, fields);
  oid.type = kFieldOID;
  oid.nullable = false;
  fields.push_back(oid);
  if (found.shapeClass.kind != GeometryKind::None) {
    FieldInfo shape;
    shape.name = uniqueName(u"SHAPE", found.schema, fields);
    shape.type = kFieldGeometry;
    shape.hasZ = found.shapeClass.hasZ;
    shape.hasM = found.shapeClass.hasM;
    // The extent was taken from coordinates as written, while the rows hold snapped ones; snapping
    // the bounds first makes the grid size fit what is stored.
    Extent snapped = found.extent;
    CoordinateGrid grid = CoordinateGrid::of(reference);
    snapped.xmin = grid.x.snap(snapped.xmin), snapped.xmax = grid.x.snap(snapped.xmax);
    snapped.ymin = grid.y.snap(snapped.ymin), snapped.ymax = grid.y.snap(snapped.ymax);
    shape.gridSizes = gridSizes(snapped, found.features);
    fields.push_back(shape);
  }
  std::vector<FieldInfo> properties = found.schema.fields();
  // With ids present the schema's first field is the id field, and it alone is renamed on a clash,
  // since the other names come from the properties.
  if (found.schema.hasId()) properties.front().name = uniqueName(u"id", found.schema, fields);
  for (FieldInfo& field : properties) fields.push_back(std::move(field));
  return fields;
}

void checkFieldLimit(Korvane& korvane, const std::filesystem::path& file, std::size_t fields) {
  // The table of rows holds one column a field.
  auto limit = static_cast<std::size_t>(sqlite3_limit(korvane.db().handle(), SQLITE_LIMIT_COLUMN, -1));
  if (fields > limit) {
    throwStoreLimit(file.string() + ": the features make " + std::to_string(fields) +
                    " fields, past the limit of the korvane: a dataset holds at most " + std::to_string(limit) +
                    " fields");
  }
}

}  // namespace

ImportResult importGeoJson(Korvane& korvane, const std::filesystem::path& file, const ImportOptions& options) {
  // The comparison is negated so that NaN is refused along with zero and negative numbers.
  if (options.resolution && (!(*options.resolution > 0) || !std::isfinite(*options.resolution))) {
    throwBadOption("the resolution must be a positive number");
  }
  if (options.tolerance && !(*options.tolerance > 0 && std::isfinite(*options.tolerance))) {
    throwBadOption("the tolerance must be a positive number");
  }
  checkDatasetName(options.name);
  if (korvane.findDataset(options.name)) throwDatasetExists(korvane.folder(), win::fromUtf16(options.name));
  // The options are checked before the input is opened, so a mistake in them shows up before a
  // long file or a pipe is read.
  ReferenceChoice choice = chooseReference(options.spatialReference);
  InputFile input(file);
  Survey found = survey(input, options);
  bool spatial = found.shapeClass.kind != GeometryKind::None;
  if (!spatial && !options.featureDataset.empty()) throwBadOption("a table cannot belong to a feature dataset");
  SpatialReferenceInfo reference = referenceFor(choice, options.resolution, options.tolerance, found.extent);

  DatasetInfo dataset;
  dataset.name = options.name;
  dataset.type = spatial ? kFeatureClassType : kTableType;
  dataset.fields = datasetFields(found, reference);
  checkFieldLimit(korvane, file, dataset.fields.size());
  if (spatial) {
    dataset.spatialReference = reference;
    dataset.geometryType = hostGeometryType(found.shapeClass.kind);
  }
  int idField = -1;
  // Indexes into dataset.fields, following the order made by datasetFields. In a feature class
  // with ids, 0 is OBJECTID, 1 SHAPE, 2 id, and the properties start at 3; in a table without ids
  // they start at 1.
  std::size_t firstProperty = spatial ? 2 : 1;
  if (found.schema.hasId()) idField = static_cast<int>(firstProperty++);

  Transaction transaction(korvane.db());
  dataset.featureDataset = spatial ? featureDatasetFor(korvane, options, reference) : 0;
  ImportResult result{korvane.addDataset(dataset), 0};
  std::string columns, values;
  // Field 0, the object ID, is left out of the statement. Parameter numbers in SQLite start at 1,
  // so a field's index is also its parameter number, which the binds below depend on.
  for (std::size_t i = 1; i < dataset.fields.size(); ++i) {
    columns += (i > 1 ? ", " : "") + Korvane::column(dataset, static_cast<int>(i));
    values += i > 1 ? ", ?" : "?";
  }
  // A dataset with the object ID alone has no column to list, and SQLite takes no empty column
  // list, hence DEFAULT VALUES.
  Statement insert(korvane.db(), columns.empty()
                                     ? "INSERT INTO " + Korvane::rowsTable(result.dataset) + " DEFAULT VALUES"
                                     : "INSERT INTO " + Korvane::rowsTable(result.dataset) + "(" + columns +
                                           ") VALUES (" + values + ")");
  FeatureReader reader(input);
  FeatureParser parser;
  ParsedGeometry geometry;
  decore::shp_t shape;
  ExtentBuilder extent;
  std::vector<std::string> scratch(dataset.fields.size());
  std::string_view text;
  while (reader.next(text)) {
    throwIfInterrupted();
    InputPlace place{&input.path(), reader.lineNumber(), {}};
    Feature feature = parser.parse(text, place);
    if (spatial) {
      readGeometry(feature.geometry, place, geometry);
      if (geometry.kind != GeometryKind::None) {
        const ShapeClass& shapeClass = found.shapeClass;
        // A Point in a MultiPoint class passes, as the merged kind stays the same; a MultiPoint in
        // a Point class would widen the class, which the survey would have done already, so the
        // input must have changed.
        if (classKindWith(shapeClass.kind, geometry, place) != shapeClass.kind ||
            (geometry.hasZ && !shapeClass.hasZ) || (geometry.hasM && !shapeClass.hasM)) {
          throwChangedFile(place);
        }
        buildShape(geometry, shapeClass, &reference, place, shape);
        extent.add(shape);
        insert.bindBlob(1, shape.data(), shape.size());
      }
    }
    if (idField >= 0 && feature.id) {
      bindProperty(insert, idField, *feature.id, dataset.fields[idField], feature.big && feature.big->id,
                   scratch[idField]);
    }
    simdjson::dom::object properties;
    if (feature.properties && !feature.properties->get_object().get(properties)) {
      for (auto [key, value] : properties) {
        int position = found.schema.find(key);
        if (position < 0) throwChangedFile(place);
        std::size_t field = firstProperty + position;
        bindProperty(insert, static_cast<int>(field), value, dataset.fields[field],
                     feature.big && feature.big->holds(key), scratch[field]);
      }
    }
    insert.run();
    // Reports after rows 4096, 8192 and so on; the call after the commit gives the final count,
    // even for small imports.
    if (++result.features % kProgressStep == 0 && options.progress) options.progress(result.features, found.features);
  }
  // Additional or missing features show only in the total, so this has to come before the commit.
  if (result.features != found.features) throwChangedFile(InputPlace{&input.path(), reader.lineNumber(), {}});
  if (spatial) korvane.setExtent(result.dataset, extent.extent());
  transaction.commit();
  if (options.warn) {
    for (const std::string& warning : found.schema.warnings(input.path())) options.warn(warning);
  }
  if (options.progress) options.progress(result.features, found.features);
  return result;
}

}  // namespace host
