#include "testsupport/data_columns.h"

#include <simdjson.h>

#include <stdexcept>
#include <string>

namespace testsupport {

std::vector<std::int64_t> readDataColumn(const DataColumn& column) {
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

}  // namespace testsupport
