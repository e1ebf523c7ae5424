// Import of a GeoJSON-lines file (one feature a line) as a table or a
// feature class of a file korvane.
//
// Two streaming passes over the file: the first checks every line and
// infers the fields (geojson_schema.h), the geometry kind and Z, and the
// extent; the second writes the rows. Memory stays flat in the number of
// features. Everything is one transaction: a failed import leaves the
// korvane as it was.
//
// The class gets an object-ID field "OBJECTID" (1, 2, ... in line order)
// and, with geometries, a shape field "SHAPE", each with "_1", "_2", ...
// appended when a property has the name. A file whose geometries are all
// null becomes a table.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/host/korvane.h"

namespace host {

struct ImportOptions {
  std::u16string name;
  std::u16string featureDataset;  // empty: none; made when it does not exist
  double resolution = 1e-9;  // of the geographic spatial reference
  std::optional<double> tolerance;  // not given: not valid, as the host has it
  // Called now and then with the features written so far and their total.
  std::function<void(std::uint64_t done, std::uint64_t total)> progress;
};

struct ImportResult {
  std::int64_t dataset = 0;
  std::uint64_t features = 0;
};

ImportResult importGeoJson(Korvane& korvane, const std::filesystem::path& file, const ImportOptions& options);

}  // namespace host
