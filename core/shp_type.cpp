// Shape buffer: type codes, sizes and the header writer.
#include <cstring>

#include "core/shp.h"
#include "core/shp_layout.h"

namespace decore {

namespace {

// Looks up the code from 0 to 32 whose traits match, or gives 0 if there is none. A multipatch is
// settled first, by M alone: 31 with it, 32 without, whatever hasZ says.
std::uint32_t basicCode(std::uint32_t general, bool hasZ, bool hasM) {
  if (general == kShapeMultipatch) return hasM ? 31 : 32;
  for (std::uint32_t code = 0; code < 33; ++code) {
    const shape_type_detail::BasicType& type = shape_type_detail::kBasicTypes[code];
    if (type.general == general && type.z == hasZ && type.m == hasM) return code;
  }
  return 0;
}

void putNaN(BYTE* at, int count) {
  for (int i = 0; i < count; ++i) std::memcpy(at + 8 * i, &kNotComputed, 8);
}

}  // namespace

// Accepts a basic code or a general one, whose low byte is the general type. Flags already in the
// given type are dropped, so the arguments alone decide. Without curves and IDs the result is a
// basic code.
std::uint32_t shp_t::makeShapeType(std::uint32_t type, bool hasZ, bool hasM, bool hasCurves, bool hasIDs) {
  if (type == 0) return 0;
  bool basic = isBasicType(type);
  std::uint32_t general = type & 0xFF;
  if (basic) decodeShapeType(type, &general);
  if (general == 0) return 0;
  if (!hasCurves && !hasIDs) return basicCode(general, hasZ, hasM);
  // A general multipatch always lays out Z values.
  std::uint32_t code = general;
  if (hasZ || (general == kShapeMultipatch && !basic)) code |= kShapeHasZ;
  if (hasM) code |= kShapeHasM;
  if (hasCurves) code |= kShapeHasCurves;
  if (hasIDs) code |= kShapeHasIDs;
  return code;
}

std::uint32_t shp_t::bufferSize(std::uint32_t type, std::uint32_t pointCount, std::uint32_t partCount,
                                std::uint32_t curveCount, std::uint32_t extraBytes) {
  std::uint32_t general;
  bool z, m, c, i;
  decodeShapeType(type, &general, &z, &m, &c, &i);
  // The flags count as 0 or 1. A polyline with Z, one part and two points takes 44 + 16 + 4 + 2 *
  // 24 = 112 bytes, which is where shapeLayout ends its Z values.
  std::uint32_t perPoint = 16 + 8 * z + 8 * m + 4 * i;
  std::uint32_t ranges = 16 * z + 16 * m;
  // Every curve record is given the size of the largest one.
  std::uint32_t curves = c ? 4 + 52 * curveCount : 0;
  switch (general) {
    case kShapePoint:
      return 20 + 8 * z + 8 * m + 4 * i;
    case kShapeMultipoint:
      return 40 + ranges + pointCount * perPoint + curves;
    case kShapePolyline:
    case kShapePolygon:
      return 44 + ranges + 4 * partCount + pointCount * perPoint + curves;
    // Z is built in here: 60 is the 44-byte header and the Z range, and 24 is x, y and Z. Each
    // part has a start and a type, hence 8 bytes. Of the curves this counts just the count word;
    // extraBytes has to cover whatever else follows.
    case kShapeMultipatch:
      // A general code adds the M-count and ID-count words, and with curves
      // writeHeader writes the curve count too.
      return 60 + 16 * m + 8 * partCount + pointCount * (24 + 8 * m + 4 * i) + (isBasicType(type) ? 0 : 8) +
             4 * c + extraBytes;
    default:
      return 4;
  }
}

// Writes the type, the counts and the NaN markers that make getExtent compute the extent later.
// Parts, coordinates, Z, M and IDs are left for the caller to fill, in a buffer that must already
// be large enough.
void shp_t::writeHeader(BYTE* buffer, std::uint32_t type, std::uint32_t pointCount, std::uint32_t partCount,
                        std::uint32_t curveCount) {
  putWord(buffer, type);
  std::uint32_t general;
  bool z, m, c, i;
  decodeShapeType(type, &general, &z, &m, &c, &i);
  if (general == kShapePoint) {
    putNaN(buffer + 4, 1);
    return;
  }
  if (general < kShapePolyline || general > kShapeMultipatch) return;
  putNaN(buffer + 4, 4);
  std::uint32_t at;
  if (general == kShapeMultipoint) {
    putWord(buffer + 36, pointCount);
    at = 40;
  } else {
    putWord(buffer + 36, partCount);
    putWord(buffer + 40, pointCount);
    at = 44 + 4 * partCount * (general == kShapeMultipatch ? 2 : 1);
  }
  at += 16 * pointCount;
  if (z) {
    putNaN(buffer + at, 2);
    at += 16 + 8 * pointCount;
  }
  bool generalMultipatch = general == kShapeMultipatch && !isBasicType(type);
  if (generalMultipatch) {
    // The word is written as 0 when there is no M, because shapeLayout steps over it in either
    // case.
    putWord(buffer + at, m ? pointCount : 0);
    at += 4;
  }
  if (m) {
    putNaN(buffer + at, 2);
    at += 16 + 8 * pointCount;
  }
  if (c) {
    putWord(buffer + at, curveCount);
    at += 4;
  }
  if (generalMultipatch) putWord(buffer + at, i ? pointCount : 0);
}

}  // namespace decore
