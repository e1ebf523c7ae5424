// The four shared data sets imported and exported again, compared feature
// by feature: the same order, equal properties (an absent property and a
// null are alike), the same parts with coordinates within the resolution.
// Rings may come back turned: export writes GeoJSON's orientation.
#include <simdjson.h>

#include <cmath>
#include <map>

#include "platform/host/geojson_export.h"
#include "platform/host/tests/korvane_fixture.h"

namespace host_test {
namespace {

using Part = std::vector<std::pair<double, double>>;

struct Normalized {
  std::map<std::string, std::string> properties;
  std::string family;
  std::vector<Part> parts;
};

std::string valueText(simdjson::dom::element value) {
  double number;
  if (!value.get_double().get(number)) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", number);
    return text;
  }
  return simdjson::to_string(value);
}

Part readPart(simdjson::dom::array positions) {
  Part part;
  for (simdjson::dom::array position : positions) part.emplace_back(double(position.at(0)), double(position.at(1)));
  return part;
}

Normalized normalize(simdjson::dom::element featureElement) {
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

bool samePart(const Part& a, const Part& b, bool mayTurn, double resolution) {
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

class SharedDataRoundTrip : public KorvaneTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SharedDataRoundTrip, EveryFeatureComesBack) {
  const std::string name = GetParam();
  const std::filesystem::path input = std::filesystem::path(GPZEF_DATA_DIR) / (name + ".geojsonl");
  host::ImportOptions options;
  options.name = win::toUtf16(name);
  host::ImportResult imported = host::importGeoJson(*korvane, input, options);
  const std::filesystem::path output = scratch / (name + ".out");
  EXPECT_EQ(host::exportGeoJson(korvane, options.name, output), imported.features);

  simdjson::dom::parser before, after;
  auto original = before.load_many(input.string());
  auto exported = after.load_many(output.string());
  auto o = original.begin(), e = exported.begin();
  std::uint64_t compared = 0;
  for (; o != original.end() && e != exported.end(); ++o, ++e, ++compared) {
    Normalized a = normalize(*o), b = normalize(*e);
    ASSERT_EQ(a.properties, b.properties) << "feature " << compared;
    ASSERT_EQ(a.family, b.family) << "feature " << compared;
    ASSERT_EQ(a.parts.size(), b.parts.size()) << "feature " << compared;
    for (std::size_t p = 0; p < a.parts.size(); ++p) {
      ASSERT_TRUE(samePart(a.parts[p], b.parts[p], a.family == "polygons", options.resolution))
          << "feature " << compared << " part " << p;
    }
  }
  EXPECT_FALSE(o != original.end() || e != exported.end());
  EXPECT_EQ(compared, imported.features);
}

INSTANTIATE_TEST_SUITE_P(Datasets, SharedDataRoundTrip, ::testing::Values("cities", "counties", "borders", "flights"));

}  // namespace
}  // namespace host_test
