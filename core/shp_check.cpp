// Shape buffer: the check of a record against its byte size, and the texts
// of the shape-record faults.
#include "core/exception.h"
#include "core/shp.h"
#include "core/shp_layout.h"

namespace decore {

// ---------------------------------------------------------------------------
// Faults
// ---------------------------------------------------------------------------

namespace {

// Checks a record against its byte size by walking its sections in layout order, and raises an
// exception at the first that does not fit. checkRecord decodes the type and drives a SectionWalk,
// whose cursor moves past a section only once that section is known to lie within the record.
// Counts are read through the same walk and then size the sections after them. Part starts are
// compared with the point count last, when all sections are known to fit. The throw functions only
// build the messages and do not return.
[[noreturn]] void throwNoTypeWord(std::uint32_t size) {
  str_t message;
  message.format(u"Corrupted shape record: %u bytes hold no type word", size);
  src_location_t(u"core\\shp", __LINE__).raise(message);
}

[[noreturn]] void throwSectionPastEnd(std::uint32_t type, const WCHAR* section, std::uint64_t start,
                                      std::uint32_t size) {
  str_t message;
  message.format(u"Corrupted shape record of type 0x%08X: its %s, from byte %llu, run past its %u bytes", type,
                 section, static_cast<unsigned long long>(start), size);
  src_location_t(u"core\\shp", __LINE__).raise(message);
}

[[noreturn]] void throwPartPastPoints(std::uint32_t part, std::uint32_t start, std::uint32_t pointCount) {
  str_t message;
  message.format(u"Corrupted shape record: part %u starts at point %u of %u", part, start, pointCount);
  src_location_t(u"core\\shp", __LINE__).raise(message);
}

[[noreturn]] void throwPartBeforePrevious(std::uint32_t part, std::uint32_t start, std::uint32_t previousStart) {
  str_t message;
  // Naming part - 1 is sound because the caller compares starts only from part 1 on.
  message.format(u"Corrupted shape record: part %u starts at point %u, before part %u (point %u)", part, start,
                 part - 1, previousStart);
  src_location_t(u"core\\shp", __LINE__).raise(message);
}

[[noreturn]] void throwSegmentPastPoints(std::uint32_t index, std::uint32_t count, std::uint32_t start,
                                         std::uint32_t pointCount) {
  str_t message;
  message.format(u"Corrupted shape record: curve segment %u of %u starts at point %u of %u and has no end point",
                 index, count, start, pointCount);
  src_location_t(u"core\\shp", __LINE__).raise(message);
}

}  // namespace

void throwUnknownSegment(std::uint32_t index, std::uint32_t count, std::uint32_t type) {
  str_t message;
  message.format(u"Corrupted shape record: curve segment %u of %u has the unknown type %u", index, count, type);
  src_location_t(u"core\\shp", __LINE__).raise(message);
}

// ---------------------------------------------------------------------------
// Check
// ---------------------------------------------------------------------------

namespace {

// Walks the sections of a record in their order (core/shp.h) and refuses
// the first that does not fit.
class SectionWalk {
 public:
  // Reads the type word at once, so the record must have at least 4 bytes; checkRecord makes sure
  // of that before building the walk.
  SectionWalk(const BYTE* record, std::uint32_t size)
      : record_(record), size_(size), type_(getWord(record)), cursor_(record, size) {}

  // Where the section starts.
  std::uint64_t skip(std::uint64_t count, std::uint64_t itemSize, const WCHAR* section) {
    // Taken before the cursor moves: it is both the result and the position the message reports.
    std::uint64_t start = cursor_.offset();
    if (!cursor_.skip(count, itemSize)) throwSectionPastEnd(type_, section, start, size_);
    return start;
  }
  // skip throws before getWord runs, so a count word is never read from beyond the record.
  std::uint32_t word(const WCHAR* section) { return getWord(record_ + skip(1, 4, section)); }
  std::uint64_t offset() const { return cursor_.offset(); }
  std::uint32_t type() const { return type_; }

