#include "testsupport/shapes.h"

#include <simdjson.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/host/geojson_geometry.h"
#include "platform/host/geojson_lines.h"

namespace testsupport {

decore::shp_t makeShape(const ShapeSpec& spec) {
  const auto n = static_cast<std::uint32_t>(spec.xy.size() / 2);
  const auto parts = static_cast<std::uint32_t>(spec.parts.size());
  const auto curves = static_cast<std::uint32_t>(spec.curves.size());
  decore::shp_t shape;
  shape.setup(spec.type, n, parts, curves, static_cast<std::uint32_t>(spec.tail.size()));
  if (n > 0) shape.setPoints(spec.xy.data());
  if (parts > 0) std::memcpy(shape.parts(), spec.parts.data(), 4 * std::size_t(parts));
  if (!spec.partTypes.empty()) std::memcpy(shape.partTypes(), spec.partTypes.data(), 4 * spec.partTypes.size());
  if (!spec.z.empty()) shape.setZs(spec.z.data());
  if (!spec.m.empty()) shape.setMs(spec.m.data());
  if (!spec.ids.empty()) shape.setIDs(spec.ids.data());
  if (curves > 0) {
    std::vector<std::uint32_t> types;
    for (const Segment& segment : spec.curves) types.push_back(segment.type);
    shape.setSegmentTypes(types.data());
    for (std::uint32_t j = 0; j < curves; ++j) {
      BYTE* record = shape.curves(j);
      std::memcpy(record, &spec.curves[j].startPoint, 4);
      const auto& parameters = spec.curves[j].parameters;
      if (!parameters.empty()) std::memcpy(record + 8, parameters.data(), parameters.size());
    }
  }
  if (!spec.tail.empty()) std::memcpy(const_cast<BYTE*>(shape.multipatchTail()), spec.tail.data(), spec.tail.size());
  return shape;
}

std::vector<decore::shp_t> readShapes(const char* file) {
  const std::filesystem::path path = std::filesystem::path(GPZEF_DATA_DIR) / file;
  host::LineReader reader(path);
  simdjson::dom::parser parser;
  host::ParsedGeometry geometry;
  std::vector<decore::shp_t> shapes;
  std::string_view line;
  while (reader.next(line)) {
    const host::InputPlace place{&path, reader.lineNumber(), {}};
    simdjson::dom::element root, member;
    if (parser.parse(line.data(), line.size(), false).get(root) || root["geometry"].get(member))
      throw std::runtime_error("no geometry in " + path.string() + " at line " + std::to_string(place.line));
    host::readGeometry(std::optional<simdjson::dom::element>(member), place, geometry);
    if (geometry.kind != host::GeometryKind::Line && geometry.kind != host::GeometryKind::Polygon)
      throw std::runtime_error("no line or polygon in " + path.string() + " at line " + std::to_string(place.line));
    shapes.emplace_back();
    host::buildShape(geometry, geometry.kind, false, shapes.back());
  }
  return shapes;
}

}  // namespace testsupport
