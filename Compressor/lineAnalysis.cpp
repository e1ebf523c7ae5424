// The analyses of the line compressors (layout in line.cpp). A first pass
// only counts, so that every array is sized once per block; the second
// snaps every coded point once and keeps its difference and classes for
// the record writer, and gathers the parts, Z, M, IDs, curve entries and
// part types.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Compressor/line.h"
#include "Compressor/lineErrors.h"

namespace zefdb_utils {

namespace {

// The bit positions double as the mask order: present[k] in buildMask stands for bit k, so moving
// a kind means moving both. A kind byte of 10 is a record with Z and IDs (2 + 8).
constexpr std::uint8_t kKindNull = 1;
constexpr std::uint8_t kKindZ = 2;
constexpr std::uint8_t kKindM = 4;
constexpr std::uint8_t kKindIds = 8;
constexpr std::uint8_t kKindCurves = 16;
constexpr std::uint8_t kKindMultipatch = 32;

bool isNull(const decore::shp_t& shape) { return shape.shapeType() == 0; }

// A shape with points but no parts is one part of all its points; a
// record's part list must begin at its first point, or the part sizes would
// not add up to the points written.
std::uint32_t partsOf(const decore::shp_t& shape, std::uint32_t row) {
  const std::uint32_t parts = shape.partCount();
  // An empty shape without parts also gets 1, which V2 keeps as one part of size 0. The 9.x passes
  // ask only for shapes that have points.
  if (parts == 0) return 1;
  if (shape.part(0) != 0) throwFirstPartNotAtZero(row, shape.part(0));
  return parts;
}

// floor(mean + 0.5) as the V2 base, wrapping as the grid integers do.
std::int32_t roundedMean(double sum, std::uint32_t k) {
  // Halves go up, also below zero: 7 over 2 gives 4, and -5 over 2 gives -2. Callers make sure
  // that k is not 0.
  const double m = std::floor(sum / k + 0.5);
  // Written as a negation so that a NaN mean fails it too. The conversion to 64 bits below is
  // undefined for values outside this range.
  if (!(m >= -0x1p63 && m < 0x1p63)) return 0;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::int64_t>(m)));
}

template <typename Int>
constexpr std::uint32_t nullClassOf() {
  // The last class of the alphabet, so it also fits as an index into a histogram of 128 or 256
  // entries.
  return sizeof(Int) == 4 ? 127 : 255;
}

}  // namespace

// The passes add to these counters and gatherParts uses two of them as write positions, so each
// analysis must start here or it would carry on from the block before.
void VekGenLineCompressor::resetCounters() {
  nullCount = totalParts = totalPoints = maxParts = maxPoints = 0;
  zCount = zNullCount = mCount = idCount = partTypeCount = curveRecordCount = curveCount = 0;
  extraBytes = estimatedBits = entryCount = maskWidth = 0;
  partCountsWritten_ = partSizesWritten_ = 0;
  allNull = false;
}

// ---------------------------------------------------------------------------
// First passes
// ---------------------------------------------------------------------------

void VekGenLineCompressor::firstPassV2(const decore::shp_t* records, std::uint32_t count, FirstPass& first) {
  const double s = 1 / gridSize;
  for (std::uint32_t r = 0; r < count; ++r) {
    const decore::shp_t& shape = records[r];
    // Runs before anything else of the shape is read. The second pass reads the same records
    // without checking them again.
    shape.checkRecord();
    if (isNull(shape)) {
      if (separated) throwSeparatedRefusal(SeparatedRefusal::nullV2);
      ++nullCount;
      continue;
    }
    const std::uint32_t p = partsOf(shape, r);
    const std::uint32_t n = shape.pointCount();
    maxParts = std::max(maxParts, p);
    totalParts += p;
    maxPoints = std::max(maxPoints, n);
    totalPoints += n;
    if (n == 0) continue;
    const decore::packed_double_t* xy = shape.points();
    // V2 averages first points that are already shifted and scaled to grid units, and rounds the
    // mean last. The 9.x pass sums raw coordinates and snaps their mean, which can round to
    // another base, so the two must not be merged.
    first.sumX += (xy[0] - shiftX) * s;
    first.sumY += (xy[1] - shiftY) * s;
    ++first.k;
    if (first.firstShape == nullptr) first.firstShape = &shape;
  }
}

