// The four shared data sets imported and exported again, compared feature
// by feature: the same order, equal properties (an absent property and a
// null are alike), the same parts with the same coordinates: each written
// at its own precision, finer than the grid, comes back as it was.
// Rings may come back turned: export writes GeoJSON's orientation.
#include "platform/host/geojson_export.h"
#include "platform/host/tests/geojson_compare.h"
#include "platform/host/tests/korvane_fixture.h"

namespace host_test {
namespace {

class SharedDataRoundTrip : public KorvaneTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SharedDataRoundTrip, EveryFeatureComesBack) {
  const std::string name = GetParam();
  const std::filesystem::path input = std::filesystem::path(GPZEF_DATA_DIR) / (name + ".geojsonl");
  host::ImportOptions options;
  options.name = win::toUtf16(name);
  host::ImportResult imported = host::importGeoJson(*korvane, input, options);
  const std::filesystem::path output = scratch / (name + ".out");
  EXPECT_EQ(host::exportGeoJson(korvane, options.name, output), imported.features);

  geojson_compare::Comparison comparison = geojson_compare::compareFiles(input, output, 0);
  EXPECT_EQ(comparison.firstDifference, "");
  EXPECT_EQ(comparison.features, imported.features);
}

INSTANTIATE_TEST_SUITE_P(Datasets, SharedDataRoundTrip, ::testing::Values("cities", "counties", "borders", "flights"));

}  // namespace
}  // namespace host_test
