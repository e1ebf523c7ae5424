/*
 * Turns each kind of input fault into a KorvaneError marked as the user's fault. The helpers with
 * a place word just the detail and leave the prefix and the throw to one local function, so all
 * their messages share one form. A bad option belongs to no place in a file and is thrown
 * directly.
 */
#include "platform/host/geojson_errors.h"

#include <cstdio>

namespace host {

namespace {
[[noreturn]] void fail(const InputPlace& place, std::string_view text) {
  std::string where = place.file->string() + ":";
  if (place.line) where += std::to_string(place.line) + ":";
  if (!place.property.empty()) where += " property \"" + std::string(place.property) + "\":";
  throw KorvaneError(where + " " + std::string(text), true);
}
}  // namespace

void throwUnreadableFile(const std::filesystem::path& file, std::string_view reason) {
  fail(InputPlace{&file, 0, {}}, "cannot be read: " + std::string(reason));
}

void throwNoFeatures(const std::filesystem::path& file) {
  fail(InputPlace{&file, 0, {}}, "the file holds no features");
}

void throwMalformedJson(const InputPlace& place, std::string_view detail) {
  fail(place, "malformed JSON (" + std::string(detail) + ")");
}

void throwNotAFeature(const InputPlace& place, std::string_view detail) {
  fail(place, "not a GeoJSON feature: " + std::string(detail));
}

void throwNotACollection(const InputPlace& place, std::string_view detail) {
  fail(place, "not a GeoJSON FeatureCollection: " + std::string(detail));
}

void throwGeometryCollection(const InputPlace& place) {
  fail(place,
       "a GeometryCollection is not served: a feature class holds geometries of one kind, so give each of its "
       "geometries a feature of its own");
}

void throwUnknownGeometryType(const InputPlace& place, std::string_view type) {
  fail(place, "unknown geometry type \"" + std::string(type) + "\"");
}

void throwBadCoordinates(const InputPlace& place, std::string_view detail) {
  fail(place, "bad coordinates: " + std::string(detail));
}

void throwUnclosedRing(const InputPlace& place) {
  fail(place, "bad coordinates: a ring is not closed (its last position differs from its first)");
}

void throwGeometryMismatch(const InputPlace& place, std::string_view type, std::string_view classType) {
  fail(place, "a " + std::string(type) + " geometry does not fit a feature class of " + std::string(classType) +
                  " (the geometries before it)");
}

void throwOutsideDomain(const InputPlace& place, double x, double y) {
  char text[160];
  // Seventeen significant digits tell any two doubles apart, so a position just past a limit is
  // not printed as the limit itself. Two such numbers and the fixed words stay well below 160
  // characters.
  std::snprintf(text, sizeof text, "the position (%.17g, %.17g) lies outside the domain of the spatial reference", x,
                y);
  fail(place, text);
}

void throwBadProperty(const InputPlace& place, std::string_view detail) { fail(place, detail); }

void throwChangedFile(const InputPlace& place) {
  // The property is dropped on purpose from the place: the fault concerns the file, whatever was
  // being read.
  fail(InputPlace{place.file, place.line, {}}, "the file changed while it was imported");
}

void throwBadOption(std::string_view detail) { throw KorvaneError(std::string(detail), true); }

}  // namespace host