void VekGenLineCompressor::firstPass9x(const decore::shp_t* records, std::uint32_t count, FirstPass& first) {
  std::uint8_t* kinds = recordKinds_.reserve(count + 4);
  for (std::uint32_t r = 0; r < count; ++r) {
    const decore::shp_t& shape = records[r];
    shape.checkRecord();
    if (isNull(shape)) {
      if (separated) throwSeparatedRefusal(SeparatedRefusal::null9x);
      ++nullCount;
      kinds[r] = kKindNull;
      continue;
    }
    const std::uint32_t n = shape.pointCount();
    maxPoints = std::max(maxPoints, n);
    // A record without points keeps kind 0 whatever its type could carry, and adds no parts; the
    // second pass gives it a part count of 0 in the same way.
    kinds[r] = 0;
    if (n == 0) continue;
    const std::uint32_t p = partsOf(shape, r);
    totalPoints += n;
    maxParts = std::max(maxParts, p);
    totalParts += p;
    const decore::packed_double_t* xy = shape.points();
    // Finds the record's first point with two real coordinates and stops there, so a record adds
    // at most one point to the mean. With (NaN 1), (4 6), (9 9) only (4 6) is added, and
    // firstPoint becomes 1 if no earlier record had such a point.
    for (std::uint32_t i = 0; i < n; ++i) {
      const double x = xy[2 * i], y = xy[2 * i + 1];
      if (std::isnan(x) || std::isnan(y)) continue;
      first.sumX += x;
      first.sumY += y;
      ++first.k;
      if (first.firstShape == nullptr) {
        first.firstShape = &shape;
        first.firstPoint = i;
      }
      break;
    }
    std::uint8_t kind = 0;
    if (shape.hasZ()) {
      if (separated) throwSeparatedRefusal(SeparatedRefusal::z);
      zCount += n;
      kind |= kKindZ;
    }
    if (shape.hasM()) {
      if (separated) throwSeparatedRefusal(SeparatedRefusal::m);
      mCount += n;
      kind |= kKindM;
    }
    if (shape.hasIDs()) {
      if (separated) throwSeparatedRefusal(SeparatedRefusal::pointIds);
      idCount += n;
      kind |= kKindIds;
    }
    if (const std::uint32_t c = shape.curveCount(); c > 0) {
      if (separated) throwSeparatedRefusal(SeparatedRefusal::curves);
      ++curveRecordCount;
      curveCount += c;
      kind |= kKindCurves;
    }
    if (shape.partTypes() != nullptr) {
      if (separated) throwSeparatedRefusal(SeparatedRefusal::multipatch);
      // Its part types would be missing.
      if (shape.partCount() == 0) throwMultipatchWithoutParts(r, n);
      // The 4 bytes hold the tail's size, which the record writes as a 32-bit number.
      extraBytes += shape.multipatchTailSize() + 4;
      partTypeCount += p;
      kind |= kKindMultipatch;
    }
    kinds[r] = kind;
  }
}

void VekGenLineCompressor::reserveArrays(std::uint32_t count, std::uint32_t partArraysEntries) {
  // Every point may be an entry, and one more spare keeps the writer's
  // reads in bounds.
  pointClasses_.reserve(4 * (totalPoints + 1));
  // Two grid integers per entry, of 8 or 4 bytes each.
  pointDiffs_.reserve((wide ? 16 : 8) * (totalPoints + 1));
  recordEntries_.reserve(4 * (count + 1));
  auto* parts = reinterpret_cast<std::uint32_t*>(partArrays_.reserve(4 * (partArraysEntries + 1)));
  partCounts_ = parts;
  // With several parts the counts take the first count entries and the sizes follow: 3 records
  // with 5 parts have their sizes from entry 3 on. In a single-part block gatherParts writes sizes
  // only, so both pointers may share the start.
  partSizes_ = maxParts > 1 ? parts + count : parts;
  if (withBox) boxes_.reserve((wide ? 32 : 16) * (count + 1));
}

