// Export of a table or feature class back to GeoJSON lines, read through
// the host objects (a cursor over every row, in object-ID order), with the
// properties in the order of the fields. Null values are left out, as
// absent properties were when imported; booleans and dates come back in
// the form they were imported in, the features' "id" as their member;
// blobs as base64 text and rasters by their names; coordinates as the
// shortest decimals in their grid cells (coordinate_grid.h). Each stored
// shape record is checked before it is read. Where the output goes is
// export_output.h's rule ("-" is standard output); a failure or an
// interruption leaves no partial output. A compressed dataset is refused:
// its rows are the container's now.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/host/korvane.h"

namespace host {

std::uint64_t exportGeoJson(const std::shared_ptr<Korvane>& korvane, std::u16string_view name,
                            const std::filesystem::path& file,
                            const std::function<void(std::uint64_t done, std::uint64_t total)>& progress = {});

}  // namespace host
