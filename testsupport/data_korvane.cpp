/*
 * Creates a korvane and imports the datasets of the table into it one after another. Each comes
 * from its whole file or from a temporary copy of the first features, which is removed once its
 * import returns.
 */
#include "testsupport/data_korvane.h"

#include <fstream>
#include <stdexcept>
#include <string>

#include "platform/host/geojson_import.h"
#include "platform/host/korvane.h"
#include "platform/win/codepage.h"

namespace testsupport {

namespace {

// The file itself, or a copy of its first features beside the korvane.
std::filesystem::path inputOf(const DataKorvaneDataset& dataset, const std::filesystem::path& folder, bool wholeFiles) {
  std::filesystem::path whole = std::filesystem::path(GPZEF_DATA_DIR) / dataset.file;
  // A count of 0 means the whole file, which is then read in place without a copy.
  if (dataset.features == 0 || wholeFiles) return whole;
  std::ifstream in(whole, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + whole.string());
  std::filesystem::path part = folder.parent_path() / (std::string(dataset.name) + ".part.geojsonl");
  std::ofstream out(part, std::ios::binary);
  std::string line;
  // With one feature a line, counting lines counts features. A file shorter than the count is
  // copied to its end.
  for (std::size_t i = 0; i < dataset.features && std::getline(in, line); ++i) out << line << '\n';
  // A failed open shows here as well, since it leaves the stream in a failed state.
  if (!out) throw std::runtime_error("cannot write " + part.string());
  return part;
}

}  // namespace

void makeDataKorvane(const std::filesystem::path& folder, bool wholeFiles) {
  std::shared_ptr<host::Korvane> korvane = host::Korvane::create(folder);
  for (const DataKorvaneDataset& dataset : kDataKorvaneDatasets) {
    host::ImportOptions options;
    options.name = win::toUtf16(dataset.name);
    options.featureDataset = dataset.featureDataset;
    options.resolution = dataset.resolution;
    options.tolerance = dataset.tolerance;
    std::filesystem::path input = inputOf(dataset, folder, wholeFiles);
    host::importGeoJson(*korvane, input, options);
    if (input.parent_path() == folder.parent_path()) std::filesystem::remove(input);
  }
}

}  // namespace testsupport