// ---------------------------------------------------------------------------
// Snapping
// ---------------------------------------------------------------------------

// Through the 64-bit snapping, which never wraps: a 32-bit kind refuses a
// value outside its range rather than keep the wrapped cell, and either
// kind refuses the most negative value, which stands for no grid value
// (NaN, infinity, out of range).
template <typename Int>
VekGenLineCompressor::GridPoint<Int> VekGenLineCompressor::snapped(double x, double y, std::uint32_t row,
                                                                  std::uint32_t point) const {
  const double s = 1 / gridSize;
  const std::int64_t gx = snapToGrid64(x, s);
  const std::int64_t gy = snapYToGrid64(y, s);
  // INT64_MIN is the mark for no grid value. It lies far below the 32-bit range, so the 32-bit
  // kinds can use their whole range, while the 64-bit range has to begin one higher. With grid
  // 0.001 and no shift, x = 3000000 would be cell 3000000000, which is above 2147483647 and
  // refused in a 32-bit kind.
  constexpr std::int64_t lowest = sizeof(Int) == 4 ? INT32_MIN : INT64_MIN + 1;
  constexpr std::int64_t highest = std::numeric_limits<Int>::max();
  const std::uint32_t bits = 8 * sizeof(Int);
  if (gx < lowest || gx > highest) throwOffGrid("x", x, point, row, gridSize, bits);
  if (gy < lowest || gy > highest) throwOffGrid("y", y, point, row, gridSize, bits);
  return {static_cast<Int>(gx), static_cast<Int>(gy)};
}

// ---------------------------------------------------------------------------
// V2
// ---------------------------------------------------------------------------

