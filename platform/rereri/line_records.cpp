/*
 * Turns the bits of each record into one finished shape. decode reads the part fields, the curve
 * count, the multipatch tail and the curve segments, sizes the shape once these are known, and
 * lets readPoints add up the differences straight into its point bytes. prevX_ and prevY_ carry
 * the last coded point from record to record, so records go in stream order unless the header
 * starts each at the base point. checkTotals follows the last record, and readValueSections needs
 * the finished shapes for their point counts.
 */
#include "platform/rereri/line_records.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>

#include "core/curve_extent.h"
#include "core/exception.h"
#include "platform/rereri/numlen_classes.h"

namespace zefdb {
namespace {

using line_kind::kCurves;
using line_kind::kIDs;
using line_kind::kM;
using line_kind::kMultipatch;
using line_kind::kZ;

// Stands for a null Z or M value, and for the Z values of a multipatch whose record has no Z kind.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// A point coded as nulls, as the physical shape column marks it.
constexpr std::int64_t kNullPoint = -1;
// A segment takes at least its type and one raw point.
constexpr std::uint64_t kFewestSegmentBits = 3 + 128;
// The polyline layout sizes each curve record as the largest.
constexpr std::uint32_t kLargestSegment = decore::kSegmentHeaderSize + decore::kEllipticArcSize;

// 1 for 0 and 1, else the number of significant bits.
unsigned bitLength(std::uint32_t v) { return v <= 1 ? 1 : 32 - static_cast<unsigned>(__builtin_clz(v)); }

// What the stream carries after a segment's type.
std::uint32_t streamParameterBytes(std::uint32_t type) {
  // A type that is neither of the two named takes the elliptic arc's size. This is the length in
  // the stream; the length in the shape comes from decore::segmentParameterSize.
  return type == decore::kSegmentCircularArc ? decore::kCircularArcSize
         : type == decore::kSegmentBezier    ? decore::kBezierSize
                                             : decore::kEllipticArcSize;
}

// Copies by memcpy, since a BYTE pointer promises no alignment for 8-byte integers.
void storePoint(BYTE* at, std::int64_t x, std::int64_t y) {
  std::memcpy(at, &x, 8);
  std::memcpy(at + 8, &y, 8);
}

}  // namespace

LineRecordDecoder::LineRecordDecoder(const LineFormat& format, LineHeader& header, std::uint32_t generalType)
    : format_(format), header_(header), generalType_(generalType) {
  // One range test, so it relies on the accepted general types lying between polyline and
  // multipoint.
  if (generalType < decore::kShapePolyline || generalType > decore::kShapeMultipoint)
    throw std::invalid_argument("line records take a polyline, polygon, point or multipoint type");
  // With several symbols each code takes at least one bit, so a point's x and y take two. A single
  // symbol needs no code bits and only its remaining bits count: class 13 has length 3 and 2
  // remaining bits, so a point takes 4.
  const std::vector<std::uint32_t>& symbols = header_.points->table().symbols;
  if (symbols.size() != 1)
    minPointBits_ = 2;
  else
    minPointBits_ = symbols[0] == numlen_class::kNullSymbol ? 0 : 2 * numlen_class::remainingBitsOf(symbols[0]);
  restart();
}

void LineRecordDecoder::restart() {
  // Only the decoder's own state goes back; the coders in header_ are not touched. The base is
  // held unsigned so that the sums in readPoints wrap instead of overflowing.
  prevX_ = static_cast<std::uint64_t>(header_.baseX);
  prevY_ = static_cast<std::uint64_t>(header_.baseY);
  pointsRead_ = partsRead_ = maxPoints_ = maxParts_ = 0;
}

std::uint32_t LineRecordDecoder::nextPart(BitReader& in, NumlenDecoder& coder, std::size_t record, const char* field) {
  const std::optional<std::int64_t> value = coder.decodeNext(in);
  if (!value) stream_fault::recordCodedNull(in.streamName(), record, field);
  return static_cast<std::uint32_t>(*value);
}

// The sizes add up within the header's points, so that no record holds
// more than the block.
void LineRecordDecoder::readSizes(BitReader& in, std::size_t record, std::uint64_t parts, bool curves) {
  // The subtraction can't wrap: each record passes this test before readParts adds its parts, so
  // partsRead_ stays within totalParts. Single-part blocks have no part count to test.
  if (!header_.singlePart && parts > header_.totalParts - partsRead_)
    stream_fault::recordBeyondTotal(in.streamName(), record, "parts", parts, header_.totalParts - partsRead_);
  // Comes before the loop, which would otherwise store a size for each claimed part even where a
  // size takes no bits.
  checkSizesFit(in, record, parts, curves);
  sizes_.clear();
  std::uint64_t points = 0;
  for (std::uint64_t i = 0; i < parts; ++i) {
    const std::uint32_t size = nextPart(in, *header_.partSizes, record, "part size");
    // The sum is 64 bits wide and tested after each 32-bit size, so it throws long before it could
    // wrap. With 10 points left, sizes 4, 3 and 5 throw at the third, when the sum is 12.
    points += size;
    if (points > header_.totalPoints - pointsRead_)
      stream_fault::recordBeyondTotal(in.streamName(), record, "points", points, header_.totalPoints - pointsRead_);
    sizes_.push_back(size);
  }
}

std::uint32_t LineRecordDecoder::readParts(BitReader& in, std::size_t record, unsigned kinds) {
  partTypes_.clear();
  tailSize_ = 0;
  std::uint64_t parts = 1;
  bool sizesRead = false;
  // V2 reads the sizes at once, for empty records too, so those keep their parts and count towards
  // the totals.
  if (format_.layout == Layout::v2) {
    if (!header_.singlePart) parts = nextPart(in, *header_.partCounts, record, "part count");
    readSizes(in, record, parts, false);
    sizesRead = true;
  } else if (!header_.singlePart) {
    // In a 9.x block with part counts, a count of 0 is the whole empty record. The return leaves
    // the previous record's values in sizes_, which decode clears.
    parts = nextPart(in, *header_.partCounts, record, "part count");
    if (parts == 0) return 0;
  } else if (!(kinds & kMultipatch)) {
    // Without a part count only the size can tell that a 9.x record is empty, so it is read first.
    // A multipatch has its types and tail size in front of it and goes on below.
    readSizes(in, record, 1, kinds & kCurves);
    if (sizes_[0] == 0) return 0;
    sizesRead = true;
  }
  if (kinds & kMultipatch) {
    // The types are stored before readSizes runs, so the part total has to be tested here as well.
    if (!header_.singlePart && parts > header_.totalParts - partsRead_)
      stream_fault::recordBeyondTotal(in.streamName(), record, "parts", parts, header_.totalParts - partsRead_);
    for (std::uint64_t i = 0; i < parts; ++i)
      partTypes_.push_back(nextPart(in, *header_.partTypes, record, "part type"));
    tailSize_ = in.getBits(32);
    // The tail's bytes follow in the stream as they are.
    if (tailSize_ > in.bitsLeft() / 8)
      stream_fault::truncated(in.streamName(), in.bitPosition(), 8 * std::uint64_t{tailSize_}, in.bitsLeft());
  }
  if (!sizesRead) readSizes(in, record, parts, kinds & kCurves);
  std::uint64_t points = 0;
  for (std::uint32_t size : sizes_) points += size;
  // Empty 9.x records have returned by now, so parts without a point are a fault. V2 goes on, and
  // its empty record still adds to partsRead_ and maxParts_.
  if (points == 0 && format_.layout == Layout::v9x)
    stream_fault::recordPartsWithoutPoints(in.streamName(), record, parts);
  partsRead_ += parts;
  maxParts_ = std::max<std::uint64_t>(maxParts_, parts);
  pointsRead_ += points;
  maxPoints_ = std::max(maxPoints_, points);
  return static_cast<std::uint32_t>(points);
}

// Before the sizes are stored, the parts a record claims must fit what is
// left: a size whose code takes bits in the bits left; sizes of no bits,
// one fixed size each, in the points left, and 9.x has no record of empty
// parts (but for the one size 0 of an empty record in a single-part block).
void LineRecordDecoder::checkSizesFit(const BitReader& in, std::size_t record, std::uint64_t parts, bool curves) const {
  const NumlenDecoder& sizes = *header_.partSizes;
  const std::vector<std::uint32_t>& leaves = sizes.table().symbols;
  const unsigned leastBits =
      leaves.size() != 1 ? 1 : leaves[0] == numlen_class::kNullSymbol ? 0 : numlen_class::remainingBitsOf(leaves[0]);
  if (leastBits != 0) {
    // Dividing the bits left avoids a product that could overflow. With 2 bits per size and 100
    // bits left, 50 parts pass and 51 throw.
    if (parts > in.bitsLeft() / leastBits)
      stream_fault::truncated(in.streamName(), in.bitPosition(), parts * leastBits, in.bitsLeft());
    return;
  }
  // The sizes take no bits here, so the bits left say nothing about the number of parts. Without a
  // fixed value the running sum in readSizes has to do.
  const std::optional<std::int64_t> size = sizes.fixedValue();
  if (!size || parts == 0) return;
  const std::uint64_t each = static_cast<std::uint32_t>(*size);
  // A single-part block's size 0 is how an empty record reads.
  if (each == 0 && format_.layout == Layout::v9x && !header_.singlePart)
    stream_fault::recordPartsWithoutPoints(in.streamName(), record, parts);
  // With 10 points left and a fixed size of 4, two parts pass and three throw before one is
  // stored.
  if (each != 0 && parts > (header_.totalPoints - pointsRead_) / each)
    stream_fault::recordBeyondTotal(in.streamName(), record, "points", parts * each, header_.totalPoints - pointsRead_);
  // Every point is coded but a curve segment's ends, which a record with
  // curves may spare.
  if (!curves) checkPointsFit(in, record, parts * each);
}

void LineRecordDecoder::checkPointsFit(const BitReader& in, std::size_t record, std::uint64_t codedPoints) const {
  // At 2 bits a point, 100 bits left allow 50 points. Where minPointBits_ is 0 the bits set no
  // limit, and the header's point total remains.
  if (minPointBits_ != 0 && codedPoints > in.bitsLeft() / minPointBits_)
    stream_fault::recordPointsPastBits(in.streamName(), record, codedPoints, in.bitsLeft());
}

// With no kinds, readParts stops at the first point difference: part coders and totals move on,
// the points stay unread. prevX_ and prevY_ don't change, so a record decoded after a skipped one
// needs the start from the base point.
void LineRecordDecoder::skipToPoints(BitReader& in, std::size_t record) { readParts(in, record, 0); }

// Segments come sorted by start point; a segment that starts where the
// previous one ends (at its start + 1) brings only its end point.
void LineRecordDecoder::readCurves(BitReader& in, std::size_t record, std::uint32_t points, std::uint32_t count) {
  // The types of all segments come first; then each segment brings its start, its points and its
  // parameters in turn.
  segments_.resize(count);
  for (Segment& segment : segments_) segment.type = in.getBits(3);
  // The largest valid start is points - 2, and its length sets the width: 10 points give 8, so 4
  // bits. As 4 bits can hold up to 15, each start is still tested. For a single point the
  // subtraction wraps and gives 32 bits, and the test then throws for whatever start is read.
  const unsigned startBits = bitLength(points - 2);
  for (std::uint32_t k = 0; k < count; ++k) {
    Segment& segment = segments_[k];
    segment.start = in.getBits(startBits);
    if (std::uint64_t{segment.start} + 1 >= points)
      stream_fault::curveStartOutside(in.streamName(), record, k, segment.start, points);
    const Segment* previous = k > 0 ? &segments_[k - 1] : nullptr;
    if (previous && segment.start < previous->start)
      stream_fault::curveBeforePrevious(in.streamName(), record, k, segment.start, previous->start);
    // After a segment starting at 2, one starting at 3 shares point 3 and reads 16 bytes instead
    // of 32.
    segment.withStart = !(previous && segment.start == previous->start + 1);
    std::uint8_t raw[32];
    if (segment.withStart) {
      in.getBytes(raw, 32);
      std::memcpy(segment.ends, raw, 32);
    } else {
      in.getBytes(raw, 16);
      // Copied so that ends is complete either way and decode can write both points of each
      // segment alike.
      segment.ends[0] = previous->ends[2];
      segment.ends[1] = previous->ends[3];
      std::memcpy(segment.ends + 2, raw, 16);
    }
    in.getBytes(segment.parameters, streamParameterBytes(segment.type));
  }
  // A segment's start and end are not coded: the writer's walk, a queue
  // of the sorted starts.
  coded_.assign(points, 1);
  // Take starts 2 and 3 among 6 points: point 2 matches and sets skip to 3, point 3 matches and
  // moves skip to 4, and point 4 is left out by i <= skip. Points 0, 1 and 5 stay coded. skip is
  // signed so that -1 lies below point 0.
  std::int64_t skip = -1;
  std::size_t next = 0;
  for (std::uint32_t i = 0; i < points; ++i) {
    if (next < count && segments_[next].start == i) {
      ++next;
      skip = std::int64_t{i} + 1;
      coded_[i] = 0;
    } else if (i <= skip) {
      coded_[i] = 0;
    }
  }
}

std::uint32_t LineRecordDecoder::shapeTypeOf(std::size_t record, unsigned kinds, std::uint64_t parts,
                                             std::uint32_t points) const {
  const bool z = kinds & kZ, m = kinds & kM, curves = kinds & kCurves, ids = kinds & kIDs;
  if (kinds & kMultipatch) {
    // Only a general code has a tail, and only it takes curves and IDs.
    if (tailSize_ == 0 && (curves || ids))
      stream_fault::multipatchTail(format_.name, record, 0, "is missing, which curves and point IDs need");
    if (tailSize_ == 0) return decore::shp_t::makeShapeType(32, z, m, false, false);
    // The Z flag is set even when the record has no Z kind; decode then fills in the Z values.
    return decore::kShapeMultipatch | decore::kShapeHasZ | (m ? decore::kShapeHasM : 0) |
           (curves ? decore::kShapeHasCurves : 0) | (ids ? decore::kShapeHasIDs : 0);
  }
  // The caller's general type has to suit what was read: a point is one point in one part, a
  // multipoint has one part.
  if ((generalType_ == decore::kShapePoint && (points != 1 || parts != 1)) ||
      (generalType_ == decore::kShapeMultipoint && parts != 1))
    stream_fault::recordShapeType(format_.name, record, parts, points, generalType_);
  return decore::shp_t::makeShapeType(generalType_, z, m, curves, ids);
}

// The differences of the record's coded points, x then y; a 9.x point
// coded as nulls (both coordinates) keeps the previous point. Widths wrap.
template <bool wide>
void LineRecordDecoder::readPoints(BitReader& in, std::size_t record, std::uint32_t points, BYTE* out, LineBox& box) {
  using U = std::conditional_t<wide, std::uint64_t, std::uint32_t>;
  using S = std::conditional_t<wide, std::int64_t, std::int32_t>;
  // decode empties segments_ for each record, so a non-empty vector means that this record has
  // curves.
  const bool curves = !segments_.empty();
  std::size_t codedCount = points;
  if (curves) codedCount = static_cast<std::size_t>(std::count(coded_.begin(), coded_.end(), 1));
  // decode tested a lower bound, with two points off per segment. Joined segments share a point,
  // so the exact count can be higher and is tested before the buffers grow.
  checkPointsFit(in, record, codedCount);
  differences_.resize(2 * codedCount);
  nulls_.resize(2 * codedCount);
  header_.points->decodeInto(in, differences_, nulls_);
  // From here the previous record has no influence, which is what lets a record be decoded alone.
  if (header_.firstPointBased) {
    prevX_ = static_cast<std::uint64_t>(header_.baseX);
    prevY_ = static_cast<std::uint64_t>(header_.baseY);
  }
  // With 32-bit integers U keeps the low 32 bits, so sums wrap at that width and S brings the sign
  // back: 2147483647 plus 1 gives -2147483648.
  U x = static_cast<U>(prevX_), y = static_cast<U>(prevY_);
  const std::int64_t* d = differences_.data();
  if (!curves && !header_.points->announcesNulls()) {
    // Every point coded and none null, as most records are: no branch but
    // the loop's own, and at least one point.
    std::int64_t xmin = std::numeric_limits<std::int64_t>::max(), ymin = xmin;
    // Opposite extremes, so that the first point sets all four limits.
    std::int64_t xmax = std::numeric_limits<std::int64_t>::min(), ymax = xmax;
    for (std::uint32_t i = 0; i < points; ++i, out += 16, d += 2) {
      x += static_cast<U>(d[0]);
      y += static_cast<U>(d[1]);
      const std::int64_t sx = static_cast<S>(x), sy = static_cast<S>(y);
      storePoint(out, sx, sy);
      xmin = std::min(xmin, sx);
      xmax = std::max(xmax, sx);
      ymin = std::min(ymin, sy);
      ymax = std::max(ymax, sy);
    }
    // A 32-bit x is stored zero-extended; the next record takes only its low 32 bits.
    prevX_ = x;
    prevY_ = y;
    box = {xmin, ymin, xmax, ymax};
    return;
  }
  std::int64_t xmin = 0, ymin = 0, xmax = 0, ymax = 0;
  bool any = false;
  const std::uint8_t* nulls = nulls_.data();
  for (std::uint32_t i = 0; i < points; ++i, out += 16) {
    // A segment's end has no difference, so d and nulls stay while out moves on; decode writes its
    // bytes afterwards.
    if (curves && !coded_[i]) continue;
    // A null point still has its pair of differences, which is passed over and not added. With x
    // at 100, a null point and then a difference of 5 give 105.
    if (nulls[0] | nulls[1]) {
      if (!(nulls[0] & nulls[1])) stream_fault::recordHalfNullPoint(in.streamName(), record, i);
      storePoint(out, kNullPoint, kNullPoint);
    } else {
      x += static_cast<U>(d[0]);
      y += static_cast<U>(d[1]);
      const std::int64_t sx = static_cast<S>(x), sy = static_cast<S>(y);
      storePoint(out, sx, sy);
      // The zeros set above must not enter the comparison: points at 50 and 60 would otherwise
      // give a box from 0 to 60.
      if (!any) {
        xmin = xmax = sx;
        ymin = ymax = sy;
        any = true;
      } else {
        xmin = std::min(xmin, sx);
        xmax = std::max(xmax, sx);
        ymin = std::min(ymin, sy);
        ymax = std::max(ymax, sy);
      }
    }
    d += 2;
    nulls += 2;
  }
  prevX_ = x;
  prevY_ = y;
  box = {xmin, ymin, xmax, ymax};
}

void LineRecordDecoder::buildEmpty(std::size_t record, unsigned kinds, decore::shp_t& shape, LineBox& box) const {
  // An empty record has no points to carry Z, M, curves or IDs, so any kind bit is a fault.
  if (kinds != 0) stream_fault::recordEmptyWithKinds(format_.name, record, kinds);
  box = {0, 0, 0, 0};
  const std::uint32_t type = decore::shp_t::makeShapeType(generalType_, false, false, false, false);
  // An empty point shape still holds one point, marked null, while the other types get no points
  // at all.
  if (generalType_ == decore::kShapePoint) {
    shape.setup(type, 1, 0);
    storePoint(reinterpret_cast<BYTE*>(shape.points()), kNullPoint, kNullPoint);
  } else {
    // V2 keeps the parts of an empty record, 9.x has none.
    const auto parts = static_cast<std::uint32_t>(generalType_ == decore::kShapeMultipoint ? 0 : sizes_.size());
    shape.setup(type, 0, parts);
    if (parts > 0) std::fill_n(shape.parts(), parts, 0u);
  }
  shape.makeShareable();
}

void LineRecordDecoder::decode(BitReader& in, std::size_t record, unsigned kinds, decore::shp_t& shape, LineBox& box) {
  // readPoints and the loops below go by segments_, so the last record's curves must be gone
  // first.
  segments_.clear();
  const std::uint32_t points = readParts(in, record, kinds);
  if (points == 0) {
    // After a part count of 0, sizes_ still holds the previous record's sizes, which buildEmpty
    // would turn into parts. V2 sizes are this record's own and stay.
    if (format_.layout == Layout::v9x) sizes_.clear();
    buildEmpty(record, kinds, shape, box);
    return;
  }
  const auto parts = static_cast<std::uint32_t>(sizes_.size());
  std::uint32_t curveCount = 0;
  if (kinds & kCurves) {
    curveCount = in.getVarUint5();
    if (curveCount == 0) stream_fault::recordWithoutCurves(in.streamName(), record);
    // kFewestSegmentBits is 131, so 1310 bits left allow 10 segments. The test comes before
    // readCurves sizes its vector by the count.
    if (curveCount > in.bitsLeft() / kFewestSegmentBits)
      stream_fault::truncated(in.streamName(), in.bitPosition(), curveCount * kFewestSegmentBits, in.bitsLeft());
  }
  // Before the shape is made: every point but a segment's two ends is coded.
  checkPointsFit(in, record, points - std::min<std::uint64_t>(points, 2 * std::uint64_t{curveCount}));
  // In the stream the tail lies between the curve count and the segments, but its place in the
  // shape exists only after setup, so it waits in tail_. Other records have tailSize_ 0 and read
  // nothing.
  tail_.resize(tailSize_);
  in.getBytes(tail_.data(), tailSize_);
  if (curveCount > 0) readCurves(in, record, points, curveCount);

  const std::uint32_t type = shapeTypeOf(record, kinds, parts, points);
  std::uint32_t general;
  decore::shp_t::decodeShapeType(type, &general);
  const bool multipatch = general == decore::kShapeMultipatch;
  std::uint32_t segmentBytes = 0;
  for (const Segment& segment : segments_)
    segmentBytes += decore::kSegmentHeaderSize + decore::segmentParameterSize(segment.type);
  const std::uint32_t shapeParts = general == decore::kShapePoint || general == decore::kShapeMultipoint ? 0 : parts;
  shape.setup(type, points, shapeParts, curveCount, multipatch ? segmentBytes + tailSize_ : 0);
  if (shapeParts > 0) {
    std::uint32_t* starts = shape.parts();
    // Sizes 4, 3 and 5 become starts 0, 4 and 7.
    std::uint32_t start = 0;
    for (std::uint32_t i = 0; i < parts; ++i) {
      starts[i] = start;
      start += sizes_[i];
    }
  }
  if (multipatch) std::copy(partTypes_.begin(), partTypes_.end(), shape.partTypes());
  BYTE* pointBytes = reinterpret_cast<BYTE*>(shape.points());
  if (format_.wide)
    readPoints<true>(in, record, points, pointBytes, box);
  else
    readPoints<false>(in, record, points, pointBytes, box);
  // Fills the points that readPoints passed over. The 32 bytes cover a segment's start and end:
  // start 2 fills bytes 64 to 95.
  for (const Segment& segment : segments_) {
    std::memcpy(pointBytes + 16 * std::size_t{segment.start}, segment.ends, 32);
  }
  // readValueSections skips records without the Z kind, so nothing later would fill these values.
  if (multipatch && !(kinds & kZ)) {
    BYTE* zs = reinterpret_cast<BYTE*>(shape.zs());
    for (std::uint32_t i = 0; i < points; ++i) std::memcpy(zs + 8 * std::size_t{i}, &kNaN, 8);
  }
  if (curveCount > 0) {
    // Segments are packed: start at 0, type at 4, parameters behind the header, then the next
    // segment.
    BYTE* at = shape.curves(0);
    for (const Segment& segment : segments_) {
      std::memcpy(at, &segment.start, 4);
      std::memcpy(at + 4, &segment.type, 4);
      const std::uint32_t size = decore::segmentParameterSize(segment.type);
      std::memcpy(at + decore::kSegmentHeaderSize, segment.parameters, size);
      at += decore::kSegmentHeaderSize + size;
    }
    // setup counted kLargestSegment for each curve; taking that off and adding segmentBytes leaves
    // what was written. A multipatch was given its exact byte count and needs no trimming.
    if (!multipatch) shape.reserveBytes(shape.size() - curveCount * kLargestSegment + segmentBytes);
  }
  if (multipatch && tailSize_ > 0) {
    const std::size_t tailAt = std::as_const(shape).multipatchTail() - std::as_const(shape).data();
    std::memcpy(shape.data() + tailAt, tail_.data(), tailSize_);
    try {
      // Needs the tail in place. Its exception is turned into a stream fault that names the record
      // and the tail size.
      shape.checkRecord();
    } catch (const decore::RootException&) {
      stream_fault::multipatchTail(in.streamName(), record, tailSize_, "does not hold its three sections");
    }
    // The sections can fit and still end before the tail does; this comparison finds the bytes
    // left over.
    if (shape.multipatchTailSize() != tailSize_)
      stream_fault::multipatchTail(in.streamName(), record, tailSize_, "holds more than its three sections");
    shape.updateMultipatchFlags();
  }
  shape.makeShareable();
}

void LineRecordDecoder::checkTotals(const BitReader& in) const {
  // Records can't exceed the totals while being read, so a difference here means that they held
  // fewer.
  if (pointsRead_ != header_.totalPoints)
    stream_fault::blockTotal(in.streamName(), "points", pointsRead_, header_.totalPoints);
  if (!header_.singlePart && partsRead_ != header_.totalParts)
    stream_fault::blockTotal(in.streamName(), "parts", partsRead_, header_.totalParts);
  if (format_.layout == Layout::v2) {
    // Tested for equality, so a header maximum larger than any record is a fault too.
    if (maxPoints_ != header_.maxPoints)
      stream_fault::blockTotal(in.streamName(), "points in the largest record", maxPoints_, header_.maxPoints);
    if (!header_.singlePart && maxParts_ != header_.maxParts)
      stream_fault::blockTotal(in.streamName(), "parts in the largest record", maxParts_, header_.maxParts);
  }
}

void LineRecordDecoder::readValueSections(BitReader& in, std::span<const std::uint8_t> kinds,
                                          std::span<decore::shp_t> shapes) {
  // Each section holds one value per point of the records of its kind.
  auto section = [&](unsigned kind, auto&& decodeInto, auto&& store) {
    // The coder decodes a section in one call, so the values are counted first and dealt out in a
    // second pass. If records of 3, 5 and 2 points have the kind, lack it and have it, the section
    // holds 5 values and the third record takes those from index 3 on.
    std::size_t count = 0;
    for (std::size_t r = 0; r < shapes.size(); ++r)
      if (kinds[r] & kind) count += shapes[r].pointCount();
    decodeInto(count);
    std::size_t next = 0;
    for (std::size_t r = 0; r < shapes.size(); ++r) {
      if (!(kinds[r] & kind)) continue;
      const std::uint32_t n = shapes[r].pointCount();
      store(shapes[r], r, next, n);
      shapes[r].makeShareable();
      next += n;
    }
  };
  // A null coder means that the block has no such section. Z, M and IDs are read in stream order,
  // so these blocks can't be swapped.
  if (header_.zs) {
    section(
        kZ,
        [&](std::size_t count) {
          // The per-record buffers serve again, now for the whole section.
          differences_.resize(count);
          nulls_.resize(count);
          header_.zs->decodeInto(in, differences_, nulls_);
        },
        [&](decore::shp_t& shape, std::size_t, std::size_t from, std::uint32_t n) {
          BYTE* zs = reinterpret_cast<BYTE*>(shape.zs());
          for (std::uint32_t i = 0; i < n; ++i) {
            // An integer beyond 2^53 in magnitude may be rounded, as a double can't hold each of
            // them.
            const double z = nulls_[from + i] ? kNaN : static_cast<double>(differences_[from + i]);
            std::memcpy(zs + 8 * std::size_t{i}, &z, 8);
          }
        });
  }
  if (header_.ms) {
    // M values are decoded as doubles, which the integer vector differences_ can't take.
    std::vector<double> ms;
    section(
        kM,
        [&](std::size_t count) {
          ms.resize(count);
          nulls_.resize(count);
          header_.ms->decodeInto(in, ms, nulls_);
        },
        [&](decore::shp_t& shape, std::size_t, std::size_t from, std::uint32_t n) {
          BYTE* out = reinterpret_cast<BYTE*>(shape.ms());
          for (std::uint32_t i = 0; i < n; ++i) {
            const double m = nulls_[from + i] ? kNaN : ms[from + i];
            std::memcpy(out + 8 * std::size_t{i}, &m, 8);
          }
        });
  }
  if (header_.ids) {
    section(
        kIDs,
        [&](std::size_t count) {
          differences_.resize(count);
          nulls_.resize(count);
          header_.ids->decodeInto(in, differences_, nulls_);
        },
        [&](decore::shp_t& shape, std::size_t record, std::size_t from, std::uint32_t n) {
          std::uint32_t* ids = shape.ids();
          for (std::uint32_t i = 0; i < n; ++i) {
            // Z and M have NaN for a null, an integer ID has no such value, so a null throws.
            if (nulls_[from + i]) stream_fault::recordCodedNull(in.streamName(), record, "point ID");
            ids[i] = static_cast<std::uint32_t>(differences_[from + i]);
          }
        });
  }
}

}  // namespace zefdb
