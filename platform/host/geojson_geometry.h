// GeoJSON geometries and shape records, both ways.
//
// Reading checks what a shape record needs: numbers for coordinates,
// positions of 2 or 3 values (a missing Z reads as NaN), at least 2
// positions a line, closed rings of at least 4 positions. Point and
// MultiPoint features make a class of multipoints when they mix; lines and
// polygons keep their kind, the several parts of Multi geometries being
// the parts of one shape.
//
// Polygons are stored in the host's orientation, outer rings clockwise and
// holes counter-clockwise, turning rings as needed; rings without area are
// kept as they are. Writing gives the orientation that GeoJSON asks for
// (outer rings counter-clockwise) and groups the rings again: a clockwise
// ring begins a polygon, the others are its holes.
#pragma once

#include <simdjson.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/shp.h"
#include "platform/host/geojson_errors.h"

namespace host {

enum class GeometryKind { None, Point, MultiPoint, Line, Polygon };

// One geometry as read: positions as x, y, z triples and where each part
// begins; for polygons also which parts begin a polygon.
struct ParsedGeometry {
  GeometryKind kind = GeometryKind::None;
  bool multi = false;
  bool hasZ = false;  // a position had 3 values
  std::vector<double> xyz;
  std::vector<std::uint32_t> partStarts;  // in positions
  std::vector<bool> outer;  // polygons: the first ring of each polygon

  void clear();
  std::size_t positions() const { return xyz.size() / 3; }
};

// Null or absent gives kind None.
void readGeometry(const std::optional<simdjson::dom::element>& geometry, const InputPlace& place,
                  ParsedGeometry& out);
const char* kindName(GeometryKind kind);

// The host geometry type of a class of the kind (kGeometryPoint and so on).
LONG hostGeometryType(GeometryKind kind);

// Into a shape record of the class's kind and Z.
void buildShape(ParsedGeometry& geometry, GeometryKind classKind, bool classHasZ, decore::shp_t& shape);

// Appends the GeoJSON text of a shape record of the class kind; NaN Z are
// left out.
void writeGeometry(const decore::shp_t& shape, LONG hostGeometryType, std::string& out);
void appendNumber(std::string& out, double value);

}  // namespace host