void VekGenLineCompressor::analyseV2(const decore::shp_t* records, std::uint32_t count,
                                     GridPoint<std::int32_t>& base) {
  resetCounters();
  FirstPass first;
  firstPassV2(records, count, first);
  // Also true for a block of no records (0 == 0), so the code below can count on at least one
  // non-null record.
  if (nullCount == count) {
    allNull = true;
    return;
  }
  // Every non-null record has at least one part in V2, empty ones included, so totalParts covers
  // all sizes; count more entries are needed only when part counts are kept as well.
  reserveArrays(count, maxParts > 1 ? totalParts + count : totalParts);

  const double s = 1 / gridSize;
  base = {};
  // When every record restarts at the base, the mean of the first points keeps their differences
  // short. Otherwise only the block's first point is coded from the base, so that point itself is
  // taken and its difference is 0 0.
  if (firstPointBasedOnFlag) {
    if (first.k > 0) base = {roundedMean(first.sumX, first.k), roundedMean(first.sumY, first.k)};
  } else if (first.firstShape != nullptr) {
    const decore::packed_double_t* xy = first.firstShape->points();
    base = {snapToGrid(xy[0], s), snapYToGrid(xy[1], s)};
  }

  std::uint32_t histogram[128] = {};
  auto* classes = reinterpret_cast<std::uint32_t*>(pointClasses_.data);
  auto* diffs = reinterpret_cast<GridPoint<std::int32_t>*>(pointDiffs_.data);
  auto* entries = reinterpret_cast<std::uint32_t*>(recordEntries_.data);
  auto* boxes = reinterpret_cast<GridPoint<std::int32_t>*>(boxes_.data);
  GridPoint<std::int32_t> prev = base;
  std::uint32_t e = 0;
  for (std::uint32_t r = 0; r < count; ++r) {
    const decore::shp_t& shape = records[r];
    // A null record does not move prev, so without firstPointBasedOnFlag the next record's first
    // difference reaches back over it to the last coded point.
    if (isNull(shape)) continue;
    const std::uint32_t n = shape.pointCount();
    gatherParts(shape, n, partsOf(shape, r));
    if (firstPointBasedOnFlag) prev = base;
    const decore::packed_double_t* xy = shape.points();
    const std::uint32_t start = e;
    // Both corners stay 0 for a record without points, which is the box the table has to show for
    // it.
    GridPoint<std::int32_t> low{}, high{};
    for (std::uint32_t i = 0; i < n; ++i) {
      const double x = xy[2 * i], y = xy[2 * i + 1];
      if (std::isnan(x) || std::isnan(y)) throwNaNInV2(i, r);
      const GridPoint<std::int32_t> g = snapped<std::int32_t>(x, y, r, i);
      // The distance between two 32-bit values can need 33 bits, so it wraps: from 2147483647 to
      // -2147483648 it is 1, and a wrapping addition restores the point.
      const std::int32_t dx = wrappingSub(g.x, prev.x), dy = wrappingSub(g.y, prev.y);
      prev = g;
      const std::uint32_t cx = lengthClass(dx), cy = lengthClass(dy);
      // Both classes share one word, x in the high half: classes 4 and 8 are kept as 262152.
      classes[e] = cx << 16 | cy;
      diffs[e] = {dx, dy};
      ++e;
      ++histogram[cx];
      ++histogram[cy];
      if (withBox) {
        if (i == 0) low = high = g;
        low = {std::min(low.x, g.x), std::min(low.y, g.y)};
        high = {std::max(high.x, g.x), std::max(high.y, g.y)};
      }
    }
    entries[r] = e - start;
    if (withBox) boxes[2 * r] = low, boxes[2 * r + 1] = high;
  }
  entryCount = e;

  // Holds only the points' codes and further bits, plus one null bit per record when the block has
  // nulls. capacity adds what the part coders write, so their analyses below must have run before
  // it is called.
  estimatedBits = pointTree.build(histogram, 128) + furtherBits<128>(histogram);
  if (nullCount > 0) estimatedBits += count;
  if (maxParts > 1)
    partCountCoder.analyse(reinterpret_cast<const std::int32_t*>(partCounts_), partCountsWritten_);
  partSizeCoder.analyse(reinterpret_cast<const std::int32_t*>(partSizes_), partSizesWritten_);
}

// The part count and the part sizes of a non-null record, as its record
// writes them.
void VekGenLineCompressor::gatherParts(const decore::shp_t& shape, std::uint32_t n, std::uint32_t p) {
  if (maxParts <= 1) {
    // A single-part block has no part counts, and an empty record still leaves its size 0 here.
    partSizes_[partSizesWritten_++] = n;
    return;
  }
  partCounts_[partCountsWritten_++] = p;
  // Happens only for an empty 9.x record, which has a part count of 0 and no sizes after it.
  if (p == 0) return;
  if (shape.partCount() == 0) {
    partSizes_[partSizesWritten_++] = n;
    return;
  }
  const std::uint32_t* starts = shape.parts();
  // Each size is the next start, or n for the last part, minus its own start: starts 0, 4, 7 with
  // 10 points give 4, 3, 3. The sum is n because partsOf insists on a first start of 0.
  for (std::uint32_t i = 0; i < p; ++i) partSizes_[partSizesWritten_++] = (i + 1 < p ? starts[i + 1] : n) - starts[i];
}

// ---------------------------------------------------------------------------
// 9.x
// ---------------------------------------------------------------------------