 private:
  const BYTE* record_;
  std::uint32_t size_;
  std::uint32_t type_;
  record_cursor_t cursor_;
};

void checkPartStarts(const BYTE* starts, std::uint32_t partCount, std::uint32_t pointCount) {
  std::uint32_t previous = 0;
  for (std::uint32_t part = 0; part < partCount; ++part) {
    std::uint32_t start = getWord(starts + 4 * std::size_t{part});
    // A start equal to the point count is accepted, as is one equal to the start before it. With
    // 10 points, 0, 4, 4 passes and 0, 6, 4 is refused at part 2.
    if (start > pointCount) throwPartPastPoints(part, start, pointCount);
    if (part > 0 && start < previous) throwPartBeforePrevious(part, start, previous);
    previous = start;
  }
}

// A segment ends at the point after its start, which must exist.
void checkSegments(SectionWalk& walk, const BYTE* record, std::uint32_t pointCount) {
  std::uint32_t count = walk.word(u"curve count");
  // An inflated count cannot keep this running for long: every segment uses up header bytes, and
  // the walk throws when the record ends.
  for (std::uint32_t i = 0; i < count; ++i) {
    const BYTE* segment = record + walk.skip(1, kSegmentHeaderSize, u"curve segments");
    std::uint32_t start = getWord(segment);
    // Widened because a start of 0xFFFFFFFF plus 1 would wrap to 0 and pass. With 10 points, start
    // 8 is the last one accepted.
    if (std::uint64_t{start} + 1 >= pointCount) throwSegmentPastPoints(i, count, start, pointCount);
    // The header has to be within the record first, since its type word gives the length of the
    // parameters.
    walk.skip(1, segmentParameterSize(getWord(segment + 4)), u"curve segments");
  }
}

}  // namespace

void shp_t::checkRecord() const {
  const std::uint32_t size = this->size();
  if (size < 4) {
    // Only an own empty shape may have no bytes; an external buffer of size 0 is refused.
    if (size == 0 && !external_) return;  // the empty shape reads as type 0
    throwNoTypeWord(size);
  }
  const BYTE* record = data();
  std::uint32_t general;
  bool z, m, curves, ids;
  decodeShapeType(getWord(record), &general, &z, &m, &curves, &ids);
  // Also covers basic codes without a general type, which decode to 0.
  if (general < kShapePolyline || general > kShapeMultipatch) return;  // no sections

  SectionWalk walk(record, size);
  walk.skip(1, 4, u"type word");
  if (general == kShapePoint) {
    // z and m count as 0 or 1. A point with Z, M and an ID takes 4 + 4 * 8 + 4 = 40 bytes.
    walk.skip(2 + z + m, 8, u"coordinates");
    if (ids) walk.skip(1, 4, u"ID");
    return;
  }
  walk.skip(4, 8, u"box");
  std::uint32_t partCount = 0, pointCount;
  std::uint64_t partsAt = 0;
  if (general == kShapeMultipoint) {
    pointCount = walk.word(u"point count");
  } else {
    partCount = walk.word(u"part count");
    pointCount = walk.word(u"point count");
    // The position is kept for checkPartStarts at the end; a multipoint leaves it and partCount at
    // 0, so that check has nothing to do.
    partsAt = walk.skip(partCount, 4, u"part starts");
    if (general == kShapeMultipatch) walk.skip(partCount, 4, u"part types");
  }
  walk.skip(pointCount, 16, u"points");
  // The basic codes 31 and 32 have neither the M and ID count words nor the tail.
  const bool generalMultipatch = general == kShapeMultipatch && !isBasicType(walk.type());
  // The sum is made in 64 bits, as 2 + 0xFFFFFFFF would wrap to 1 in 32. The 2 stands for the
  // minimum and maximum before the values.
  if (z) walk.skip(2 + std::uint64_t{pointCount}, 8, u"Z range and values");
  if (generalMultipatch) walk.word(u"M count");
  if (m) walk.skip(2 + std::uint64_t{pointCount}, 8, u"M range and values");
  if (curves) checkSegments(walk, record, pointCount);
  if (generalMultipatch) walk.word(u"ID count");
  if (ids) walk.skip(pointCount, 4, u"IDs");
  if (generalMultipatch) {
    std::uint64_t tailAt = walk.offset();
    // The walk never passes size, so size - tailAt cannot wrap; it is 0 when nothing follows the
    // IDs.
    if (!walkMultipatchTail(record + tailAt, size - tailAt, partCount).complete) {
      throwSectionPastEnd(walk.type(), u"multipatch tail", tailAt, size);
    }
  }
  checkPartStarts(record + partsAt, partCount, pointCount);
}

}  // namespace decore
