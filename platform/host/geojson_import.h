// Import of GeoJSON features (one a line, a text sequence or a
// FeatureCollection; geojson_lines.h) as a table or a feature class of a
// file korvane.
//
// Two streaming passes over the input (geojson_input.h reads a stream that
// cannot be read twice only once, into a temporary copy): the first checks
// every feature and infers the fields (geojson_schema.h), the geometry
// kind, Z and M, and the extent; the second writes the rows, with the
// coordinates on the grid of the spatial reference. Memory stays flat in
// the number of features. Everything is one transaction: a failed or
// interrupted import leaves the korvane as it was.
//
// The class gets an object-ID field "OBJECTID" (1, 2, ... in feature
// order), with geometries a shape field "SHAPE", and with features that
// have an "id" a field "id", each with "_1", "_2", ... appended when a
// property has the name. A file whose geometries are all null becomes a
// table.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/host/geojson_schema.h"
#include "platform/host/korvane.h"

namespace host {

struct ImportOptions {
  std::u16string name;
  std::u16string featureDataset;  // empty: none; made when it does not exist
  // What spatial_reference_choice.h reads; empty: WGS 84.
  std::string spatialReference;
  // Not given: 1e-9 for a geographic system, 0.0001 for a projected one.
  std::optional<double> resolution;
  std::optional<double> tolerance;  // XY; not given: not valid, as the host has it
  // Declared fields by property name (--schema).
  std::vector<std::pair<std::string, FieldDeclaration>> declarations;
  // Called now and then with the features written so far and their total.
  std::function<void(std::uint64_t done, std::uint64_t total)> progress;
  // Told what was kept in another form than it came in.
  std::function<void(const std::string& text)> warn;
};

struct ImportResult {
  std::int64_t dataset = 0;
  std::uint64_t features = 0;
};

// file "-" is standard input.
ImportResult importGeoJson(Korvane& korvane, const std::filesystem::path& file, const ImportOptions& options);

}  // namespace host
