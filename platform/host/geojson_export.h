// Export of a table or feature class back to GeoJSON lines, read through
// the host objects (a cursor over every row, in object-ID order), with the
// properties in the order of the fields. Null values are left out, as
// absent properties were when imported; booleans and dates come back in
// the form they were imported in; blobs as base64 text and rasters by
// their names. The file is written under a temporary name and renamed when
// whole, so a failure leaves no partial output. A compressed dataset is
// refused: its rows are the container's now.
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
