/*
 * Turns the parsed command line into calls on host::Korvane and the GeoJSON functions. Names are
 * converted to UTF-16 before they reach the host and back again for printing. Import and export
 * report through a local Progress that the host drives by callback, while list writes its text to
 * standard output. Nothing is caught here, so a failure leaves as an exception for the caller to
 * turn into a message and exit code.
 */
#include "platform/host/gphost/commands.h"

#include <cstdio>
#include <cstdlib>

#include "platform/host/catalog_interfaces.h"
#include "platform/host/geojson_export.h"
#include "platform/host/geojson_import.h"
#include "platform/host/geojson_schema_file.h"
#include "platform/host/gphost/progress.h"
#include "platform/host/korvane.h"
#include "platform/host/korvane_errors.h"
#include "platform/win/codepage.h"

namespace gphost {

namespace {

// Accepts the text only when strtod consumes all of it: "0.5" passes, while "0.5m" stops at the
// "m" and throws with the option's name in the message.
double number(const std::string& text, const char* option) {
  char* end = nullptr;
  double value = std::strtod(text.c_str(), &end);
  // Empty text needs its own test, because strtod then leaves end at the terminator and the result
  // would pass as 0.
  if (text.empty() || *end != 0) {
    throw host::KorvaneError(std::string(option) + ": \"" + text + "\" is not a number", true);
  }
  return value;
}

const char* typeWord(const host::DatasetInfo& dataset) {
  switch (dataset.type) {
    case host::kFeatureDatasetType: return "feature dataset";
    case host::kFeatureClassType: return "feature class";
    default: return "table";
  }
}

// Builds the type as list prints it, such as "String(40)"; geometryType matters only for a
// geometry field.
std::string fieldType(const host::FieldInfo& field, LONG geometryType) {
  static constexpr const char* kNames[] = {"SmallInteger", "Integer", "Single", "Double", "String", "Date",
                                           "OID", "Geometry", "Blob", "Raster", "GUID", "GlobalID"};
  // The type code is the index into kNames, so the order of the names is fixed and the bound 12
  // must follow the array's length. A code outside it prints as "?".
  std::string text = field.type >= 0 && field.type < 12 ? kNames[field.type] : "?";
  if (field.type == host::kFieldString) text += "(" + std::to_string(field.length) + ")";
  if (field.type == host::kFieldGeometry) {
    static constexpr const char* kKinds[] = {"", "points", "multipoints", "lines", "polygons"};
    // The empty entry at index 0 lets codes 1 to 4 index kKinds directly: code 4 with hasZ alone
    // gives "Geometry (polygons with Z)".
    text += std::string(" (") + (geometryType >= 1 && geometryType <= 4 ? kKinds[geometryType] : "?") +
            (field.hasZ && field.hasM ? " with Z and M" : field.hasZ ? " with Z" : field.hasM ? " with M" : "") + ")";
  }
  if (field.form == host::ValueForm::Boolean) text += " (booleans)";
  if (field.form == host::ValueForm::FeatureId) text += " (the features' id)";
  return text;
}

}  // namespace

void createKorvane(const Arguments& arguments) { host::Korvane::create(arguments.positional[0]); }

void importFile(const Arguments& arguments) {
  auto korvane = host::Korvane::open(arguments.positional[0], false);
  host::ImportOptions options;
  options.name = win::toUtf16(arguments.positional[1]);
  options.featureDataset = win::toUtf16(arguments.featureDataset);
  // An option that was not given is an empty string here; skipping it keeps the default that
  // ImportOptions sets.
  if (!arguments.resolution.empty()) options.resolution = number(arguments.resolution, "--resolution");
  if (!arguments.tolerance.empty()) options.tolerance = number(arguments.tolerance, "--tolerance");
  options.spatialReference = arguments.spatialReference;
  if (!arguments.schema.empty()) options.declarations = host::readSchemaFile(arguments.schema);
  Progress progress("importing " + arguments.positional[1], arguments.quiet);
  // Both callbacks hold progress by reference, so they are valid only until this function returns.
  options.progress = [&](std::uint64_t done, std::uint64_t total) { progress.update(done, total); };
  options.warn = [&](const std::string& text) {
    // Ends a drawn bar's line first, or the warning would run on behind the bar; the next update
    // that draws starts a new bar below it.
    progress.finishLine();
    std::fprintf(stderr, "gphost: warning: %s\n", text.c_str());
  };
  host::importGeoJson(*korvane, arguments.positional[2], options);
}

void listKorvane(const Arguments& arguments) {
  auto korvane = host::Korvane::open(arguments.positional[0], true);
  std::vector<host::DatasetInfo> datasets = korvane->datasets();
  for (const host::DatasetInfo& dataset : datasets) {
    // The parenthesis opened here is closed by the printf below, after the optional parts: "roads
    // (feature class in base, 12 rows, compressed)".
    std::string line = win::fromUtf16(dataset.name) + " (" + typeWord(dataset);
    // featureDataset is the id of the owner, with 0 for none; the owner's name is looked up in the
    // same list.
    if (dataset.featureDataset) {
      for (const host::DatasetInfo& owner : datasets) {
        if (owner.id == dataset.featureDataset) line += " in " + win::fromUtf16(owner.name);
      }
    }
    if (dataset.type != host::kFeatureDatasetType) {
      line += ", " + std::to_string(korvane->rowCount(dataset.id)) + " rows, ";
      line += dataset.compressed ? "compressed" : "uncompressed";
    }
    std::printf("%s)\n", line.c_str());
    for (const host::FieldInfo& field : dataset.fields) {
      std::printf("  %s: %s\n", win::fromUtf16(field.name).c_str(), fieldType(field, dataset.geometryType).c_str());
    }
    if (dataset.type == host::kFeatureDatasetType) continue;
    for (const host::IndexInfo& index : korvane->listedIndexes(dataset)) {
      std::string fields;
      for (int field : index.fields) {
        // An index names its fields by position in dataset.fields.
        fields += (fields.empty() ? "" : ", ") + win::fromUtf16(dataset.fields[field].name);
      }
      std::printf("  index %s%s: %s\n", win::fromUtf16(index.name).c_str(), index.unique ? " (unique)" : "",
                  fields.c_str());
    }
  }
}

void exportDataset(const Arguments& arguments) {
  auto korvane = host::Korvane::open(arguments.positional[0], true);
  Progress progress("exporting " + arguments.positional[1], arguments.quiet);
  host::exportGeoJson(korvane, win::toUtf16(arguments.positional[1]), arguments.positional[2],
                      [&](std::uint64_t done, std::uint64_t total) { progress.update(done, total); });
}

}  // namespace gphost
