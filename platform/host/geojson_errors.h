// The faults of GeoJSON-lines input, one helper each. Every text names the
// file and the line, and the property when it is about one:
//   cities.geojsonl:17: property "population": ...
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/host/korvane_errors.h"

namespace host {

struct InputPlace {
  const std::filesystem::path* file;
  std::uint64_t line = 0;  // 0: the file as a whole
  std::string_view property;
};

[[noreturn]] void throwUnreadableFile(const std::filesystem::path& file, std::string_view reason);
[[noreturn]] void throwNoFeatures(const std::filesystem::path& file);
[[noreturn]] void throwMalformedJson(const InputPlace& place, std::string_view detail);
[[noreturn]] void throwNotAFeature(const InputPlace& place, std::string_view detail);
[[noreturn]] void throwNotACollection(const InputPlace& place, std::string_view detail);
[[noreturn]] void throwUnknownGeometryType(const InputPlace& place, std::string_view type);
[[noreturn]] void throwGeometryCollection(const InputPlace& place);
[[noreturn]] void throwBadCoordinates(const InputPlace& place, std::string_view detail);
[[noreturn]] void throwUnclosedRing(const InputPlace& place);
[[noreturn]] void throwGeometryMismatch(const InputPlace& place, std::string_view type, std::string_view classType);
[[noreturn]] void throwOutsideDomain(const InputPlace& place, double x, double y);
[[noreturn]] void throwBadProperty(const InputPlace& place, std::string_view detail);
[[noreturn]] void throwBadOption(std::string_view detail);
// The second pass of an import met what the first did not.
[[noreturn]] void throwChangedFile(const InputPlace& place);

}  // namespace host
