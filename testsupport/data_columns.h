// The real integer columns of the shared data sets, one GeoJSON feature a
// line, for the round-trip tests and the benchmarks alike.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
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

// The same for a property of numbers, integers included.
std::vector<double> readNumberColumn(const DataColumn& column);

// The coordinates of the point features of a file, in file order; a
// feature whose geometry is not a point is refused.
struct PointCoordinates {
  std::vector<double> x;
  std::vector<double> y;
};
PointCoordinates readPointCoordinates(const char* file);

// The real text columns.
inline constexpr DataColumn kTextColumns[] = {
    {"cities.geojsonl", "name"},        {"cities.geojsonl", "altName"},   {"cities.geojsonl", "country"},
    {"cities.geojsonl", "featureCode"}, {"cities.geojsonl", "adminCode"}, {"counties.geojsonl", "fips"},
    {"counties.geojsonl", "name"},
};

// The property of every feature in file order as UTF-8, a JSON null as
// nullopt; any other value is refused with std::runtime_error.
std::vector<std::optional<std::string>> readTextColumn(const DataColumn& column);

}  // namespace testsupport
