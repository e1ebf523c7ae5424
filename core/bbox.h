// decore::bbox_t: the box of a geometry or a set of geometries in X, Y and
// optionally Z and M. Its state word is compared whole: only the exact words
// 0, 1 and 0xFFFFFFFF are the special states; a normal box is 2, with bit 31
// when the Z limits mean something and bit 30 for the M limits.
// decore::extent_t: the plainer extent value, only compared and printed.
// Note the orders: bbox_t holds xmin, xmax, ymin, ymax; extent_t (like the
// box of a shape record) xmin, ymin, xmax, ymax.
#pragma once

#include <cstdint>

#include "core/packed_double.h"

namespace decore {

class bbox_t {
 public:
  static constexpr std::uint32_t kEmpty = 0;
  static constexpr std::uint32_t kEverything = 1;
  static constexpr std::uint32_t kNormal = 2;
  static constexpr std::uint32_t kUndefined = 0xFFFFFFFF;
  static constexpr std::uint32_t kHasZ = 0x80000000;
  static constexpr std::uint32_t kHasM = 0x40000000;

  // Empty, every coordinate not computed.
  bbox_t() = default;
  bbox_t(const bbox_t& other) = default;
  bbox_t& operator=(const bbox_t& other) = default;

  // Undefined boxes equal nothing, themselves included; NaN coordinates
  // never compare equal.
  bool operator==(const bbox_t& other) const;
  bool operator!=(const bbox_t& other) const { return !(*this == other); }
  // State words compared as signed integers first, then xmin, ymin, xmax,
  // ymax, then Z and M when this box's flags say so.
  bool operator<(const bbox_t& other) const;
  // Z and M are compared only when asked for and this box has the flag.
  bool contains(const bbox_t& other, bool useZ, bool useM) const;
  // Grows this box to cover other. NaN never replaces a limit; Z and M are
  // united whatever the flags, and this box's state word stays.
  void unite(const bbox_t& other);

  std::uint32_t state = kEmpty;
  double xmin = kNotComputed;
  double xmax = kNotComputed;
  double ymin = kNotComputed;
  double ymax = kNotComputed;
  double zmin = kNotComputed;
  double zmax = kNotComputed;
  double mmin = kNotComputed;
  double mmax = kNotComputed;
};

class extent_t {
 public:
  // Two undefined extents are equal (unlike boxes).
  bool operator==(const extent_t& other) const;
  bool operator!=(const extent_t& other) const { return !(*this == other); }

  std::uint32_t state = bbox_t::kEmpty;
  double xmin = 0;
  double ymin = 0;
  double xmax = 0;
  double ymax = 0;
};

}  // namespace decore
