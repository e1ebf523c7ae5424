#include "platform/host/geojson_import.h"

#include <simdjson.h>

#include <cmath>

#include "platform/host/catalog_interfaces.h"
#include "platform/host/geojson_errors.h"
#include "platform/host/geojson_geometry.h"
#include "platform/host/geojson_lines.h"
#include "platform/host/geojson_schema.h"
#include "platform/win/codepage.h"

namespace host {

namespace {

constexpr std::uint64_t kProgressStep = 4096;

// Absent members are empty.
struct Feature {
  std::optional<simdjson::dom::element> properties;
  std::optional<simdjson::dom::element> geometry;
};

// The members of one line's feature; missing properties or geometry read
// as null.
Feature parseFeature(simdjson::dom::parser& parser, std::string_view line, const InputPlace& place) {
  simdjson::dom::element root;
  if (auto error = parser.parse(line.data(), line.size(), false).get(root)) {
    throwMalformedJson(place, simdjson::error_message(error));
  }
  simdjson::dom::object object;
  if (root.get_object().get(object)) throwNotAFeature(place, "the line is not a JSON object");
  std::string_view type;
  if (object["type"].get_string().get(type) || type != "Feature") {
    throwNotAFeature(place, "its \"type\" is not \"Feature\"");
  }
  Feature feature;
  simdjson::dom::element member;
  if (!object["properties"].get(member)) feature.properties = member;
  if (!object["geometry"].get(member)) feature.geometry = member;
  return feature;
}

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
  GeometryKind kind = GeometryKind::None;
  bool hasZ = false;
  std::uint64_t features = 0;
  Extent extent;
};

void widen(double& low, double& high, double value) {
  if (std::isnan(value)) return;
  if (std::isnan(low) || value < low) low = value;
  if (std::isnan(high) || value > high) high = value;
}

Survey survey(const std::filesystem::path& file, const SpatialReferenceInfo& reference) {
  Survey result;
  LineReader reader(file);
  simdjson::dom::parser parser;
  ParsedGeometry geometry;
  std::string_view line;
  while (reader.next(line)) {
    InputPlace place{&file, reader.lineNumber(), {}};
    Feature feature = parseFeature(parser, line, place);
    result.schema.observe(feature.properties, place);
    readGeometry(feature.geometry, place, geometry);
    ++result.features;
    if (geometry.kind == GeometryKind::None) continue;
    result.kind = classKindWith(result.kind, geometry, place);
    result.hasZ = result.hasZ || geometry.hasZ;
    for (std::size_t i = 0; i < geometry.positions(); ++i) {
      double x = geometry.xyz[3 * i], y = geometry.xyz[3 * i + 1], z = geometry.xyz[3 * i + 2];
      if (!(x >= reference.xmin && x <= reference.xmax && y >= reference.ymin && y <= reference.ymax) ||
          (!std::isnan(z) && !(z >= reference.zmin && z <= reference.zmax))) {
        throwOutsideDomain(place, x, y);
      }
      widen(result.extent.xmin, result.extent.xmax, x);
      widen(result.extent.ymin, result.extent.ymax, y);
      widen(result.extent.zmin, result.extent.zmax, z);
    }
  }
  if (result.features == 0) throwNoFeatures(file);
  return result;
}

std::u16string uniqueName(std::u16string name, const PropertySchema& schema, const std::u16string& taken) {
  std::u16string candidate = name;
  for (int n = 1; schema.find(win::fromUtf16(candidate)) >= 0 || candidate == taken; ++n) {
    candidate = name + u"_" + win::toUtf16(std::to_string(n));
  }
  return candidate;
}

// One grid level whose cells split the extent into about as many cells as
// there are features.
std::vector<double> gridSizes(const Extent& extent, std::uint64_t features) {
  double side = std::max(extent.xmax - extent.xmin, extent.ymax - extent.ymin);
  if (!(side > 0)) return {};
  return {side / std::ceil(std::sqrt(static_cast<double>(features)))};
}

std::int64_t featureDatasetFor(Korvane& korvane, const ImportOptions& options, const SpatialReferenceInfo& reference) {
  if (options.featureDataset.empty()) return 0;
  std::string name = win::fromUtf16(options.featureDataset);
  if (std::optional<DatasetInfo> existing = korvane.findDataset(options.featureDataset)) {
    if (existing->type != kFeatureDatasetType) throwBadOption("\"" + name + "\" is not a feature dataset");
    if (existing->spatialReference != reference) {
      throwBadOption("the feature dataset \"" + name + "\" has another spatial reference (resolution or tolerance)");
    }
    return existing->id;
  }
  DatasetInfo dataset;
  dataset.name = options.featureDataset;
  dataset.type = kFeatureDatasetType;
  dataset.spatialReference = reference;
  return korvane.addDataset(dataset);
}

}  // namespace

