/*
 * Reads single properties or point coordinates out of files of GeoJSON features into vectors with
 * one entry per feature. The public readers share one loop, which loads the file, walks its
 * features in order and hands each to the reader's callback. The first refused feature ends the
 * read with an exception, so a caller gets a complete column or none.
 */
#include "testsupport/data_columns.h"

#include <simdjson.h>

#include <stdexcept>
#include <string>

namespace testsupport {

namespace {

// Calls take(feature) for every feature of the file, in order; a false
// result refuses the feature, naming `what` it lacks.
template <typename Take>
void forEachFeature(const char* file, const std::string& what, Take take) {
  const std::string path = std::string(GPZEF_DATA_DIR) + "/" + file;
  simdjson::padded_string json;
  if (simdjson::padded_string::load(path).get(json)) throw std::runtime_error("cannot read " + path);
  simdjson::ondemand::parser parser;
  simdjson::ondemand::document_stream features;
  // 4 << 20 is a batch of 4 MiB, and a single feature has to fit in one.
  if (parser.iterate_many(json, 4 << 20).get(features)) throw std::runtime_error("cannot parse " + path);
  std::size_t row = 0;
  for (auto feature : features) {
    // Rows count from 0. A feature that fails to parse ends here too, because simdjson carries its
    // error through the lookups in the callback.
    if (!take(feature)) throw std::runtime_error("no " + what + " in " + path + " at row " + std::to_string(row));
    ++row;
  }
}

}  // namespace

std::vector<std::int64_t> readDataColumn(const DataColumn& column) {
  std::vector<std::int64_t> values;
  forEachFeature(column.file, std::string("integer ") + column.property, [&](auto& feature) {
    std::int64_t value;
    if (feature["properties"][column.property].get_int64().get(value)) return false;
    values.push_back(value);
    return true;
  });
  return values;
}

std::vector<std::optional<std::string>> readTextColumn(const DataColumn& column) {
  std::vector<std::optional<std::string>> values;
  forEachFeature(column.file, std::string("text ") + column.property, [&](auto& feature) {
    auto field = feature["properties"][column.property];
    bool isNull = false;
    // A missing property fails here and is refused, while a JSON null goes on to become nullopt.
    if (field.is_null().get(isNull)) return false;
    if (isNull) {
      values.emplace_back();
      return true;
    }
    std::string_view text;
    if (field.get_string().get(text)) return false;
    // The view points into the parser's buffer, which the next feature reuses, so the text is
    // copied.
    values.emplace_back(std::string(text));
    return true;
  });
  return values;
}

std::vector<double> readNumberColumn(const DataColumn& column) {
  std::vector<double> values;
  forEachFeature(column.file, std::string("number ") + column.property, [&](auto& feature) {
    double value;
    if (feature["properties"][column.property].get_double().get(value)) return false;
    values.push_back(value);
    return true;
  });
  return values;
}

PointCoordinates readPointCoordinates(const char* file) {
  PointCoordinates points;
  forEachFeature(file, "point", [&](auto& feature) {
    simdjson::ondemand::object geometry;
    std::string_view type;
    simdjson::ondemand::array coordinates;
    if (feature["geometry"].get_object().get(geometry) || geometry["type"].get_string().get(type) ||
        type != "Point" || geometry["coordinates"].get_array().get(coordinates))
      return false;
    double xy[2];
    std::size_t n = 0;
    // n is tested before xy is written, so a third number, as in [10, 20, 5], refuses the feature
    // and is not stored.
    for (auto number : coordinates)
      if (n == 2 || number.get_double().get(xy[n++])) return false;
    if (n != 2) return false;
    points.x.push_back(xy[0]);
    points.y.push_back(xy[1]);
    return true;
  });
  return points;
}

}  // namespace testsupport