template <typename Int>
void VekGenLineCompressor::analyse9x(const decore::shp_t* records, std::uint32_t count, GridPoint<Int>& base) {
  constexpr std::uint32_t kSymbols = sizeof(Int) == 4 ? 128 : 256;
  constexpr std::uint32_t kNull = nullClassOf<Int>();
  resetCounters();
  FirstPass first;
  firstPass9x(records, count, first);
  if (nullCount == count) {
    allNull = true;
    return;
  }
  // An empty 9.x record adds nothing to totalParts but writes a size 0 in a single-part block, so
  // there the room goes by records, not by parts.
  reserveArrays(count, maxParts > 1 ? totalParts + count : count);
  // The negated test refuses a NaN grid size as well as zero and negative ones. A block without Z
  // gets past it, as the scale below is then not used for snapping.
  if (zCount > 0 && !(gridSizeZ > 0)) throwNoGridSizeZ();
  zScale_ = 1 / gridSizeZ;

  // 8 bytes per value and 1 per flag, with the flags behind the last value so that the integers
  // stay aligned. For 3 values the flags start at byte 24.
  auto* zInts = reinterpret_cast<std::int64_t*>(zValues_.reserve(9 * (zCount + 1)));
  std::uint8_t* zFlags = reinterpret_cast<std::uint8_t*>(zInts + zCount);
  auto* ms = reinterpret_cast<double*>(mValues_.reserve(8 * (mCount + 1)));
  auto* ids = reinterpret_cast<std::uint32_t*>(idValues_.reserve(4 * (idCount + 1)));
  auto* types = reinterpret_cast<std::uint32_t*>(partTypeValues_.reserve(4 * (partTypeCount + 1)));
  auto* curves = reinterpret_cast<CurveEntry*>(curveEntries_.reserve(sizeof(CurveEntry) * (curveCount + 1)));

  const double s = 1 / gridSize;
  base = {};
  if (firstPointBasedOnFlag) {
    if (first.k > 0) {
      // The mean is a product with the reciprocal, which can differ from a plain division in the
      // last bit. Changing the form could move the base by a cell and with it the written stream.
      const double mx = first.sumX * (1 / double(first.k)), my = first.sumY * (1 / double(first.k));
      if constexpr (sizeof(Int) == 4)
        base = {snapToGrid(mx, s), snapYToGrid(my, s)};
      else
        base = {snapToGrid64(mx, s), snapYToGrid64(my, s)};
    }
  } else if (first.firstShape != nullptr) {
    const decore::packed_double_t* xy = first.firstShape->points() + 2 * first.firstPoint;
    if constexpr (sizeof(Int) == 4)
      base = {snapToGrid(xy[0], s), snapYToGrid(xy[1], s)};
    else
      base = {snapToGrid64(xy[0], s), snapYToGrid64(xy[1], s)};
  }

  std::uint32_t histogram[kSymbols] = {};
  auto* classes = reinterpret_cast<std::uint32_t*>(pointClasses_.data);
  auto* diffs = reinterpret_cast<GridPoint<Int>*>(pointDiffs_.data);
  auto* entries = reinterpret_cast<std::uint32_t*>(recordEntries_.data);
  auto* boxes = reinterpret_cast<GridPoint<Int>*>(boxes_.data);
  std::uint32_t z = 0, m = 0, id = 0, type = 0, curve = 0, e = 0;
  GridPoint<Int> prev = base;
  for (std::uint32_t r = 0; r < count; ++r) {
    const decore::shp_t& shape = records[r];
    // Set before the early exits below, so that null and empty records have a count of 0 entries.
    entries[r] = 0;
    if (isNull(shape)) continue;
    const std::uint32_t n = shape.pointCount();
    const std::uint32_t p = n > 0 ? partsOf(shape, r) : 0;
    gatherParts(shape, n, p);
    if (withBox) boxes[2 * r] = boxes[2 * r + 1] = GridPoint<Int>{};
    if (n == 0) continue;

    // Z, M and IDs are gathered for all n points, including the NaN points and the curve points
    // that are not coded as differences. Their positions run on through the whole block.
    if (shape.hasZ()) {
      const decore::packed_double_t* values = shape.zs();
      for (std::uint32_t i = 0; i < n; ++i, ++z) {
        const double v = values[i];
        // A missing Z is stored as 0 with its flag set; the flag alone tells it from a real 0.
        zFlags[z] = std::isnan(v);
        zInts[z] = 0;
        if (zFlags[z]) {
          ++zNullCount;
          continue;
        }
        zInts[z] = snapZToGrid64(v, zScale_);
        if (zInts[z] == INT64_MIN) throwOffGrid("Z", v, i, r, gridSizeZ, 64);
      }
    }
    if (shape.hasM()) {
      std::memcpy(ms + m, shape.ms(), 8 * std::size_t(n));
      m += n;
    }
    if (shape.hasIDs()) {
      std::memcpy(ids + id, shape.ids(), 4 * std::size_t(n));
      id += n;
    }
    const std::uint32_t c = separated ? 0 : shape.curveCount();
    CurveEntry* recordCurves = curves + curve;
    for (std::uint32_t j = 0; j < c; ++j) {
      const BYTE* segment = shape.curves(j);
      std::uint32_t startPoint, segmentType;
      std::memcpy(&startPoint, segment, 4);
      std::memcpy(&segmentType, segment + 4, 4);
      const std::uint32_t parameterBytes = decore::segmentParameterSize(segmentType);
      if (parameterBytes == 0) throwUnknownSegmentType(j, r, segmentType);
      recordCurves[j] = {startPoint, j, parameterBytes, segmentType};
      // 32 bytes are a start and an end point of two doubles each. It is an upper bound, since the
      // start is left out where it equals the end of the previous segment.
      extraBytes += parameterBytes + 32;
    }
    // The point loop below walks the curves once with rising i, so they must be in order of start
    // point. Being stable, the sort leaves equal starts in stored order for the fault that names
    // them.
    std::stable_sort(recordCurves, recordCurves + c,
                     [](const CurveEntry& a, const CurveEntry& b) { return a.startPoint < b.startPoint; });
    // With two segments at one start, the second would stay at the head of the queue, never match
    // a later i, and hold up all curves behind it.
    for (std::uint32_t j = 1; j < c; ++j)
      if (recordCurves[j].startPoint == recordCurves[j - 1].startPoint)
        throwSharedSegmentStart(recordCurves[j - 1].index, recordCurves[j].index, r, recordCurves[j].startPoint);
    curve += c;
    if (!separated && shape.partTypes() != nullptr) {
      std::memcpy(types + type, shape.partTypes(), 4 * std::size_t(p));
      type += p;
    }

    if (firstPointBasedOnFlag) prev = base;
    const decore::packed_double_t* xy = shape.points();
    const CurveEntry* queue = recordCurves;
    const CurveEntry* queueEnd = recordCurves + c;
    std::int64_t skip = -1;
    const std::uint32_t start = e;
    bool boxed = false;
    GridPoint<Int> low{}, high{};
    for (std::uint32_t i = 0; i < n; ++i) {
      // Leaves out the start and end point of each curve. This test must come before the skip
      // test, because the end of one curve may start the next: with curves at 2 and 3 in 6 points,
      // 2, 3 and 4 are left out, and 5 is coded as the difference from 1.
      if (queue != queueEnd && queue->startPoint == i) {
        ++queue;
        skip = std::int64_t(i) + 1;
        continue;
      }
      if (std::int64_t(i) <= skip) continue;
      const double x = xy[2 * i], y = xy[2 * i + 1];
      if (std::isnan(x) || std::isnan(y)) {
        ++histogram[kNull];
        // One NaN coordinate makes the whole point NaN, so (NaN 5) loses its 5 as well. The zero
        // difference only fills the slot, keeping classes and diffs in step.
        classes[e] = kNull << 16 | kNull;
        diffs[e] = {};
        ++e;
        continue;
      }
      const GridPoint<Int> g = snapped<Int>(x, y, r, i);
      const Int dx = wrappingSub(g.x, prev.x), dy = wrappingSub(g.y, prev.y);
      prev = g;
      const std::uint32_t cx = lengthClass(dx), cy = lengthClass(dy);
      classes[e] = cx << 16 | cy;
      diffs[e] = {dx, dy};
      ++e;
      ++histogram[cx];
      ++histogram[cy];
      if (withBox) {
        // A flag rather than a test for i == 0, as the first point may be NaN and never reach this
        // line.
        if (!boxed) low = high = g, boxed = true;
        low = {std::min(low.x, g.x), std::min(low.y, g.y)};
        high = {std::max(high.x, g.x), std::max(high.y, g.y)};
      }
    }
    entries[r] = e - start;
    if (withBox) boxes[2 * r] = low, boxes[2 * r + 1] = high;
  }
  entryCount = e;

  // The null class counts its further-bit width (30 or 62) once per NaN
  // point, which covers its second code.
  std::uint32_t further = 0;
  // Class c carries c / 4 - 1 further bits: five differences of class 12 add 10. Classes 4 to 7
  // carry none, and below 4 the unsigned result would wrap, hence the start at 8.
  for (std::uint32_t c = 8; c < kSymbols; ++c) further += (c / 4 - 1) * histogram[c];
  estimatedBits = pointTree.build(histogram, kSymbols) + further;
  if (maxParts > 1) {
    partCountCoder.analyse(reinterpret_cast<const std::int32_t*>(partCounts_), partCountsWritten_);
    estimatedBits += partCountCoder.getCost(Layout::v9x);
  }
  partSizeCoder.analyse(reinterpret_cast<const std::int32_t*>(partSizes_), partSizesWritten_);
  estimatedBits += partSizeCoder.getCost(Layout::v9x);

  if (zCount > 0) {
    if (zNullCount == 0)
      zCoder.analyseValues(zInts, zCount);
    else
      zCoder.analyseFlagged(zInts, zFlags, zCount);
  }
  if (mCount > 0) {
    mCoder.precision = precision;
    mCoder.analyse(ms, mCount);
  }
  if (idCount > 0) idCoder.analyse(reinterpret_cast<const std::int32_t*>(ids), idCount);
  if (partTypeCount > 0) partTypeCoder.analyse(reinterpret_cast<const std::int32_t*>(types), partTypeCount);
  // Has to follow the last use of the kind bytes, which it overwrites with the packed mask.
  buildMask(count);
}

