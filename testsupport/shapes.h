// Shape records in tests and benchmarks: one built from its parts, and the
// line and polygon features of the shared data sets as the host imports
// them.
#pragma once

#include <cstdint>
#include <vector>

#include "core/shp.h"

namespace testsupport {

struct Segment {
  std::uint32_t startPoint;
  std::uint32_t type;
  // The parameter bytes of the type: 20, 32 or 44 (core/curve_extent.h).
  std::vector<std::uint8_t> parameters;
};

// A record of type `type` (a general code with its flags, or a basic code):
// points as x, y pairs, part starts, and the sections the type has, each
// of one value per point. A multipatch tail is copied as it is.
struct ShapeRecipe {
  std::uint32_t type = decore::kShapePolyline;
  std::vector<double> xy;
  std::vector<std::uint32_t> parts;
  std::vector<double> z;
  std::vector<double> m;
  std::vector<std::uint32_t> ids;
  std::vector<Segment> curves;
  std::vector<std::uint32_t> partTypes;
  std::vector<std::uint8_t> tail;
};

decore::shp_t makeShape(const ShapeRecipe& recipe);

// A line record's recipe: points, part starts and type.
ShapeRecipe lineRecipe(std::vector<double> xy, std::vector<std::uint32_t> parts,
                   std::uint32_t type = decore::kShapePolyline);
// The parameter bytes of a segment type: doubles from `from` on, the flags
// word of an elliptic arc set.
std::vector<std::uint8_t> parameterBytes(std::uint32_t type, double from);

// Line records the 9.x layout alone keeps, a recipe of type 0 a null: Z
// (with NaN), M (with NaN), IDs and all three on some records; curves of
// types 1, 4 and 5, unsorted, in a two-part record and on a polygon;
// a general multipatch with a tail and a basic one.
std::vector<ShapeRecipe> zmAndIdRecords();
std::vector<ShapeRecipe> curveRecords();
std::vector<ShapeRecipe> multipatchRecords();

// The features of a file of lines or of polygons, in file order, each one
// record as the host's import builds it (polygon rings in its
// orientation); a feature of another geometry is refused.
std::vector<decore::shp_t> readShapes(const char* file);

}  // namespace testsupport
