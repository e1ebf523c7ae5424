// Compares two GeoJSON-lines files feature by feature: the same order,
// equal properties (an absent property and a null are alike, numbers are
// compared as doubles), the same kind of geometry with the same parts and
// coordinates within a resolution. Rings may come back turned, since export
// writes GeoJSON's orientation. Shared by the round-trip tests and the
// host benchmark.
#pragma once

#include <simdjson.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace geojson_compare {

using Part = std::vector<std::pair<double, double>>;

struct Normalized {
  std::map<std::string, std::string> properties;
  std::string family;
  std::vector<Part> parts;
};

inline std::string valueText(simdjson::dom::element value) {
  double number;
  if (!value.get_double().get(number)) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", number);
    return text;
  }
  return simdjson::to_string(value);
}

inline Part readPart(simdjson::dom::array positions) {
  Part part;
  for (simdjson::dom::array position : positions) part.emplace_back(double(position.at(0)), double(position.at(1)));
  return part;
}

inline Normalized normalize(simdjson::dom::element featureElement) {
  Normalized result;
  for (auto [key, value] : simdjson::dom::object(featureElement["properties"])) {
    if (!value.is_null()) result.properties[std::string(key)] = valueText(value);
  }
  simdjson::dom::element geometry = featureElement["geometry"];
  if (geometry.is_null()) return result;
  std::string_view type = geometry["type"];
  simdjson::dom::array coordinates = geometry["coordinates"];
  if (type == "Point") {
    result.family = "points";
    result.parts.push_back({{double(coordinates.at(0)), double(coordinates.at(1))}});
  } else if (type == "MultiPoint") {
    result.family = "points";
    result.parts.push_back(readPart(coordinates));
  } else if (type == "LineString") {
    result.family = "lines";
    result.parts.push_back(readPart(coordinates));
  } else if (type == "MultiLineString") {
    result.family = "lines";
    for (simdjson::dom::array line : coordinates) result.parts.push_back(readPart(line));
  } else {
    result.family = "polygons";
    auto addRings = [&](simdjson::dom::array rings) {
      for (simdjson::dom::array ring : rings) result.parts.push_back(readPart(ring));
    };
    if (type == "Polygon") {
      addRings(coordinates);
    } else {
      for (simdjson::dom::array polygon : coordinates) addRings(polygon);
    }
  }
  return result;
}

inline bool samePart(const Part& a, const Part& b, bool mayTurn, double resolution) {
  if (a.size() != b.size()) return false;
  auto near = [&](const std::pair<double, double>& p, const std::pair<double, double>& q) {
    return std::fabs(p.first - q.first) <= resolution && std::fabs(p.second - q.second) <= resolution;
  };
  bool forward = true, backward = mayTurn;
  for (std::size_t i = 0; i < a.size(); ++i) {
    forward = forward && near(a[i], b[i]);
    backward = backward && near(a[i], b[a.size() - 1 - i]);
  }
  return forward || backward;
}

struct Comparison {
  std::uint64_t features = 0;
  std::string firstDifference;  // empty when the files agree
};

inline Comparison compareFiles(const std::filesystem::path& expected, const std::filesystem::path& actual,
                               double resolution) {
  Comparison result;
  simdjson::dom::parser first, second;
  auto a = first.load_many(expected.string());
  auto b = second.load_many(actual.string());
  auto i = a.begin(), j = b.begin();
  for (; i != a.end() && j != b.end(); ++i, ++j, ++result.features) {
    Normalized x = normalize(*i), y = normalize(*j);
    bool same = x.properties == y.properties && x.family == y.family && x.parts.size() == y.parts.size();
    for (std::size_t p = 0; same && p < x.parts.size(); ++p) {
      same = samePart(x.parts[p], y.parts[p], x.family == "polygons", resolution);
    }
    if (!same) {
      result.firstDifference = "feature " + std::to_string(result.features);
      return result;
    }
  }
  if (i != a.end() || j != b.end()) result.firstDifference = "the files hold different numbers of features";
  return result;
}

}  // namespace geojson_compare
