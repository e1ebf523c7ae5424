// GeoJSON geometries and shape records, both ways.
//
// Reading checks what a shape record needs: numbers for coordinates,
// positions of 2 to 4 values (x, y, Z, M; a missing Z or M reads as NaN),
// at least 2 positions a line, closed rings of at least 4 positions. Any
// geometry whose "coordinates" is the empty array is the empty shape of
// its class, written back as {"type":...,"coordinates":[]}; a
// GeometryCollection is refused, since a class holds one kind. Point and
// MultiPoint features make a class of multipoints when they mix; lines and
// polygons keep their kind, the several parts of Multi geometries being
// the parts of one shape.
//
// Polygons are stored in the host's orientation, outer rings clockwise and
// holes counter-clockwise, turning rings as needed; rings without area are
// kept as they are. Writing gives the orientation that GeoJSON asks for
// (outer rings counter-clockwise) and groups the rings again: a clockwise
// ring begins a polygon, the others are its holes.
//
// Stored coordinates lie on the spatial reference's grid
// (coordinate_grid.h); buildShape snaps them and refuses a position
// outside the domain.
#pragma once

#include <simdjson.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/shp.h"
#include "platform/host/coordinate_grid.h"
#include "platform/host/geojson_errors.h"

namespace host {

enum class GeometryKind { None, Point, MultiPoint, Line, Polygon };

// One geometry as read: positions as x, y, z, m quadruples and where each
// part begins; for polygons also which parts begin a polygon.
struct ParsedGeometry {
  GeometryKind kind = GeometryKind::None;
  bool multi = false;
  bool hasZ = false;  // a position had 3 values or more
  bool hasM = false;  // a position had 4 values
  std::vector<double> xyzm;
  std::vector<std::uint32_t> partStarts;  // in positions
  std::vector<bool> outer;  // polygons: the first ring of each polygon

  void clear();
  std::size_t positions() const { return xyzm.size() / 4; }
};

// Null or absent gives kind None.
void readGeometry(const std::optional<simdjson::dom::element>& geometry, const InputPlace& place,
                  ParsedGeometry& out);
const char* kindName(GeometryKind kind);

// The host geometry type of a class of the kind (kGeometryPoint and so on).
LONG hostGeometryType(GeometryKind kind);

struct ShapeClass {
  GeometryKind kind = GeometryKind::None;
  bool hasZ = false;
  bool hasM = false;
};

// Into a shape record of the class, on the grid of the reference; with no
// reference the coordinates are kept as they are.
void buildShape(ParsedGeometry& geometry, const ShapeClass& shapeClass, const SpatialReferenceInfo* reference,
                const InputPlace& place, decore::shp_t& shape);

// Appends the GeoJSON text of a checked shape record of the class kind;
// NaN Z and M are left out (a Z as null when an M follows it).
void writeGeometry(const decore::shp_t& shape, LONG hostGeometryType, const CoordinateGrid& grid, std::string& out);
void appendNumber(std::string& out, double value);

}  // namespace host