// The kind bits of the present kinds, in mask order, packed over the kind
// bytes themselves: at most 6 bits are written per byte read.
void VekGenLineCompressor::buildMask(std::uint32_t count) {
  const bool present[6] = {nullCount > 0, zCount > 0, mCount > 0, idCount > 0, curveCount > 0, partTypeCount > 0};
  std::uint32_t bitsOf[6];
  maskWidth = 0;
  for (std::uint32_t k = 0; k < 6; ++k)
    if (present[k]) bitsOf[maskWidth++] = k;
  // maskBits_ then keeps the value of an earlier block; capacity reads it only when maskWidth is
  // above 0.
  if (maskWidth == 0) return;
  std::uint8_t* kinds = recordKinds_.data;
  std::uint32_t word = 0, filled = 0, at = 0;
  for (std::uint32_t r = 0; r < count; ++r) {
    const std::uint32_t kind = kinds[r];
    std::uint32_t v = 0;
    // Closes the gaps left by absent kinds. With nulls and curves only, bitsOf is 0, 4 and the
    // kind bytes 1, 0, 16 become 1, 0, 2, packed from the low bit into the byte 33.
    for (std::uint32_t b = 0; b < maskWidth; ++b) v |= (kind >> bitsOf[b] & 1) << b;
    word |= v << filled;
    filled += maskWidth;
    while (filled >= 8) {
      kinds[at++] = static_cast<std::uint8_t>(word);
      word >>= 8;
      filled -= 8;
    }
  }
  if (filled > 0) kinds[at] = static_cast<std::uint8_t>(word);
  maskBits_ = maskCoder.analyse(kinds, maskWidth * count);
}

// The template's body is in this source but is called from line.cpp, so both forms must be
// instantiated here for the program to link.
template void VekGenLineCompressor::analyse9x(const decore::shp_t*, std::uint32_t, GridPoint<std::int32_t>&);
template void VekGenLineCompressor::analyse9x(const decore::shp_t*, std::uint32_t, GridPoint<std::int64_t>&);

}  // namespace zefdb_utils
