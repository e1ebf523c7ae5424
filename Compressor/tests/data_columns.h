// The real integer columns of the shared data sets, one GeoJSON feature a
// line, for the round-trip tests and the benchmark alike. Reading needs
// simdjson and the GPZEF_DATA_DIR macro.
#pragma once

#include <simdjson.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace compressor_test {

struct DataColumn {
  const char* file;
  const char* property;
};

inline constexpr DataColumn kDataColumns[] = {
    {"flights.geojsonl", "delay"},     {"flights.geojsonl", "distance"}, {"cities.geojsonl", "cityId"},
    {"cities.geojsonl", "population"}, {"borders.geojsonl", "arc"},
};

// The property of every feature in file order; a value that is not an
// integer is refused.
inline std::vector<std::int64_t> readDataColumn(const DataColumn& column) {
  const std::string path = std::string(GPZEF_DATA_DIR) + "/" + column.file;
  simdjson::padded_string json;
  if (simdjson::padded_string::load(path).get(json)) throw std::runtime_error("cannot read " + path);
  simdjson::ondemand::parser parser;
  simdjson::ondemand::document_stream features;
  if (parser.iterate_many(json, 4 << 20).get(features)) throw std::runtime_error("cannot parse " + path);
  std::vector<std::int64_t> values;
  for (auto feature : features) {
    std::int64_t value;
    if (feature["properties"][column.property].get_int64().get(value))
      throw std::runtime_error(std::string("no integer ") + column.property + " in " + path + " at row " +
                               std::to_string(values.size()));
    values.push_back(value);
  }
  return values;
}

}  // namespace compressor_test