ImportResult importGeoJson(Korvane& korvane, const std::filesystem::path& file, const ImportOptions& options) {
  if (!(options.resolution > 0) || !std::isfinite(options.resolution)) {
    throwBadOption("the resolution must be a positive number");
  }
  if (options.tolerance && !(*options.tolerance > 0 && std::isfinite(*options.tolerance))) {
    throwBadOption("the tolerance must be a positive number");
  }
  checkDatasetName(options.name);
  if (korvane.findDataset(options.name)) throwDatasetExists(korvane.folder(), win::fromUtf16(options.name));
  SpatialReferenceInfo reference = SpatialReferenceInfo::geographic(options.resolution, options.tolerance);
  Survey found = survey(file, reference);
  bool spatial = found.kind != GeometryKind::None;
  if (!spatial && !options.featureDataset.empty()) throwBadOption("a table cannot belong to a feature dataset");

  DatasetInfo dataset;
  dataset.name = options.name;
  dataset.type = spatial ? kFeatureClassType : kTableType;
  FieldInfo oid;
  oid.name = uniqueName(u"OBJECTID", found.schema, u"");
  oid.type = kFieldOID;
  oid.nullable = false;
  dataset.fields.push_back(oid);
  if (spatial) {
    FieldInfo shape;
    shape.name = uniqueName(u"SHAPE", found.schema, oid.name);
    shape.type = kFieldGeometry;
    shape.hasZ = found.hasZ;
    shape.gridSizes = gridSizes(found.extent, found.features);
    dataset.fields.push_back(shape);
    dataset.spatialReference = reference;
    dataset.geometryType = hostGeometryType(found.kind);
    dataset.extent = found.extent;
  }
  std::size_t firstProperty = dataset.fields.size();
  for (FieldInfo& field : found.schema.fields()) dataset.fields.push_back(std::move(field));

  Transaction transaction(korvane.db());
  dataset.featureDataset = spatial ? featureDatasetFor(korvane, options, reference) : 0;
  ImportResult result{korvane.addDataset(dataset), 0};
  std::string columns, values;
  for (std::size_t i = 1; i < dataset.fields.size(); ++i) {
    columns += (i > 1 ? ", " : "") + Korvane::column(dataset, static_cast<int>(i));
    values += i > 1 ? ", ?" : "?";
  }
  Statement insert(korvane.db(), columns.empty()
                                     ? "INSERT INTO " + Korvane::rowsTable(result.dataset) + " DEFAULT VALUES"
                                     : "INSERT INTO " + Korvane::rowsTable(result.dataset) + "(" + columns +
                                           ") VALUES (" + values + ")");
  LineReader reader(file);
  simdjson::dom::parser parser;
  ParsedGeometry geometry;
  decore::shp_t shape;
  std::vector<std::string> scratch(dataset.fields.size());
  std::string_view line;
  while (reader.next(line)) {
    InputPlace place{&file, reader.lineNumber(), {}};
    Feature feature = parseFeature(parser, line, place);
    if (spatial) {
      readGeometry(feature.geometry, place, geometry);
      if (geometry.kind != GeometryKind::None) {
        if (classKindWith(found.kind, geometry, place) != found.kind || (geometry.hasZ && !found.hasZ)) {
          throwChangedFile(place);
        }
        buildShape(geometry, found.kind, found.hasZ, shape);
        insert.bindBlob(1, shape.data(), shape.size());
      }
    }
    simdjson::dom::object properties;
    if (feature.properties && !feature.properties->get_object().get(properties)) {
      for (auto [key, value] : properties) {
        int position = found.schema.find(key);
        if (position < 0) throwChangedFile(place);
        std::size_t field = firstProperty + position;
        bindProperty(insert, static_cast<int>(field), value, dataset.fields[field], scratch[field]);
      }
    }
    insert.run();
    if (++result.features % kProgressStep == 0 && options.progress) options.progress(result.features, found.features);
  }
  korvane.setExtent(result.dataset, dataset.extent);
  transaction.commit();
  if (options.progress) options.progress(result.features, found.features);
  return result;
}

}  // namespace host
