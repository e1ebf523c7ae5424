#include "testsupport/data_columns.h"

#include <simdjson.h>

#include <stdexcept>
#include <string>

namespace testsupport {

namespace {

// Calls take(feature) for every feature of the file; a false result refuses
// the file, whose property is no `type` there.
template <typename Take>
void forEachFeature(const DataColumn& column, const char* type, Take&& take) {
  const std::string path = std::string(GPZEF_DATA_DIR) + "/" + column.file;
  simdjson::padded_string json;
  if (simdjson::padded_string::load(path).get(json)) throw std::runtime_error("cannot read " + path);
  simdjson::ondemand::parser parser;
  simdjson::ondemand::document_stream features;
  if (parser.iterate_many(json, 4 << 20).get(features)) throw std::runtime_error("cannot parse " + path);
  std::size_t row = 0;
  for (auto feature : features) {
    if (!take(feature))
      throw std::runtime_error(std::string("no ") + type + " " + column.property + " in " + path + " at row " +
                               std::to_string(row));
    ++row;
  }
}

}  // namespace

std::vector<std::int64_t> readDataColumn(const DataColumn& column) {
  std::vector<std::int64_t> values;
  forEachFeature(column, "integer", [&](auto& feature) {
    std::int64_t value;
    if (feature["properties"][column.property].get_int64().get(value)) return false;
    values.push_back(value);
    return true;
  });
  return values;
}

std::vector<std::optional<std::string>> readTextColumn(const DataColumn& column) {
  std::vector<std::optional<std::string>> values;
  forEachFeature(column, "text", [&](auto& feature) {
    auto field = feature["properties"][column.property];
    bool isNull = false;
    if (field.is_null().get(isNull)) return false;
    if (isNull) {
      values.emplace_back();
      return true;
    }
    std::string_view text;
    if (field.get_string().get(text)) return false;
    values.emplace_back(std::string(text));
    return true;
  });
  return values;
}

}  // namespace testsupport
