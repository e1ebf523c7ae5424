// Shape arrays: storage, extent and the conversion to shape buffers.
#include "core/shape_arrays.h"

#include <algorithm>
#include <cfloat>

namespace decore {

// Keeps part starts, part types and coordinates in a single block and converts them to shape
// buffers and extents. reserve decides where the block lives: in the object's inline bytes, with
// an allocator or on the heap. releaseStorage is the one place that frees a block, and it puts the
// object back on its inline bytes. The fields parts, capacity and borrowed_ together tell who owns
// the storage, so they have to change together. transformInto swaps in arrays of the caller until
// the next reserve or release.
shape_arrays_t::shape_arrays_t(std::uint32_t type, std::uint32_t partCount, std::uint32_t pointCount,
                               bool withPartTypes, std::uint32_t dimensions, shape_arrays_allocator_t* allocator)
    : shapeType(type), parts(reinterpret_cast<std::uint32_t*>(inlineBlock_)) {
  // reserve compares with capacity and may release the old block, so parts must already point at
  // the inline bytes here.
  reserve(partCount, pointCount, withPartTypes, dimensions, allocator);
}

void shape_arrays_t::releaseStorage() {
  // Inline bytes and borrowed arrays are not this object's to free; a block goes back to the
  // allocator that gave it, or else to the heap.
  if (!onInlineBlock() && !borrowed_) {
    if (allocator) {
      allocator->free(this);
    } else {
      delete[] reinterpret_cast<BYTE*>(parts);
    }
  }
  borrowed_ = false;
  parts = reinterpret_cast<std::uint32_t*>(inlineBlock_);
  capacity = kInlineBytes;
}

void shape_arrays_t::reserve(std::uint32_t partCount, std::uint32_t pointCount, bool withPartTypes,
                             std::uint32_t dimensions, shape_arrays_allocator_t* allocator) {
  std::uint32_t partBytes = 4 * partCount * (withPartTypes ? 2 : 1);
  // One part and one 2-D point need 4 + 16 = 20 bytes and just fit inline; a second point makes it
  // 36 and takes a new block.
  std::uint32_t needed = partBytes + 8 * dimensions * pointCount;
  // The borrowed_ test matters when nothing is needed: capacity is then 0 too, and the size test
  // alone would keep writing to the caller's arrays.
  if (needed > capacity || borrowed_) {
    releaseStorage();
    // Set only after the old block is gone, because releaseStorage has to use the allocator that
    // block came from.
    this->allocator = allocator;
    // Tested again because releaseStorage has set capacity back to the inline size, which may be
    // enough after borrowed arrays.
    if (needed > capacity) {
      void* storage = allocator ? allocator->alloc(this, needed) : new BYTE[needed];
      parts = static_cast<std::uint32_t*>(storage);
      // Only now: a failed allocation must leave the inline capacity.
      capacity = needed;
    }
  }
  reserved = -1;
  nParts = partCount;
  nPoints = pointCount;
  parts[0] = 0;
  partTypes = withPartTypes ? parts + partCount : nullptr;
  packed_double_t* arrays[4] = {};
  auto* values = reinterpret_cast<packed_double_t*>(reinterpret_cast<BYTE*>(parts) + partBytes);
  // The order is x, y, M, Z, so three dimensions give M and leave zs null. With 5 points, M starts
  // 10 doubles after x.
  for (std::uint32_t d = 0; d < dimensions && d < 4; ++d) arrays[d] = values + std::size_t{d} * pointCount;
  xs = arrays[0];
  ys = arrays[1];
  ms = arrays[2];
  zs = arrays[3];
}

void shape_arrays_t::release() {
  // Worked out first, since releaseStorage resets both parts and borrowed_.
  bool hadAllocator = !onInlineBlock() && !borrowed_ && allocator;
  releaseStorage();
  if (hadAllocator) allocator = nullptr;
}

void shape_arrays_t::reset() {
  release();
  // One part without points takes 4 bytes, so this stays inline. xs and ys are still set, and
  // dimensions() gives 2.
  reserve(1, 0, false, 2, nullptr);
}

std::uint32_t shape_arrays_t::dimensions() const { return !!xs + !!ys + !!zs + !!ms; }

void shape_arrays_t::fillShape(shp_t& shape) const {
  // The smaller count keeps the loops within both the source arrays and the target sections.
  std::uint32_t points = std::min(nPoints, shape.pointCount());
  if (packed_double_t* target = shape.points()) {
    for (std::uint32_t i = 0; i < points; ++i) {
      target[2 * i] = xs[i];
      target[2 * i + 1] = ys[i];
    }
  }
  if (std::uint32_t* target = shape.parts()) {
    for (std::uint32_t i = 0, n = std::min(nParts, shape.partCount()); i < n; ++i) target[i] = parts[i];
  }
  if (std::uint32_t* target = shape.partTypes()) {
    for (std::uint32_t i = 0, n = std::min(nParts, shape.partCount()); i < n; ++i) {
      target[i] = partTypes ? partTypes[i] : 0;
    }
  }
  // A missing array gives NaN: no value.
  auto copyValues = [points](packed_double_t* target, const packed_double_t* source) {
    if (!target) return;
    for (std::uint32_t i = 0; i < points; ++i) target[i] = source ? double{source[i]} : kNotComputed;
  };
  copyValues(shape.zs(), zs);
  copyValues(shape.ms(), ms);
}

shp_t shape_arrays_t::toShp() const {
  shp_t shape;
  // Must come before fillShape, which finds the sections and their counts through the header
  // written here.
  shape.setup(shapeType, nPoints, nParts);
  fillShape(shape);
  return shape;
}

void shape_arrays_t::setExtent(const extent_t& extent) {
  auto setAll = [this](double mins, double maxs) {
    xmin = ymin = zmin = mmin = mins;
    xmax = ymax = zmax = mmax = maxs;
  };
  if (extent.state == bbox_t::kEmpty) {
    setAll(DBL_MAX, -DBL_MAX);
  } else if (extent.state == bbox_t::kEverything) {
    setAll(-DBL_MAX, DBL_MAX);
  } else if (extent.state == bbox_t::kNormal) {
    // Opens all limits first, so Z and M stay unbounded when only the x and y limits are replaced
    // below.
    setAll(-DBL_MAX, DBL_MAX);
    xmin = extent.xmin;
    ymin = extent.ymin;
    xmax = extent.xmax;
    ymax = extent.ymax;
  }
}

extent_t shape_arrays_t::getExtent() const {
  extent_t extent;
  if (shapeType == 0) return extent;
  if (xmin == DBL_MAX && ymin == DBL_MAX && xmax == -DBL_MAX && ymax == -DBL_MAX) return extent;
  // Tested before the shape type, so the everything form is reported for any type but 0.
  if (xmin == -DBL_MAX && ymin == -DBL_MAX && xmax == DBL_MAX && ymax == DBL_MAX) {
    extent.state = bbox_t::kEverything;
    return extent;
  }
  // Only the basic 2-D codes for point, polyline, polygon and multipoint give a normal box.
  if (shapeType != 1 && shapeType != 3 && shapeType != 5 && shapeType != 8) {
    extent.state = bbox_t::kUndefined;
    return extent;
  }
  extent.state = bbox_t::kNormal;
  extent.xmin = xmin;
  extent.ymin = ymin;
  extent.xmax = xmax;
  extent.ymax = ymax;
  return extent;
}

void shape_arrays_t::transformInto(const shape_arrays_t& source, double* xArray, double* yArray,
                                   std::uint32_t* partStarts, double s, double tx, double ty) {
  // Source may be this object: read it all before releasing the storage.
  std::copy(source.parts, source.parts + source.nParts, partStarts);
  for (std::uint32_t i = 0; i < source.nPoints; ++i) {
    xArray[i] = s * source.xs[i] + tx;
    yArray[i] = s * source.ys[i] + ty;
  }
  const shape_arrays_t* from = &source;
  std::uint32_t type = from->shapeType, partCount = from->nParts, pointCount = from->nPoints;
  std::int32_t second = from->reserved;
  // Minimums at 0 to 3, maximums at 4 to 7, each in the order x, y, z, m. With s = 2 and tx = 10,
  // an xmin of 3 becomes 16; Z and M limits pass unchanged.
  double limits[8] = {s * from->xmin + tx, s * from->ymin + ty, from->zmin, from->mmin,
                      s * from->xmax + tx, s * from->ymax + ty, from->zmax, from->mmax};
  release();
  // The arrays stay the caller's: release must not free them.
  borrowed_ = true;
  // No room of its own: together with borrowed_ this sends the next reserve back to the inline
  // bytes or to a new block.
  capacity = 0;
  shapeType = type;
  reserved = second;
  nParts = partCount;
  nPoints = pointCount;
  parts = partStarts;
  partTypes = nullptr;
  xs = xArray;
  ys = yArray;
  zs = ms = nullptr;
  xmin = limits[0], ymin = limits[1], zmin = limits[2], mmin = limits[3];
  xmax = limits[4], ymax = limits[5], zmax = limits[6], mmax = limits[7];
}

}  // namespace decore
