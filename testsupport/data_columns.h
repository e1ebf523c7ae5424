// The real integer columns of the shared data sets, one GeoJSON feature a
// line, for the round-trip tests and the benchmarks alike.
#pragma once

#include <cstdint>
#include <vector>

namespace testsupport {

struct DataColumn {
  const char* file;
  const char* property;
};

inline constexpr DataColumn kDataColumns[] = {
    {"flights.geojsonl", "delay"},     {"flights.geojsonl", "distance"}, {"cities.geojsonl", "cityId"},
    {"cities.geojsonl", "population"}, {"borders.geojsonl", "arc"},
};

// The property of every feature in file order; a value that is not an
// integer is refused with std::runtime_error.
std::vector<std::int64_t> readDataColumn(const DataColumn& column);

}  // namespace testsupport
