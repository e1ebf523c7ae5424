/*
 * Builds shape records by two routes. makeShape fills a record from a ShapeRecipe; the three
 * record functions return such recipes, made with lineRecipe and parameterBytes, so a test can
 * hold the recipe against what a coder gives back. readShapes instead sends the features of a data
 * file through the host's own geometry reader and shape builder, and throws at the first line it
 * can't use.
 */
#include "testsupport/shapes.h"

#include <simdjson.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "core/curve_extent.h"
#include "platform/host/geojson_geometry.h"
#include "platform/host/geojson_lines.h"

namespace testsupport {

// setup comes first because it lays out the record from the type and the counts; the rest copies
// into that layout. Lengths are not checked here: z, m and ids need one value per point, partTypes
// one per part, and the type must have the sections that are filled.
decore::shp_t makeShape(const ShapeRecipe& recipe) {
  const auto n = static_cast<std::uint32_t>(recipe.xy.size() / 2);
  const auto parts = static_cast<std::uint32_t>(recipe.parts.size());
  const auto curves = static_cast<std::uint32_t>(recipe.curves.size());
  decore::shp_t shape;
  shape.setup(recipe.type, n, parts, curves, static_cast<std::uint32_t>(recipe.tail.size()));
  if (n > 0) shape.setPoints(recipe.xy.data());
  if (parts > 0) std::memcpy(shape.parts(), recipe.parts.data(), 4 * std::size_t(parts));
  if (!recipe.partTypes.empty()) std::memcpy(shape.partTypes(), recipe.partTypes.data(), 4 * recipe.partTypes.size());
  if (!recipe.z.empty()) shape.setZs(recipe.z.data());
  if (!recipe.m.empty()) shape.setMs(recipe.m.data());
  if (!recipe.ids.empty()) shape.setIDs(recipe.ids.data());
  if (curves > 0) {
    std::vector<std::uint32_t> types;
    for (const Segment& segment : recipe.curves) types.push_back(segment.type);
    // Parameter sizes differ by type, so the types must be in place before curves(j) can locate a
    // record.
    shape.setSegmentTypes(types.data());
    for (std::uint32_t j = 0; j < curves; ++j) {
      BYTE* record = shape.curves(j);
      // The start point fills bytes 0 to 3 and the parameters begin at 8; bytes 4 to 7 are left
      // alone.
      std::memcpy(record, &recipe.curves[j].startPoint, 4);
      const auto& parameters = recipe.curves[j].parameters;
      if (!parameters.empty()) std::memcpy(record + 8, parameters.data(), parameters.size());
    }
  }
  if (!recipe.tail.empty()) std::memcpy(const_cast<BYTE*>(shape.multipatchTail()), recipe.tail.data(), recipe.tail.size());
  return shape;
}

ShapeRecipe lineRecipe(std::vector<double> xy, std::vector<std::uint32_t> parts, std::uint32_t type) {
  ShapeRecipe recipe;
  recipe.type = type;
  recipe.xy = std::move(xy);
  recipe.parts = std::move(parts);
  return recipe;
}

std::vector<std::uint8_t> parameterBytes(std::uint32_t type, double from) {
  std::vector<std::uint8_t> bytes(decore::segmentParameterSize(type));
  // i is a byte offset, so doubles rise by 8/7: from 2.5 they run 2.5, 3.64, 4.79. Sizes 20 and 44
  // leave four bytes over, whose first is set to 0x10 below; 32 leaves none.
  for (std::size_t i = 0; i + 8 <= bytes.size(); i += 8) {
    const double v = from + double(i) / 7;
    std::memcpy(&bytes[i], &v, 8);
  }
  if (bytes.size() % 8) bytes[bytes.size() - 4] = 0x10;
  return bytes;
}

namespace {

const double kNaN = std::nan("");

}  // namespace

std::vector<ShapeRecipe> zmAndIdRecords() {
  using decore::kShapeHasIDs;
  using decore::kShapeHasM;
  using decore::kShapeHasZ;
  ShapeRecipe z = lineRecipe({0, 0, 1, 1, 2, 2, 3, 3}, {0, 2}, decore::kShapePolyline | kShapeHasZ);
  z.z = {1.5, kNaN, -2.25, 1e6};
  ShapeRecipe m = lineRecipe({5, 5, 6, 6, 7, 7}, {0}, decore::kShapePolyline | kShapeHasM);
  m.m = {0.1, kNaN, -1e300};
  ShapeRecipe ids = lineRecipe({9, 9, 8, 8}, {0}, decore::kShapePolygon | kShapeHasIDs | kShapeHasZ);
  ids.ids = {7, 0xFFFFFFFF};
  // A Z section of nothing but NaN must stay distinct from a record without Z.
  ids.z = {kNaN, kNaN};
  ShapeRecipe all = lineRecipe({1, 3, 3, 1}, {0}, decore::kShapePolyline | kShapeHasZ | kShapeHasM | kShapeHasIDs);
  all.z = {3, 4};
  all.m = {5, 6};
  all.ids = {1, 2};
  return {z, lineRecipe({4, 4, 5, 5}, {0}), lineRecipe({}, {}, 0), m, ids, all};
}

std::vector<ShapeRecipe> curveRecords() {
  ShapeRecipe two = lineRecipe({0, 0, 1, 1, 2, 0, 3, 1, 4, 0, 5, 5, 6, 6}, {0, 5},
                           decore::kShapePolyline | decore::kShapeHasCurves);
  // Start points run 2, 0, 3, 5, out of order on purpose of the test data. Part 1 begins at point
  // 5, so the last segment lies in the second part and the others in the first.
  two.curves = {{2, decore::kSegmentBezier, parameterBytes(decore::kSegmentBezier, 2.5)},
                {0, decore::kSegmentCircularArc, parameterBytes(decore::kSegmentCircularArc, 0.5)},
                {3, decore::kSegmentEllipticArc, parameterBytes(decore::kSegmentEllipticArc, 3.5)},
                {5, decore::kSegmentCircularArc, parameterBytes(decore::kSegmentCircularArc, 5.5)}};
  ShapeRecipe arc = lineRecipe({0.3, 0.7, 10.1, 10.9}, {0},
                           decore::kShapePolygon | decore::kShapeHasCurves | decore::kShapeHasZ);
  arc.z = {1, 2};
  arc.curves = {{0, decore::kSegmentCircularArc, parameterBytes(decore::kSegmentCircularArc, 9)}};
  return {two, lineRecipe({1, 1, 2, 2}, {0}), arc};
}

std::vector<ShapeRecipe> multipatchRecords() {
  // Parts of four and three points, with seven Z and M values to match. The tail has 43 bytes, so
  // it does not end on a multiple of four.
  ShapeRecipe patch = lineRecipe({0, 0, 1, 0, 1, 1, 0, 1, 5, 5, 6, 5, 6, 6}, {0, 4},
                             decore::kShapeMultipatch | decore::kShapeHasZ | decore::kShapeHasM);
  patch.z = {0, 1, 2, 3, 4, 5, 6};
  patch.m = {9, 8, 7, 6, 5, 4, 3};
  patch.partTypes = {1, 4};
  // One 12-byte record, no second section, a third of 2 words and 3 bytes.
  patch.tail = {1, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0, 0, 0, 0,
                2, 0, 0, 0, 9, 0, 0, 0, 5, 0, 0, 0, 6, 0, 0, 0, 3, 0, 0, 0, 0xAA, 0xBB, 0xCC};
  // This type is a bare code without flags, yet the record has a Z section to fill.
  ShapeRecipe basic = lineRecipe({2, 2, 3, 3, 4, 2}, {0}, 32);
  basic.z = {1, 1, 1};
  basic.partTypes = {0};
  return {patch, lineRecipe({}, {}, 0), basic, lineRecipe({1, 1, 2, 2}, {0})};
}

std::vector<decore::shp_t> readShapes(const char* file) {
  const std::filesystem::path path = std::filesystem::path(GPZEF_DATA_DIR) / file;
  host::InputFile input(path);
  host::FeatureReader reader(input);
  simdjson::dom::parser parser;
  host::ParsedGeometry geometry;
  std::vector<decore::shp_t> shapes;
  std::string_view line;
  while (reader.next(line)) {
    const host::InputPlace place{&path, reader.lineNumber(), {}};
    simdjson::dom::element root, member;
    // With false, simdjson parses the line without copying it, so its padding bytes past the end
    // must be readable. root and member live in the parser and hold only until the next parse, so
    // each feature is built within its own turn.
    if (parser.parse(line.data(), line.size(), false).get(root) || root["geometry"].get(member))
      throw std::runtime_error("no geometry in " + path.string() + " at line " + std::to_string(place.line));
    host::readGeometry(std::optional<simdjson::dom::element>(member), place, geometry);
    if (geometry.kind != host::GeometryKind::Line && geometry.kind != host::GeometryKind::Polygon)
      throw std::runtime_error("no line or polygon in " + path.string() + " at line " + std::to_string(place.line));
    shapes.emplace_back();
    // The class takes each feature's own kind, so a file mixing lines and polygons is accepted.
    host::buildShape(geometry, host::ShapeClass{geometry.kind, false, false}, nullptr, place, shapes.back());
  }
  return shapes;
}

}  // namespace testsupport
