// decore::shp_t: one geometry in the host's shape-record layout, in an own
// copy-on-write buffer or in an external buffer that the shape only refers
// to (which must outlive it). Accessors trust the counts in the record;
// checkRecord is the check of a record from outside, made where one enters
// the system (a variant taking a shape, a compressor taking its records).
//
// Layout, little-endian (u32 words; doubles at any multiple of 4).
// P points, N parts; [..] only when the type has Z, M, curves or IDs.
//   point       +0 type, +4 x, +12 y, [z], [m], [u32 id]
//   multipoint  +0 type, +4 box xmin ymin xmax ymax, +36 P, +40 P (x, y),
//               [zmin zmax, P z], [mmin mmax, P m], [u32 C, C segments],
//               [P u32 ids]
//   polyline,   +0 type, +4 box, +36 N, +40 P, +44 N part starts, P (x, y),
//   polygon     then Z, M, curves and IDs as the multipoint
//   multipatch  as the polyline with N part types after the part starts;
//               Z always; a general code adds a u32 M count (P or 0)
//               after the Z values and a u32 ID count (P or 0) before the
//               IDs, and ends with a tail of three counted sections
// Segment records are described in core/curve_extent.h.
//
// Type codes: basic codes 0..32 (1 point, 3 polyline, 5 polygon,
// 8 multipoint, 31/32 multipatch, each with Z and M variants), or general
// codes: low byte 50 polyline, 51 polygon, 52 point, 53 multipoint,
// 54 multipatch, with bit 31 Z, 30 M, 29 curves, 28 IDs. A general polyline
// or polygon with no bit of 0x3F000000 set has curves.
#pragma once

#include <cstdint>

#include "core/bbox.h"
#include "core/blob.h"
#include "core/curve_extent.h"
#include "core/packed_double.h"

namespace decore {

constexpr std::uint32_t kShapeNull = 0;
constexpr std::uint32_t kShapePolyline = 50;
constexpr std::uint32_t kShapePolygon = 51;
constexpr std::uint32_t kShapePoint = 52;
constexpr std::uint32_t kShapeMultipoint = 53;
constexpr std::uint32_t kShapeMultipatch = 54;

constexpr std::uint32_t kShapeHasZ = 0x80000000;
constexpr std::uint32_t kShapeHasM = 0x40000000;
constexpr std::uint32_t kShapeHasCurves = 0x20000000;
constexpr std::uint32_t kShapeHasIDs = 0x10000000;
constexpr std::uint32_t kShapeModifierMask = 0x3F000000;
// Multipatch tail sections 1, 2 and 3 not empty.
constexpr std::uint32_t kShapeTail1 = 0x08000000;
constexpr std::uint32_t kShapeTail2 = 0x04000000;
constexpr std::uint32_t kShapeTail3 = 0x01000000;

// The basic codes, for the inline type decoding below.
namespace shape_type_detail {

struct BasicType {
  std::uint32_t general;
  bool z;
  bool m;
};

// By basic code; general type 0 for the codes that have none.
inline constexpr BasicType kBasicTypes[33] = {
    {},
    {kShapePoint, false, false},      {},
    {kShapePolyline, false, false},   {},
    {kShapePolygon, false, false},    {},
    {},
    {kShapeMultipoint, false, false}, {kShapePoint, true, false},
    {kShapePolyline, true, false},    {kShapePoint, true, true},
    {},
    {kShapePolyline, true, true},     {},
    {kShapePolygon, true, true},      {},
    {},
    {kShapeMultipoint, true, true},   {kShapePolygon, true, false},
    {kShapeMultipoint, true, false},  {kShapePoint, false, true},
    {},
    {kShapePolyline, false, true},    {},
    {kShapePolygon, false, true},     {},
    {},
    {kShapeMultipoint, false, true},  {},
    {},
    {kShapeMultipatch, true, true},   {kShapeMultipatch, true, false},
};

}  // namespace shape_type_detail

class shp_t {
 public:
  // Type codes
  // Inline: every accessor decodes the type word.
  static bool isBasicType(std::uint32_t code) { return code <= 32; }
  static std::uint32_t makeShapeType(std::uint32_t type, bool hasZ, bool hasM, bool hasCurves, bool hasIDs);
  // Fills the parts that are asked for (non-null).
  static void decodeShapeType(std::uint32_t code, std::uint32_t* generalType = nullptr, bool* hasZ = nullptr,
                              bool* hasM = nullptr, bool* hasCurves = nullptr, bool* hasIDs = nullptr) {
    std::uint32_t general;
    bool z, m, curves, ids;
    if (isBasicType(code)) {
      const shape_type_detail::BasicType& basic = shape_type_detail::kBasicTypes[code];
      general = basic.general;
      z = basic.z;
      m = basic.m;
      curves = ids = false;
    } else {
      general = code & 0xFF;
      z = (code & kShapeHasZ) || general == kShapeMultipatch;
      m = code & kShapeHasM;
      curves = (general == kShapePolyline || general == kShapePolygon) && !(code & kShapeModifierMask)
                   ? true
                   : (code & kShapeHasCurves) != 0;
      ids = code & kShapeHasIDs;
    }
    if (generalType) *generalType = general;
    if (hasZ) *hasZ = z;
    if (hasM) *hasM = m;
    if (hasCurves) *hasCurves = curves;
    if (hasIDs) *hasIDs = ids;
  }
  // Bytes for P points, N parts and C curve segments (52 bytes each, the
  // largest record); extraBytes only counts for multipatches, where it
  // covers the curve records and the tail (their count words are counted).
  static std::uint32_t bufferSize(std::uint32_t type, std::uint32_t pointCount, std::uint32_t partCount,
                                  std::uint32_t curveCount = 0, std::uint32_t extraBytes = 0);
  // Type word, NaN box and ranges, counts; leaves the arrays as they are.
  // REQUIRES: buffer holds bufferSize(type, pointCount, partCount, curveCount).
  static void writeHeader(BYTE* buffer, std::uint32_t type, std::uint32_t pointCount, std::uint32_t partCount,
                          std::uint32_t curveCount = 0);

