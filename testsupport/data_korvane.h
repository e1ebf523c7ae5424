// A file korvane of the shared datasets, imported by the host stand-in as
// a user would import them, for the data connection's tests: points,
// polygons, lines and a table, each with its own grid and tolerance. The
// small sets are taken whole; of the large ones the first features, so that
// every test can make a korvane of its own.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>

namespace testsupport {

struct DataKorvaneDataset {
  const char* name;
  const char* file;                // in the shared data folder
  const char16_t* featureDataset;  // empty: none
  double resolution;
  std::optional<double> tolerance;  // none: the host holds no valid one
  std::size_t features;             // the first ones of the file; 0: all
};

inline const DataKorvaneDataset kDataKorvaneDatasets[] = {
    {"cities", "cities.geojsonl", u"", 1e-6, 2.5e-6, 5000},
    {"counties", "counties.geojsonl", u"", 0.001, std::nullopt, 0},
    {"borders", "borders.geojsonl", u"boundaries", 1e-9, std::nullopt, 0},
    {"flights", "flights.geojsonl", u"", 1e-9, std::nullopt, 5000},
};

// Makes the korvane (folder must not exist, its parent must) and imports
// every dataset above, or with wholeFiles every feature of every file.
// Throws what the stand-in throws.
void makeDataKorvane(const std::filesystem::path& folder, bool wholeFiles = false);

}  // namespace testsupport
