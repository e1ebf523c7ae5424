/*
 * Turns the type word and counts at the head of a shape record into the offsets of its sections,
 * so that other code can index the record directly. shapeLayout comes first; curveRecordOffset and
 * idsOffset take its result and walk the curve records, whose lengths vary by type. These three
 * rely on the record being as long as its counts say, while walkMultipatchTail checks each step
 * against the bytes available.
 */
#include "core/shp_layout.h"

#include "core/curve_extent.h"
#include "core/shp.h"

namespace decore {

shp_layout_t shapeLayout(const BYTE* record) {
  shp_layout_t layout;
  if (!record) return layout;  // the writable data of an empty shape
  std::uint32_t type = getWord(record);
  std::uint32_t general;
  shp_t::decodeShapeType(type, &general, &layout.z, &layout.m, &layout.curves, &layout.ids);
  // The decoder has already set flags in layout, so a fresh one is returned to report no sections
  // at all.
  if (general < kShapePolyline || general > kShapeMultipatch) return shp_layout_t();
  layout.general = general;
  if (general == kShapePoint) {
    layout.pointCount = 1;
    layout.points = 4;
    std::uint32_t at = 20;
    if (layout.z) layout.zs = at, at += 8;
    if (layout.m) layout.ms = at, at += 8;
    layout.afterMs = at;
    return layout;
  }
  layout.generalMultipatch = general == kShapeMultipatch && !shp_t::isBasicType(type);
  if (general == kShapeMultipoint) {
    layout.pointCount = getWord(record + 36);
    layout.points = 40;
  } else {
    layout.partCount = getWord(record + 36);
    layout.pointCount = getWord(record + 40);
    layout.parts = 44;
    layout.points = 44 + 4 * layout.partCount;
    if (general == kShapeMultipatch) {
      layout.partTypes = layout.points;
      layout.points += 4 * layout.partCount;
    }
  }
  std::uint32_t values = 8 * layout.pointCount;
  std::uint32_t at = layout.points + 2 * values;
  // Each range takes the 16 bytes before its values. A polyline with Z, one part and two points
  // has its points at 48 and their end at 80, so the range is at 80, zs is 96 and the next section
  // starts at 112.
  if (layout.z) layout.zs = at + 16, at += 16 + values;
  if (layout.generalMultipatch) at += 4;  // M count
  if (layout.m) layout.ms = at + 16, at += 16 + values;
  if (layout.curves) layout.curveWord = at;
  layout.afterMs = at;
  return layout;
}

// An index equal to the curve count gives the end of the last record, which is how idsOffset uses
// it.
std::uint32_t curveRecordOffset(const BYTE* record, const shp_layout_t& layout, std::uint32_t index) {
  std::uint32_t at = layout.curveWord + 4;
  for (std::uint32_t i = 0; i < index; ++i) at += kSegmentHeaderSize + segmentParameterSize(getWord(record + at + 4));
  return at;
}

std::uint32_t idsOffset(const BYTE* record, const shp_layout_t& layout) {
  if (layout.general == kShapePoint) return layout.afterMs;
  std::uint32_t at = layout.afterMs;
  if (layout.curves) at = curveRecordOffset(record, layout, getWord(record + layout.curveWord));
  if (layout.generalMultipatch) at += 4;  // ID count
  return at;
}

// Stops at the first item that does not fit; size then tells how far it got. Three zero words make
// a complete tail of 12 bytes.
shp_tail_t walkMultipatchTail(const BYTE* tail, std::uint64_t available, std::uint32_t partCount) {
  shp_tail_t counts;
  record_cursor_t cursor(tail, available);
  auto walk = [&] {
    std::uint32_t t3, t4, b;
    if (!cursor.word(counts.t1) || !cursor.skip(counts.t1, 12) || !cursor.word(counts.t2)) return false;
    if (counts.t2 && !(cursor.word(t3) && cursor.skip(partCount, 4) && cursor.skip(counts.t2, 4 * std::uint64_t{t3}))) {
      return false;
    }
    if (!cursor.word(t4)) return false;
    counts.t4 = static_cast<std::int32_t>(t4);
    return counts.t4 <= 0 || (cursor.skip(1, 4) && cursor.skip(t4, 4) && cursor.word(b) && cursor.skip(b, 1));
  };
  counts.complete = walk();
  counts.size = cursor.offset();
  return counts;
}

}  // namespace decore
