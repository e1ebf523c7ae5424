// Shape arrays: the host's plain shape record. It is the shape-buffer
// layout of core/shp.h for the basic codes 1, 21, 11 (point), 8, 28, 18
// (multipoint) and 3, 5, 23, 25, 13, 15 (polyline, polygon), the box and
// ranges taken from the limits; any other shape, and one without points,
// is the 4-byte record of type 0.
#include <cstring>

#include "core/shape_arrays.h"

namespace decore {

namespace {

bool isPlainRecordType(std::uint32_t type) {
  switch (type) {
    case 1: case 21: case 11:
    case 8: case 28: case 18:
    case 3: case 5: case 23: case 25: case 13: case 15:
      return true;
    default:
      return false;
  }
}

}  // namespace

std::uint32_t shape_arrays_t::recordSize() const {
  if (!isPlainRecordType(shapeType) || nPoints == 0) return 4;
  return shp_t::bufferSize(shapeType, nPoints, nParts);
}

std::uint32_t shape_arrays_t::writeRecord(BYTE* destination) const {
  std::uint32_t size = recordSize();
  if (size == 4) {
    std::memset(destination, 0, 4);
    return 4;
  }
  shp_t record;
  record.setupExternal(destination, size, shapeType, nPoints, nParts);
  fillShape(record);
  bbox_t limits;
  limits.xmin = xmin, limits.ymin = ymin, limits.zmin = zmin, limits.mmin = mmin;
  limits.xmax = xmax, limits.ymax = ymax, limits.zmax = zmax, limits.mmax = mmax;
  record.setExtent(limits);
  record.detach();
  return size;
}

}  // namespace decore
