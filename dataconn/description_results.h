// The results that describe a host table before it is compressed: its
// fields (QUERY_DESCRIBE_TABLE), its shape field and spatial reference
// (QUERY_DESCRIBE_GEOMETRY) and its raster field (QUERY_DESCRIBE_RASTER).
// The classes that fill them from the host are the connection's.
#pragma once

#include <cstdint>

#include "core/bbox.h"
#include "core/blob.h"
#include "core/str.h"
#include "dataconn/result.h"

namespace gpzef {

// The field-type codes of the system, as descriptions and record results
// give them.
namespace field_type {
enum : int {
  kUndefined = -1,
  kSmallInt = 1,
  kInteger = 2,
  kFloat = 3,
  kDouble = 4,
  kString = 5,
  kBlob = 6,
  kDate = 7,
  kShape = 8,
  kRaster = 9,
  kExtent = 10,
  kInt64 = 11,
  kGuid = 12,
  kOid = 13,
  kGlobalId = 14,
};
}  // namespace field_type

// A table's fields, or the columns of a result's rows. The table
// description answers, out of range and before it succeeded: an empty name,
// type -1, width and precision 0, nullable true.
class IResultTableDescription : public IResult {
 public:
  virtual unsigned getFieldCount() = 0;
  virtual decore::str_t getFieldName(unsigned index) = 0;
  // The field-type codes of the system (1 SmallInt ... 14 GlobalID).
  virtual int getFieldType(unsigned index) = 0;
  virtual int getFieldWidth(unsigned index) = 0;
  virtual int getFieldPrecision(unsigned index) = 0;
  virtual bool isFieldNullable(unsigned index) = 0;
};

// Answers whatever the description reached, also when it failed.
class IResultGeometryDescription : public IResult {
 public:
  // Valid while the result lives.
  virtual const WCHAR* getShapeFieldName() = 0;
  virtual int getShapeType() = 0;
  virtual decore::bbox_t getExtent() = 0;
  virtual decore::bbox_t getDomain() = 0;
  // False, the outputs untouched, when the spatial reference gave none.
  virtual bool getTolerances(double& xy, double& z, double& m) = 0;
  // Z and M are -13.0 for a shape type without them.
  virtual void getResolutions(double& xy, double& z, double& m) = 0;
  virtual unsigned getGridCount() = 0;
  // std::out_of_range "invalid vector<T> subscript" out of range.
  virtual double getGridSize(unsigned index) = 0;
};

// The raster field as it travels to the field state and the raster
// formatter. spatialReference is the blob of the Wot connection's
// spatial-reference writer.
struct RasterFieldInfo {
  static constexpr std::uint32_t kManaged = 1;
  std::uint32_t flags = 0;
  decore::str_t description;
  decore::blob_t spatialReference;
};

class IResultRasterDescription : public IResult {
 public:
  // 1 a managed raster field, 2 an unmanaged one; 0 before the description.
  virtual int getRasterKind() = 0;
  // Valid while the result lives.
  virtual const RasterFieldInfo* getRasterFieldInfo() = 0;
};

}  // namespace gpzef
