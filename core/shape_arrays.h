// decore::shape_arrays_t: a shape as separate arrays (part starts, x, y and
// optionally M and Z) with its limits: the object behind a ShapeWrapper
// value. All arrays live in one block: N part starts (u32), N part types
// when asked for, then D arrays of P doubles in the order x, y, M, Z. The
// block is the object's own 20 bytes until it needs more.
//
// Its plain shape record (writeRecord) is the shape record of core/shp.h
// for the basic 2-D, M and ZM codes; everything else is the 4-byte record
// of type 0.
#pragma once

#include <cstdint>

#include "core/bbox.h"
#include "core/packed_double.h"
#include "core/shp.h"

namespace decore {

class shape_arrays_t;

// Where shape arrays can take their storage from instead of the heap.
class shape_arrays_allocator_t {
 public:
  virtual void* alloc(shape_arrays_t* owner, std::uint32_t bytes) = 0;
  virtual void free(shape_arrays_t* owner) = 0;

 protected:
  ~shape_arrays_allocator_t() = default;
};

class shape_arrays_t {
 public:
  static constexpr std::uint32_t kInlineBytes = 20;

  shape_arrays_t(std::uint32_t type, std::uint32_t partCount, std::uint32_t pointCount, bool withPartTypes,
                 std::uint32_t dimensions, shape_arrays_allocator_t* allocator = nullptr);
  ~shape_arrays_t() { release(); }
  shape_arrays_t(const shape_arrays_t&) = delete;
  shape_arrays_t& operator=(const shape_arrays_t&) = delete;

  // Lays the arrays out for N parts and P points in D dimensions (2 to 4),
  // replacing the block only when it is too small; the allocator is used
  // only then. The first part start becomes 0; the other contents are not
  // kept. The shape type is not touched.
  void reserve(std::uint32_t partCount, std::uint32_t pointCount, bool withPartTypes, std::uint32_t dimensions,
               shape_arrays_allocator_t* allocator);
  void release();
  void reset();

  std::uint32_t partCount() const { return nParts; }
  std::uint32_t pointCount() const { return nPoints; }
  std::uint32_t partStart(std::uint32_t i) const { return parts[i]; }
  double x(std::uint32_t i) const { return xs[i]; }
  double y(std::uint32_t i) const { return ys[i]; }
  double z(std::uint32_t i) const { return zs[i]; }
  double m(std::uint32_t i) const { return ms[i]; }
  std::uint32_t dimensions() const;

  // A shape buffer with the points, part starts and, for types with Z or
  // M, the Z and M values (NaN where the arrays have none). The box and
  // ranges stay not computed.
  shp_t toShp() const;
  std::uint32_t recordSize() const;
  // REQUIRES: destination holds recordSize() bytes. Returns the bytes written.
  std::uint32_t writeRecord(BYTE* destination) const;

  // Limits in the empty form are every minimum DBL_MAX and every maximum
  // -DBL_MAX; in the everything form the other way round.
  void setExtent(const extent_t& extent);
  extent_t getExtent() const;
  // Makes this a copy of source with x and y scaled by s and moved by
  // (tx, ty), written into the given arrays and part-start storage (which
  // stay the caller's); no Z and M arrays.
  void transformInto(const shape_arrays_t& source, double* xArray, double* yArray, std::uint32_t* partStarts,
                     double s, double tx, double ty);

  std::uint32_t shapeType = 0;  // a basic code
  std::int32_t reserved = 0;    // -1 after every reserve
  std::uint32_t nParts = 0;
  std::uint32_t* parts = nullptr;  // the storage; part starts come first
  std::uint32_t* partTypes = nullptr;
  std::uint32_t nPoints = 0;
  std::uint32_t capacity = kInlineBytes;
  packed_double_t* xs = nullptr;
  packed_double_t* ys = nullptr;
  packed_double_t* zs = nullptr;
  packed_double_t* ms = nullptr;
  double xmin = 0, ymin = 0, zmin = 0, mmin = 0;
  double xmax = 0, ymax = 0, zmax = 0, mmax = 0;
  shape_arrays_allocator_t* allocator = nullptr;

 private:
  bool onInlineBlock() const { return reinterpret_cast<const BYTE*>(parts) == inlineBlock_; }
  void releaseStorage();
  // Points, part starts, part types, Z and M of a shape set up for this.
  void fillShape(shp_t& shape) const;

  alignas(8) BYTE inlineBlock_[kInlineBytes] = {};
  // After transformInto the arrays are the caller's.
  bool borrowed_ = false;
};

}  // namespace decore
