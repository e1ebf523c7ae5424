// What the catalog of a file korvane records about its datasets, as the
// storage and the host objects pass it around. Names are UTF-16, as the
// host hands them out; the database keeps them as UTF-8.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/types.h"

namespace host {

// Coordinates lie on a grid: x = false X + n / scale. The domain is what
// the grid covers; a tolerance not given is unset (the host then reports it
// not valid).
struct SpatialReferenceInfo {
  std::u16string text;  // empty: an unknown coordinate system
  bool hasXY = true;
  double falseX = 0, falseY = 0, xyScale = 1;
  bool hasZ = false;
  double falseZ = 0, zScale = 1;
  bool hasM = false;
  double falseM = 0, mScale = 1;
  double xmin = 0, xmax = 0, ymin = 0, ymax = 0, zmin = 0, zmax = 0, mmin = 0, mmax = 0;
  std::optional<double> xyTolerance, zTolerance, mTolerance;

  // WGS 84 longitude and latitude on a grid of the resolution, with Z and
  // M grids of 0.0001 units and their tolerances of 0.001.
  static SpatialReferenceInfo geographic(double resolution, std::optional<double> xyTolerance);
  bool operator==(const SpatialReferenceInfo&) const = default;
};

struct RasterInfo {
  bool managed = true;
  std::u16string description;
  std::optional<SpatialReferenceInfo> spatialReference;
};

// How an imported field's values were written, where the host type alone
// does not tell: a SmallInteger of JSON booleans, the text form of dates,
// or the field that holds the features' "id" member.
enum class ValueForm { Plain, Boolean, Date, DateTime, DateTimeUtc, FeatureId };

struct FieldInfo {
  std::u16string name;
  LONG type = 0;  // HostFieldType
  bool nullable = true;
  LONG length = 0;
  LONG precision = 0;
  LONG scale = 0;
  ValueForm form = ValueForm::Plain;
  // Geometry fields.
  bool hasZ = false;
  bool hasM = false;
  std::vector<double> gridSizes;
  // Raster fields.
  std::optional<RasterInfo> raster;
};

struct Extent {
  double xmin = NAN, ymin = NAN, xmax = NAN, ymax = NAN;
  double zmin = NAN, zmax = NAN, mmin = NAN, mmax = NAN;
};

struct DatasetInfo {
  std::int64_t id = 0;
  std::u16string name;
  LONG type = 0;  // feature dataset, feature class or table
  std::int64_t featureDataset = 0;  // 0: none
  std::optional<SpatialReferenceInfo> spatialReference;
  LONG geometryType = 0;  // feature classes
  bool compressed = false;
  std::u16string keyword;
  std::optional<Extent> extent;
  std::vector<FieldInfo> fields;

  // Positions; -1 when the dataset has none.
  int oidField() const;
  int shapeField() const;
  int findField(std::u16string_view name) const;
};

struct IndexInfo {
  std::u16string name;
  bool unique = false;
  bool ascending = true;
  std::vector<int> fields;  // positions in the dataset
};

}  // namespace host
