// The line and polygon geometries of a shared data set (one GeoJSON feature
// a line) as parts of interleaved x, y. Needs simdjson and GPZEF_DATA_DIR.
#pragma once

#include <simdjson.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace geojson_shapes {

struct Geometry {
  std::uint32_t shapeType;  // 3 polyline, 5 polygon
  std::vector<std::vector<double>> parts;
};

inline std::vector<double> readPart(simdjson::dom::array points) {
  std::vector<double> xy;
  for (simdjson::dom::array point : points) {
    xy.push_back(double(point.at(0)));
    xy.push_back(double(point.at(1)));
  }
  return xy;
}

inline std::vector<Geometry> readGeometries(const char* file) {
  const std::string path = std::string(GPZEF_DATA_DIR) + "/" + file;
  simdjson::dom::parser parser;
  std::vector<Geometry> geometries;
  for (simdjson::dom::element feature : parser.load_many(path)) {
    simdjson::dom::element geometry = feature["geometry"];
    std::string_view type = geometry["type"];
    simdjson::dom::array coordinates = geometry["coordinates"];
    Geometry read;
    if (type == "LineString") {
      read.shapeType = 3;
      read.parts.push_back(readPart(coordinates));
    } else if (type == "Polygon" || type == "MultiPolygon") {
      read.shapeType = 5;
      auto addRings = [&](simdjson::dom::array rings) {
        for (simdjson::dom::array ring : rings) read.parts.push_back(readPart(ring));
      };
      if (type == "Polygon") {
        addRings(coordinates);
      } else {
        for (simdjson::dom::array polygon : coordinates) addRings(polygon);
      }
    } else {
      throw std::runtime_error("unexpected geometry " + std::string(type) + " in " + path);
    }
    geometries.push_back(std::move(read));
  }
  return geometries;
}

}  // namespace geojson_shapes
