/*
 * Converts geometries both ways between GeoJSON and shape records. For import, readGeometry
 * flattens the JSON into a ParsedGeometry, a list of positions with part starts and ring roles,
 * and buildShape then fills a record of the feature class's type from it. For export,
 * writeGeometry reads a checked record back into JSON. Ring direction joins the two halves:
 * records hold outer rings clockwise and holes counter-clockwise, the reverse of the written
 * GeoJSON, and the writer relies on it to tell where a new polygon begins.
 */
#include "platform/host/geojson_geometry.h"

#include <charconv>
#include <cmath>

#include "platform/host/catalog_interfaces.h"

namespace host {

using simdjson::dom::array;
using simdjson::dom::element;

namespace {

void readPosition(element position, const InputPlace& place, ParsedGeometry& out) {
  array values;
  // The simdjson get calls return an error code, so a true condition means failure, here and
  // below.
  if (position.get_array().get(values)) throwBadCoordinates(place, "a position is not an array");
  std::size_t count = values.size();
  if (count < 2 || count > 4) {
    throwBadCoordinates(place, "a position has " + std::to_string(count) + " values; 2 to 4 are expected");
  }
  // Each position takes four slots whatever it was given, so position i starts at 4 * i. [5, 6] is
  // stored as 5, 6, NaN, NaN, and NaN stands for "not given" from here on.
  double xyzm[4] = {NAN, NAN, NAN, NAN};
  std::size_t i = 0;
  for (element value : values) {
    if (value.get_double().get(xyzm[i])) throwBadCoordinates(place, "a coordinate is not a number");
    ++i;
  }
  // One position with a third value marks the whole geometry as having Z; the positions without it
  // keep their NaN.
  out.hasZ = out.hasZ || count >= 3;
  out.hasM = out.hasM || count == 4;
  out.xyzm.insert(out.xyzm.end(), xyzm, xyzm + 4);
}

// A list of positions as one part.
void readPart(element positions, const InputPlace& place, ParsedGeometry& out, std::size_t minimum) {
  array list;
  if (positions.get_array().get(list)) throwBadCoordinates(place, "a list of positions is not an array");
  // The start is noted before the positions are read: after a first line of 3 positions, the next
  // part starts at 3.
  out.partStarts.push_back(static_cast<std::uint32_t>(out.positions()));
  for (element position : list) readPosition(position, place, out);
  std::size_t count = out.positions() - out.partStarts.back();
  // The minimum also picks the wording: 2 means a line and 4 a ring, whose smallest case is a
  // triangle with its first position repeated.
  if (count < minimum) {
    throwBadCoordinates(place, std::string(minimum == 2 ? "a line" : "a ring") + " has " + std::to_string(count) +
                                   " positions; at least " + std::to_string(minimum) + " are needed");
  }
}

void readRings(element rings, const InputPlace& place, ParsedGeometry& out) {
  array list;
  if (rings.get_array().get(list)) throwBadCoordinates(place, "a polygon is not an array of rings");
  bool first = true;
  for (element ring : list) {
    readPart(ring, place, out, 4);
    // Taking last is sound because readPart has already refused a ring of fewer than 4 positions.
    std::size_t start = out.partStarts.back(), last = out.positions() - 1;
    for (int k = 0; k < 2; ++k) {
      // Just X and Y have to match. Comparing Z or M would refuse every ring without them, as NaN
      // never equals NaN.
      if (out.xyzm[4 * start + k] != out.xyzm[4 * last + k]) throwUnclosedRing(place);
    }
    // The first ring of a polygon is the outer one and the others are holes, whatever their
    // direction in the input. outer gets one entry per ring, in step with partStarts.
    out.outer.push_back(first);
    first = false;
  }
}

array arrayOf(element coordinates, const InputPlace& place) {
  array list;
  if (coordinates.get_array().get(list)) throwBadCoordinates(place, "\"coordinates\" is not an array");
  return list;
}

// Twice the signed area of a ring; positive when it turns counter-clockwise.
double signedArea(const double* xyzm, std::uint32_t count) {
  double sum = 0;
  // The ring's last position repeats its first, so the loop needs no closing edge. The square
  // (0,0), (1,0), (1,1), (0,1), (0,0) gives 0 + 1 + 1 + 0 = 2.
  for (std::uint32_t i = 0; i + 1 < count; ++i) {
    sum += xyzm[4 * i] * xyzm[4 * (i + 1) + 1] - xyzm[4 * (i + 1)] * xyzm[4 * i + 1];
  }
  return sum;
}

void reverseRing(double* xyzm, std::uint32_t count) {
  for (std::uint32_t i = 0, j = count - 1; i < j; ++i, --j) {
    // All four values move together, so each position keeps its Z and M. A closed ring stays
    // closed in X and Y. The count must be at least 1, or count - 1 would wrap around.
    for (int k = 0; k < 4; ++k) std::swap(xyzm[4 * i + k], xyzm[4 * j + k]);
  }
}

bool isEmptyArray(element coordinates) {
  array list;
  // A value that is no array is not reported as empty, so that the reader for its type goes on to
  // refuse it with a fitting message.
  return !coordinates.get_array().get(list) && list.size() == 0;
}

}  // namespace

void ParsedGeometry::clear() {
  // Clearing keeps the capacity of the vectors, so one object can serve many features without
  // allocating anew.
  kind = GeometryKind::None;
  multi = hasZ = hasM = false;
  xyzm.clear();
  partStarts.clear();
  outer.clear();
}

void readGeometry(const std::optional<element>& geometry, const InputPlace& place, ParsedGeometry& out) {
  out.clear();
  // A missing or null geometry is valid input and leaves the kind at None.
  if (!geometry || geometry->is_null()) return;
  simdjson::dom::object object;
  if (geometry->get_object().get(object)) throwNotAFeature(place, "\"geometry\" is neither an object nor null");
  std::string_view type;
  if (object["type"].get_string().get(type)) throwNotAFeature(place, "the geometry has no \"type\" text");
  // This test has to precede the one for "coordinates", which a GeometryCollection does not have;
  // its user would otherwise be told of the wrong fault.
  if (type == "GeometryCollection") throwGeometryCollection(place);
  element coordinates;
  if (object["coordinates"].get(coordinates)) throwBadCoordinates(place, "the geometry has no \"coordinates\"");
  // An empty "coordinates" array sets the kind but adds no positions. The multi types need no such
  // test, as their loops simply run zero times.
  bool empty = isEmptyArray(coordinates);
  if (type == "Point") {
    out.kind = GeometryKind::Point;
    if (!empty) readPosition(coordinates, place, out);
  } else if (type == "MultiPoint") {
    out.kind = GeometryKind::MultiPoint;
    out.multi = true;
    // Points and multipoints record no part starts.
    for (element position : arrayOf(coordinates, place)) readPosition(position, place, out);
  } else if (type == "LineString") {
    out.kind = GeometryKind::Line;
    if (!empty) readPart(coordinates, place, out, 2);
  } else if (type == "MultiLineString") {
    // A multi type shares the kind of its simple one and differs by the flag and by how many parts
    // it may add.
    out.kind = GeometryKind::Line;
    out.multi = true;
    for (element line : arrayOf(coordinates, place)) readPart(line, place, out, 2);
  } else if (type == "Polygon") {
    out.kind = GeometryKind::Polygon;
    if (!empty) readRings(coordinates, place, out);
  } else if (type == "MultiPolygon") {
    out.kind = GeometryKind::Polygon;
    out.multi = true;
    for (element polygon : arrayOf(coordinates, place)) readRings(polygon, place, out);
  } else {
    throwUnknownGeometryType(place, type);
  }
}

const char* kindName(GeometryKind kind) {
  switch (kind) {
    case GeometryKind::Point:
      return "points";
    case GeometryKind::MultiPoint:
      return "multipoints";
    case GeometryKind::Line:
      return "lines";
    case GeometryKind::Polygon:
      return "polygons";
    default:
      return "no geometry";
  }
}

LONG hostGeometryType(GeometryKind kind) {
  switch (kind) {
    case GeometryKind::Point:
      return kGeometryPoint;
    case GeometryKind::MultiPoint:
      return kGeometryMultipoint;
    case GeometryKind::Line:
      return kGeometryPolyline;
    case GeometryKind::Polygon:
      return kGeometryPolygon;
    default:
      return 0;
  }
}

// The class, not the geometry, decides the record's type: a Z the class lacks is not stored, and
// one the class has but the position lacks is stored as NaN. The geometry is altered on the way
// (rings turned, an empty point filled in), and on a throw the shape is left half filled.
void buildShape(ParsedGeometry& geometry, const ShapeClass& shapeClass, const SpatialReferenceInfo* reference,
                const InputPlace& place, decore::shp_t& shape) {
  // The table is indexed by the number of the GeometryKind, so its entries must stay in the order
  // of that enum.
  static constexpr std::uint32_t kGeneral[] = {0, decore::kShapePoint, decore::kShapeMultipoint, decore::kShapePolyline,
                                               decore::kShapePolygon};
  GeometryKind classKind = shapeClass.kind;
  std::uint32_t type = decore::shp_t::makeShapeType(kGeneral[static_cast<int>(classKind)], shapeClass.hasZ,
                                                    shapeClass.hasM, false, false);
  auto points = static_cast<std::uint32_t>(geometry.positions());
  bool partsKept = classKind == GeometryKind::Line || classKind == GeometryKind::Polygon;
  auto parts = partsKept ? static_cast<std::uint32_t>(geometry.partStarts.size()) : 0;
  if (classKind == GeometryKind::Polygon) {
    for (std::uint32_t p = 0; p < parts; ++p) {
      std::uint32_t start = geometry.partStarts[p];
      // A part ends where the next begins, and the last one at the end of the positions: starts 0
      // and 5 with 9 positions give sizes 5 and 4.
      std::uint32_t count = (p + 1 < parts ? geometry.partStarts[p + 1] : points) - start;
      double area = signedArea(&geometry.xyzm[4 * start], count);
      // An outer ring with a positive sum is turned clockwise and a hole with a negative one
      // counter-clockwise, so the square with sum 2 becomes -2 as an outer ring. A ring of zero
      // area is left alone. Without this, writeGeometry would group the rings wrongly.
      if (geometry.outer[p] ? area > 0 : area < 0) reverseRing(&geometry.xyzm[4 * start], count);
    }
  }
  if (classKind == GeometryKind::Point && points == 0) {  // the empty point: NaN coordinates
    geometry.xyzm.assign(4, NAN);
    // The count must be raised before setup, which sizes the record, and xyzm needs the four
    // values because the loop below reads them.
    points = 1;
  }
  shape.setup(type, points, parts);
  decore::packed_double_t* xy = shape.points();
  decore::packed_double_t* z = shapeClass.hasZ ? shape.zs() : nullptr;
  decore::packed_double_t* m = shapeClass.hasM ? shape.ms() : nullptr;
  const double* at = geometry.xyzm.data();
  const CoordinateGrid grid = reference ? CoordinateGrid::of(*reference) : CoordinateGrid{};
  for (std::uint32_t i = 0; i < points; ++i, at += 4) {
    xy[2 * i] = at[0];
    xy[2 * i + 1] = at[1];
    if (z) z[i] = at[2];
    if (m) m[i] = at[3];
    // Without a spatial reference the coordinates are stored as they came, neither checked nor
    // snapped.
    if (!reference) continue;
    const SpatialReferenceInfo& r = *reference;
    // Both limits are inclusive. The NaN test lets the empty point through.
    if (!std::isnan(at[0]) && !(at[0] >= r.xmin && at[0] <= r.xmax && at[1] >= r.ymin && at[1] <= r.ymax)) {
      throwOutsideDomain(place, at[0], at[1]);
    }
    // Z and M are checked when the position gives them, even if the class does not store them. The
    // message still names X and Y, which locate the position.
    if ((!std::isnan(at[2]) && !(at[2] >= r.zmin && at[2] <= r.zmax)) ||
        (!std::isnan(at[3]) && !(at[3] >= r.mmin && at[3] <= r.mmax))) {
      throwOutsideDomain(place, at[0], at[1]);
    }
    // Snapping follows the check, so the domain is judged on the value from the input and not on
    // the rounded one.
    xy[2 * i] = grid.x.snap(at[0]);
    xy[2 * i + 1] = grid.y.snap(at[1]);
    if (z) z[i] = grid.z.snap(at[2]);
    if (m) m[i] = grid.m.snap(at[3]);
  }
  if (partsKept) {
    std::uint32_t* starts = shape.parts();
    for (std::uint32_t p = 0; p < parts; ++p) starts[p] = geometry.partStarts[p];
  }
  // The extent comes last, since it depends on the coordinates just stored.
  shape.updateExtent();
}

void appendNumber(std::string& out, double value) {
  // to_chars writes the shortest text that reads back as the same double, 24 characters at the
  // longest.
  char text[32];
  auto result = std::to_chars(text, text + sizeof text, value);
  out.append(text, result.ptr);
}

namespace {

// The coordinate sections of a record, found once: the shape's accessors
// find them anew on every call.
struct Coordinates {
  // The pointers and the grid are borrowed, so this must not outlive the shape or the grid it was
  // made from.
  Coordinates(const decore::shp_t& shape, const CoordinateGrid& grid)
      : xy(shape.points()),
        z(shape.hasZ() ? shape.zs() : nullptr),
        m(shape.hasM() ? shape.ms() : nullptr),
        grid(grid) {}
  double x(std::uint32_t i) const { return xy[2 * i]; }
  double y(std::uint32_t i) const { return xy[2 * i + 1]; }
  const decore::packed_double_t* xy;
  const decore::packed_double_t* z;
  const decore::packed_double_t* m;
  const CoordinateGrid& grid;
};

void appendPosition(std::string& out, const Coordinates& at, std::uint32_t i) {
  out += '[';
  at.grid.x.append(out, at.x(i));
  out += ',';
  at.grid.y.append(out, at.y(i));
  double z = at.z ? double(at.z[i]) : NAN, m = at.m ? double(at.m[i]) : NAN;
  // M is always the fourth value, so an M without a Z needs null in the third place: X 1, Y 2 and
  // M 7 take the form [1,2,null,7]. With neither, the position ends after Y.
  if (!std::isnan(z) || !std::isnan(m)) {
    out += ',';
    if (std::isnan(z)) {
      out += "null";
    } else {
      at.grid.z.append(out, z);
    }
  }
  if (!std::isnan(m)) {
    out += ',';
    at.grid.m.append(out, m);
  }
  out += ']';
}

const char* simpleType(LONG geometryType) {
  switch (geometryType) {
    case kGeometryPoint:
      return "Point";
    case kGeometryMultipoint:
      return "MultiPoint";
    case kGeometryPolyline:
      return "LineString";
    default:
      return "Polygon";
  }
}

// Positions [first, first + count), backwards when asked.
void appendPositions(std::string& out, const Coordinates& at, std::uint32_t first, std::uint32_t count,
                     bool backwards) {
  out += '[';
  for (std::uint32_t k = 0; k < count; ++k) {
    if (k) out += ',';
    // Backwards, first 4 and count 3 give the positions 6, 5, 4.
    appendPosition(out, at, backwards ? first + count - 1 - k : first + k);
  }
  out += ']';
}

double ringArea(const Coordinates& at, std::uint32_t first, std::uint32_t count) {
  double sum = 0;
  // The same sum as signedArea with the same meaning of its sign, but i is an index into the whole
  // record, not into the ring.
  for (std::uint32_t i = first; i + 1 < first + count; ++i) sum += at.x(i) * at.y(i + 1) - at.x(i + 1) * at.y(i);
  return sum;
}

}  // namespace

void writeGeometry(const decore::shp_t& shape, LONG geometryType, const CoordinateGrid& grid, std::string& out) {
  std::uint32_t points = shape.pointCount();
  // Empty shapes leave here, before the code below reads a first position or part.
  if (shape.isEmpty()) {
    out += "{\"type\":\"";
    out += simpleType(geometryType);
    out += "\",\"coordinates\":[]}";
    return;
  }
  const Coordinates at(shape, grid);
  if (geometryType == kGeometryPoint) {
    out += "{\"type\":\"Point\",\"coordinates\":";
    appendPosition(out, at, 0);
    out += '}';
    return;
  }
  if (geometryType == kGeometryMultipoint) {
    out += "{\"type\":\"MultiPoint\",\"coordinates\":";
    appendPositions(out, at, 0, points, false);
    out += '}';
    return;
  }
  std::uint32_t parts = shape.partCount();
  auto partSize = [&](std::uint32_t p) { return (p + 1 < parts ? shape.part(p + 1) : points) - shape.part(p); };
  if (geometryType == kGeometryPolyline) {
    // The record does not keep whether a line was a multi type, so a MultiLineString of one line
    // comes back as a LineString.
    out += parts == 1 ? "{\"type\":\"LineString\",\"coordinates\":" : "{\"type\":\"MultiLineString\",\"coordinates\":[";
    for (std::uint32_t p = 0; p < parts; ++p) {
      if (p) out += ',';
      appendPositions(out, at, shape.part(p), partSize(p), false);
    }
    out += parts == 1 ? "}" : "]}";
    return;
  }
  // Polygons: group the rings, then write each in GeoJSON's orientation.
  std::vector<std::uint32_t> polygonStarts;
  std::vector<double> areas(parts);
  for (std::uint32_t p = 0; p < parts; ++p) {
    areas[p] = ringArea(at, shape.part(p), partSize(p));
    // A clockwise ring opens a new polygon and the rings after it are its holes. Areas -8, 2, -5
    // give the starts 0 and 2: rings 0 and 1 form one polygon, ring 2 another. The first ring
    // opens one whatever its sign, so that no ring is left without a polygon.
    if (p == 0 || areas[p] < 0) polygonStarts.push_back(p);
  }
  bool single = polygonStarts.size() == 1;
  // The multi form has one more array level, which the last line of the function closes.
  out += single ? "{\"type\":\"Polygon\",\"coordinates\":" : "{\"type\":\"MultiPolygon\",\"coordinates\":[";
  for (std::size_t g = 0; g < polygonStarts.size(); ++g) {
    if (g) out += ',';
    std::uint32_t end = g + 1 < polygonStarts.size() ? polygonStarts[g + 1] : parts;
    out += '[';
    for (std::uint32_t p = polygonStarts[g]; p < end; ++p) {
      if (p != polygonStarts[g]) out += ',';
      bool isOuter = p == polygonStarts[g];
      // Rings stored the record's way are written backwards, giving a counter-clockwise outer ring
      // and clockwise holes; in the example above all three are turned. A ring of zero area keeps
      // its stored order.
      appendPositions(out, at, shape.part(p), partSize(p), isOuter ? areas[p] < 0 : areas[p] > 0);
    }
    out += ']';
  }
  out += single ? "}" : "]}";
}

}  // namespace host
