// The parameter records of curve segments in a shape record, and the
// direction code the circular arc's extent walks with. The extents
// themselves are decore::shp_t::arcExtent, bezierExtent and
// ellipticArcExtent (core/shp.h).
//
// Segment record: u32 index of the first point (the segment ends at the
// next point), u32 type, then the parameters, little-endian:
//   1 circular arc   x, y (doubles): a point on the circle (with equal end
//                    points the far end of the diameter from the start);
//                    u32 flags: 8 counter-clockwise, 16 minor arc,
//                    0x61 no extent
//   4 cubic Bezier   first control point x, y; second control point x, y
//   5 elliptic arc   center x, y; rotation of the first axis (radians,
//                    counter-clockwise); first semi-axis a; ratio of the
//                    second semi-axis to a (doubles); u32 flags:
//                    0x800 counter-clockwise, 0x2000 complete ellipse,
//                    0x6C1 no extent
// Other types have no parameters.
#pragma once

#include <cstdint>

#include "core/packed_double.h"

namespace decore {

constexpr std::uint32_t kSegmentCircularArc = 1;
constexpr std::uint32_t kSegmentBezier = 4;
constexpr std::uint32_t kSegmentEllipticArc = 5;

constexpr std::uint32_t kSegmentHeaderSize = 8;
constexpr std::uint32_t kCircularArcSize = 20;
constexpr std::uint32_t kBezierSize = 32;
constexpr std::uint32_t kEllipticArcSize = 44;

constexpr std::uint32_t kArcCounterClockwise = 0x8;
constexpr std::uint32_t kArcMinor = 0x10;
constexpr std::uint32_t kArcNoExtent = 0x61;
constexpr std::uint32_t kEllipseCounterClockwise = 0x800;
constexpr std::uint32_t kEllipseComplete = 0x2000;
constexpr std::uint32_t kEllipseNoExtent = 0x6C1;

// Parameter bytes of a segment type as the record layout gives them.
std::uint32_t segmentParameterSize(std::uint32_t type);

// 0, 2, 4, 6 along +x, +y, -x, -y; 1, 3, 5, 7 the quadrants between them,
// counter-clockwise. The zero vector is 4.
int directionCode(double dx, double dy);

}  // namespace decore