  // Buffer management
  shp_t() = default;
  shp_t(const shp_t& other) = default;
  shp_t& operator=(const shp_t& other) = default;

  // A private own buffer of bufferSize bytes with its header written.
  void setup(std::uint32_t type, std::uint32_t pointCount, std::uint32_t partCount, std::uint32_t curveCount = 0,
             std::uint32_t extraBytes = 0);
  void setupExternal(BYTE* buffer, std::uint32_t size, std::uint32_t type, std::uint32_t pointCount,
                     std::uint32_t partCount, std::uint32_t curveCount = 0);
  // No points, one part, no curves.
  void setEmpty(std::uint32_t type);
  void assignBytes(const void* bytes, std::uint32_t size);
  void reserveBytes(std::uint32_t size);
  void attach(BYTE* buffer, std::uint32_t size);
  BYTE* detach();
  void clear();
  // After direct writes through data(), lets copies share the bytes again.
  void makeShareable();
  void makePrivate();

  std::uint32_t size() const;
  // An empty shape reads as one zero type word.
  const BYTE* data() const;
  // A private own buffer, or the external one.
  BYTE* data();
  bool isValid() const { return true; }
  // Refuses, with decore::Exception, a record whose counts, part starts or
  // curve segments do not fit its byte size: every section must lie within
  // it, part starts must ascend and not pass the point count, and each
  // curve segment must start before the last point. Type 0 and codes
  // without a general type have no sections to check.
  void checkRecord() const;

  // Type
  std::uint32_t shapeType() const;
  std::uint32_t generalType() const;
  bool hasZ() const;
  bool hasM() const;
  bool hasCurves() const;
  bool hasIDs() const;

  // Sections; null (or 0) when the type has none.
  std::uint32_t pointCount() const;
  std::uint32_t partCount() const;
  bool isEmpty() const;

  const packed_double_t* points() const;
  packed_double_t* points();
  double x(std::uint32_t i) const { return points()[2 * i]; }
  double y(std::uint32_t i) const { return points()[2 * i + 1]; }

  const std::uint32_t* parts() const;
  std::uint32_t* parts();
  std::uint32_t part(std::uint32_t i) const { return parts()[i]; }
  std::uint32_t partSize(std::uint32_t i) const;
  const std::uint32_t* partTypes() const;
  std::uint32_t* partTypes();
  std::uint32_t partType(std::uint32_t i) const { return partTypes()[i]; }

  const packed_double_t* zs() const;
  packed_double_t* zs();
  double z(std::uint32_t i) const { return zs()[i]; }
  const packed_double_t* ms() const;
  packed_double_t* ms();
  double m(std::uint32_t i) const { return ms()[i]; }
  const std::uint32_t* ids() const;
  std::uint32_t* ids();
  std::uint32_t id(std::uint32_t i) const { return ids()[i]; }

  std::uint32_t curveCount() const;
  // Record of segment i, found by walking the records before it.
  const BYTE* curves(std::uint32_t i) const;
  BYTE* curves(std::uint32_t i);

  const BYTE* multipatchTail() const;
  std::uint32_t multipatchTailSize() const;

  // Writers: copy pointCount() values into their sections.
  void setXY(const double* xs, const double* ys);
  void setPoints(const double* xy);
  void setZs(const double* values);
  void setMs(const double* values);
  void setIDs(const std::uint32_t* values);
  // Writes the type word of every segment, laying the records out by them.
  void setSegmentTypes(const std::uint32_t* types);
  void updateMultipatchFlags();

  // Extent
  // The stored box and ranges; when one of them is not computed yet it is
  // computed and stored first (updateExtent).
  bbox_t getExtent() const;
  // Recomputes the stored box (points and curve segments) and the Z and M
  // ranges. Throws decore::Exception for a segment type without an extent
  // rule: its parameter size is unknown, so the walk cannot go on.
  void updateExtent();
  void setExtent(const bbox_t& box);

  // Extents of curve segments: ends are start x, start y, end x, end y;
  // parameters as in core/curve_extent.h. Fill xmin, xmax, ymin and ymax
  // of box and tell whether they did.
  static bool arcExtent(const packed_double_t* ends, const BYTE* parameters, bbox_t& box);
  static bool bezierExtent(const packed_double_t* ends, const BYTE* parameters, bbox_t& box);
  static bool ellipticArcExtent(const packed_double_t* ends, const BYTE* parameters, bbox_t& box);

  // Byte-wise: equal sizes and bytes; order by unsigned bytes, then the
  // shorter first.
  bool operator==(const shp_t& other) const;
  bool operator!=(const shp_t& other) const { return !(*this == other); }
  bool operator<(const shp_t& other) const;

 private:
  // Mutable so that getExtent can store what it computed.
  mutable blob_t own_;
  BYTE* external_ = nullptr;
  std::uint32_t externalSize_ = 0;
};

// b when b < a, else a; a NaN therefore never replaces the other value.
inline const double* minPtr(const double* a, const double* b) { return *b < *a ? b : a; }
inline const double* maxPtr(const double* a, const double* b) { return *a < *b ? b : a; }
inline const std::uint32_t* minPtr(const std::uint32_t* a, const std::uint32_t* b) { return *b < *a ? b : a; }
inline const std::uint32_t* maxPtr(const std::uint32_t* a, const std::uint32_t* b) { return *a < *b ? b : a; }

}  // namespace decore
