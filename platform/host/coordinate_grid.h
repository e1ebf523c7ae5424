// Coordinates on the grid of a spatial reference, as a file database
// stores them: the false origin plus a whole number of resolution steps,
//   stored = origin + n / scale,  n = round((value - origin) * scale).
// Writing gives the shortest decimal that falls in the same cell, so that a
// value imported at its own precision comes back as it was written:
// -73.98670000000001 (on a grid of 1e-9 from -400) is written -73.9867.
#pragma once

#include <string>

#include "platform/host/catalog.h"

namespace host {

struct Axis {
  double origin = 0;
  double scale = 1;  // steps per unit

  double snap(double value) const;
  // Appends the shortest decimal in the value's cell.
  void append(std::string& out, double value) const;
};

struct CoordinateGrid {
  Axis x, y, z, m;
  static CoordinateGrid of(const SpatialReferenceInfo& reference);
};

}  // namespace host
