// Shape buffer: the extent, stored in the record's box and ranges.
#include <cfloat>
#include <cmath>
#include <utility>

#include "core/shp.h"
#include "core/shp_layout.h"

namespace decore {

namespace {

// A range is two doubles, minimum first.
struct Range {
  // The limits start inverted, so the first value folded in replaces both: folding 5 gives 5 to 5.
  // A range over no values stays inverted.
  double min = DBL_MAX;
  double max = -DBL_MAX;

  void fold(double value) {
    min = *minPtr(&min, &value);
    max = *maxPtr(&max, &value);
  }
};

// The stride is the number of bytes from one value to the next: 16 picks x (or y, from 8 bytes
// further on) out of interleaved points, 8 walks a packed run of Z or M values.
Range foldValues(const BYTE* values, std::uint32_t count, std::uint32_t stride) {
  Range range;
  for (std::uint32_t i = 0; i < count; ++i) range.fold(getDouble(values + i * stride));
  return range;
}

}  // namespace

// Returns the stored box and ranges, after having updateExtent fill them if one holds NaN. A null
// shape or one without points gives a default box. A point stores no box, so its coordinates serve
// as both ends and no update is tried.
bbox_t shp_t::getExtent() const {
  for (int pass = 0;; ++pass) {
    bbox_t box;
    const BYTE* record = data();
    shp_layout_t layout = shapeLayout(record);
    if (getWord(record) == 0 || layout.general == 0 || layout.pointCount == 0) return box;
    box.state = bbox_t::kNormal;
    bool stale = false;
    // Reads two adjacent doubles. The box holds xmin, ymin, xmax, ymax in that order, so its two
    // calls pass an x and a y, not a minimum and a maximum.
    auto take = [&](std::uint32_t offset, double& min, double& max) {
      min = getDouble(record + offset);
      max = getDouble(record + offset + 8);
      stale = stale || std::isnan(min) || std::isnan(max);
    };
    if (layout.general == kShapePoint) {
      box.xmin = box.xmax = getDouble(record + 4);
      box.ymin = box.ymax = getDouble(record + 12);
      if (layout.z) box.zmin = box.zmax = getDouble(record + layout.zs);
      if (layout.m) box.mmin = box.mmax = getDouble(record + layout.ms);
    } else {
      take(4, box.xmin, box.ymin);
      take(20, box.xmax, box.ymax);
      if (layout.z) take(layout.zs - 16, box.zmin, box.zmax);
      if (layout.m) take(layout.ms - 16, box.mmin, box.mmax);
    }
    if (layout.z) box.state |= bbox_t::kHasZ;
    if (layout.m) box.state |= bbox_t::kHasM;
    // Not computed yet: compute, store and read again. updateExtent leaves
    // no NaN there, so one repetition suffices.
    if (!stale || pass > 0) return box;
    const_cast<shp_t*>(this)->updateExtent();
  }
}

void shp_t::updateExtent() {
  shp_layout_t layout = shapeLayout(std::as_const(*this).data());
  if (layout.general == 0 || layout.general == kShapePoint || layout.pointCount == 0) return;
  BYTE* record = data();
  const BYTE* points = record + layout.points;
  Range xs = foldValues(points, layout.pointCount, 16);
  Range ys = foldValues(points + 8, layout.pointCount, 16);
  // A curve can bulge past its end points, so its own extent is folded in as well. A segment names
  // its start point by index: index 3 puts its two ends 48 and 64 bytes into the points.
  if (layout.curveWord) {
    std::uint32_t count = getWord(record + layout.curveWord);
    std::uint32_t at = layout.curveWord + 4;
    for (std::uint32_t i = 0; i < count; ++i) {
      const BYTE* segment = record + at;
      const auto* ends = reinterpret_cast<const packed_double_t*>(points + 16 * std::size_t{getWord(segment)});
      std::uint32_t type = getWord(segment + 4);
      const BYTE* parameters = segment + kSegmentHeaderSize;
      bbox_t curve;
      bool found;
      if (type == kSegmentCircularArc) {
        found = arcExtent(ends, parameters, curve);
      } else if (type == kSegmentBezier) {
        found = bezierExtent(ends, parameters, curve);
      } else if (type == kSegmentEllipticArc) {
        found = ellipticArcExtent(ends, parameters, curve);
      } else {
        // This throws before the first putDouble, so the stored box keeps its old content.
        throwUnknownSegment(i, count, type);
      }
      if (found) {
        xs.fold(curve.xmin);
        xs.fold(curve.xmax);
        ys.fold(curve.ymin);
        ys.fold(curve.ymax);
      }
      at += kSegmentHeaderSize + segmentParameterSize(type);
    }
  }
  putDouble(record + 4, xs.min);
  putDouble(record + 12, ys.min);
  putDouble(record + 20, xs.max);
  putDouble(record + 28, ys.max);
  auto storeRange = [&](std::uint32_t values) {
    Range range = foldValues(record + values, layout.pointCount, 8);
    putDouble(record + values - 16, range.min);
    putDouble(record + values - 8, range.max);
  };
  if (layout.z) storeRange(layout.zs);
  if (layout.m) storeRange(layout.ms);
}

// Stores the given values without comparing them with the points. A NaN among those stored makes
// the next getExtent compute the extent anew.
void shp_t::setExtent(const bbox_t& box) {
  shp_layout_t layout = shapeLayout(std::as_const(*this).data());
  if (layout.general == 0 || layout.general == kShapePoint || layout.pointCount == 0) return;
  BYTE* record = data();
  putDouble(record + 4, box.xmin);
  putDouble(record + 12, box.ymin);
  putDouble(record + 20, box.xmax);
  putDouble(record + 28, box.ymax);
  if (layout.z) {
    putDouble(record + layout.zs - 16, box.zmin);
    putDouble(record + layout.zs - 8, box.zmax);
  }
  if (layout.m) {
    putDouble(record + layout.ms - 16, box.mmin);
    putDouble(record + layout.ms - 8, box.mmax);
  }
}

}  // namespace decore
