// The spatial reference of an imported class (gphost's --srs): an EPSG
// code ("3857" or "EPSG:3857") or a file holding its WKT text (a ".prj"),
// resolved through PROJ; nothing given is WGS 84.
//
// Geographic systems get the grid of the whole earth: false origin -400,
// -400 and a domain of 2^53 - 2 resolution steps (1e-9 degrees unless
// asked). A projected system's domain comes from the data's extent: the
// false origin lies below and left of it by its larger side (at least one
// unit), on a whole unit, with the same 2^53 - 2 steps (0.0001 units
// unless asked). Z and M: false origin -100000, resolution 0.0001 and
// tolerance 0.001.
#pragma once

#include <optional>
#include <string>

#include "platform/host/catalog.h"

namespace host {

struct ReferenceChoice {
  std::u16string text;  // as the korvane stores it
  bool projected = false;
};

// Throws a user KorvaneError for a code or file PROJ does not know.
ReferenceChoice chooseReference(const std::string& srs);

SpatialReferenceInfo referenceFor(const ReferenceChoice& choice, std::optional<double> resolution,
                                  std::optional<double> xyTolerance, const Extent& extent);

}  // namespace host
