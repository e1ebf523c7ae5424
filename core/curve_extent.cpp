// Extents of curve segments: the extreme coordinates a curve reaches
// between its end points. Only xmin, xmax, ymin and ymax of the box are
// filled. Degenerate input (collinear arc points, a zero axis) gives NaN or
// infinities, which the caller's folding deals with.
#include <cmath>
#include <numbers>
#include <utility>

#include "core/curve_extent.h"
#include "core/shp.h"
#include "core/shp_layout.h"

namespace decore {

namespace {

constexpr double kPi = std::numbers::pi;

// The index-th double of a segment's parameters.
double parameter(const BYTE* parameters, int index) { return getDouble(parameters + 8 * index); }

void setCircle(bbox_t& box, double cx, double cy, double r) {
  box.xmin = cx - r;
  box.xmax = cx + r;
  box.ymin = cy - r;
  box.ymax = cy + r;
}

// Which sides a curve set; the others take the start point.
struct Sides {
  bool xmin = false, xmax = false, ymin = false, ymax = false;

  bool any() const { return xmin || xmax || ymin || ymax; }
  void completeFrom(bbox_t& box, double startX, double startY) const {
    if (!xmin) box.xmin = startX;
    if (!xmax) box.xmax = startX;
    if (!ymin) box.ymin = startY;
    if (!ymax) box.ymax = startY;
  }
};

// Polar angle in (-pi, pi]; straight above or on the center pi/2, straight
// below -pi/2.
double polarAngle(double dx, double dy) {
  if (dx == 0) return dy < 0 ? -kPi / 2 : kPi / 2;
  if (dy == 0 && dx < 0) return kPi;
  return std::atan2(dy, dx);
}

// Whether direction plus a whole multiple of 2 pi lies in [from, to].
bool withinArc(double direction, double from, double to) {
  double offset = std::fmod(direction - from, 2 * kPi);
  if (offset < 0) offset += 2 * kPi;
  return from + offset <= to;
}

// The stationary parameters in (0, 1) of one coordinate of a cubic Bezier
// curve, folded into min and max. False when there are none.
bool bezierAxis(double p0, double p1, double p2, double p3, double& min, double& max) {
  double d = p0 - p1;
  double a = p3 - p0 + 3 * (p1 - p2);
  double b = p0 - 2 * p1 + p2;
  double roots[2];
  int count = 0;
  if (a == 0) {
    if (b != 0) roots[count++] = d / (2 * b);
  } else {
    double e = b * b + a * d;
    if (e >= 0) {
      roots[count++] = (std::sqrt(e) - b) / a;
      roots[count++] = -(std::sqrt(e) + b) / a;
    }
  }
  bool found = false;
  for (int i = 0; i < count; ++i) {
    double t = roots[i];
    if (!(t > 0 && t < 1)) continue;
    double value = ((a * t + 3 * b) * t - 3 * d) * t + p0;
    if (!found) {
      min = max = value;
      found = true;
    } else if (value > max) {
      max = value;
    } else if (value < min) {
      min = value;
    }
  }
  return found;
}

}  // namespace

std::uint32_t segmentParameterSize(std::uint32_t type) {
  switch (type) {
    case kSegmentCircularArc:
      return kCircularArcSize;
    case kSegmentBezier:
      return kBezierSize;
    case kSegmentEllipticArc:
      return kEllipticArcSize;
    default:
      return 0;
  }
}

int directionCode(double dx, double dy) {
  if (dy == 0) return dx > 0 ? 0 : 4;
  if (dx == 0) return dy > 0 ? 2 : 6;
  if (dx > 0) return dy > 0 ? 1 : 7;
  return dy > 0 ? 3 : 5;
}

// Circular arc: the center from the start, the stored point and the end;
// then the axis directions that the arc passes from start to end.
bool shp_t::arcExtent(const packed_double_t* ends, const BYTE* parameters, bbox_t& box) {
  double px = parameter(parameters, 0);
  double py = parameter(parameters, 1);
  std::uint32_t flags = getWord(parameters + 16);
  if (flags & kArcNoExtent) return false;
  double sx = ends[0], sy = ends[1], ex = ends[2], ey = ends[3];
  if (sx == ex && sy == ey) {
    setCircle(box, (sx + px) / 2, (sy + py) / 2, std::sqrt((sx - px) * (sx - px) + (sy - py) * (sy - py)) / 2);
    return true;
  }
  double ux = (sx - px) / 2, uy = (sy - py) / 2;
  double vx = (ex - px) / 2, vy = (ey - py) / 2;
  double k = ux * vy - vx * uy;
  double f = (ux * ux + uy * uy) / k;
  double g = (vx * vx + vy * vy) / k;
  double cx = vy * f - uy * g + px;
  double cy = ux * g - vx * f + py;
  double r = std::sqrt((sx - cx) * (sx - cx) + (sy - cy) * (sy - cy));
  int o1 = directionCode(sx - cx, sy - cy);
  int o2 = directionCode(ex - cx, ey - cy);
  if (o1 == o2) {
    if (flags & kArcMinor) return false;
    setCircle(box, cx, cy, r);
    return true;
  }
  int step;
  if (flags & kArcCounterClockwise) {
    if (o1 & 1) o1 = (o1 + 1) % 8;
    if (o2 & 1) o2 = (o2 + 7) % 8;
    step = 2;
  } else {
    if (o1 & 1) o1 = (o1 + 7) % 8;
    if (o2 & 1) o2 = (o2 + 1) % 8;
    step = 6;
  }
  Sides sides;
  for (int o = o1;; o = (o + step) % 8) {
    switch (o) {
      case 0:
        box.xmax = cx + r, sides.xmax = true;
        break;
      case 2:
        box.ymax = cy + r, sides.ymax = true;
        break;
      case 4:
        box.xmin = cx - r, sides.xmin = true;
        break;
      case 6:
        box.ymin = cy - r, sides.ymin = true;
        break;
    }
    if (o == o2) break;
  }
  sides.completeFrom(box, sx, sy);
  return true;
}

bool shp_t::bezierExtent(const packed_double_t* ends, const BYTE* parameters, bbox_t& box) {
  bool x = bezierAxis(ends[0], parameter(parameters, 0), parameter(parameters, 2), ends[2], box.xmin, box.xmax);
  bool y = bezierAxis(ends[1], parameter(parameters, 1), parameter(parameters, 3), ends[3], box.ymin, box.ymax);
  if (!x && !y) return false;
  if (!x) box.xmin = box.xmax = ends[0];
  if (!y) box.ymin = box.ymax = ends[1];
  return true;
}

// Elliptic arc: the ellipse as the quadratic form P x^2 + 2 R x y + Q y^2
// (scaled) gives its half-width and half-height and the directions of its
// extreme points, which count when the arc's angles cover them.
bool shp_t::ellipticArcExtent(const packed_double_t* ends, const BYTE* parameters, bbox_t& box) {
  double cx = parameter(parameters, 0);
  double cy = parameter(parameters, 1);
  double rotation = parameter(parameters, 2);
  double a = parameter(parameters, 3);
  double b = a * parameter(parameters, 4);
  std::uint32_t flags = getWord(parameters + 40);
  double sx = ends[0], sy = ends[1], ex = ends[2], ey = ends[3];
  if (flags & kEllipseNoExtent) return false;
  if (sx == ex && sy == ey && !(flags & kEllipseComplete)) return false;
  double p = 1 / (a * a), q = 1 / (b * b);
  double sum = p + q, difference = p - q;
  double P = sum + difference * std::cos(2 * rotation);
  double Q = sum - difference * std::cos(2 * rotation);
  double R = difference * std::sin(2 * rotation);
  if (std::fabs(R) < 1e-13) R = 0;
  double det = P * Q - R * R;
  double hx = std::sqrt(2 * Q / det);
  double hy = std::sqrt(2 * P / det);
  if (flags & kEllipseComplete) {
    box.xmin = cx - hx;
    box.xmax = cx + hx;
    box.ymin = cy - hy;
    box.ymax = cy + hy;
    return true;
  }
  double from = polarAngle(sx - cx, sy - cy);
  double to = polarAngle(ex - cx, ey - cy);
  if (!(flags & kEllipseCounterClockwise)) std::swap(from, to);
  if (to < from) to += 2 * kPi;
  double right = std::atan2(-R, Q);
  double top = std::atan2(P, -R);
  Sides sides;
  if (withinArc(right, from, to)) box.xmax = cx + hx, sides.xmax = true;
  if (withinArc(right + kPi, from, to)) box.xmin = cx - hx, sides.xmin = true;
  if (withinArc(top, from, to)) box.ymax = cy + hy, sides.ymax = true;
  if (withinArc(top + kPi, from, to)) box.ymin = cy - hy, sides.ymin = true;
  if (!sides.any()) return false;
  sides.completeFrom(box, sx, sy);
  return true;
}

}  // namespace decore
