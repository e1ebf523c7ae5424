// Shape buffer: ownership, accessors and writers.
#include <algorithm>
#include <cstring>

#include "core/shp.h"
#include "core/shp_layout.h"

namespace decore {

namespace {

// What an empty shape reads: a type word of 0.
const std::uint32_t kZeroWord = 0;

// Offset 0 stands for a section the type does not have: the type word is at byte 0, so no section
// can start there.
template <typename T>
T* at(BYTE* record, std::uint32_t offset) {
  return offset ? reinterpret_cast<T*>(record + offset) : nullptr;
}

template <typename T>
const T* at(const BYTE* record, std::uint32_t offset) {
  return offset ? reinterpret_cast<const T*>(record + offset) : nullptr;
}

// The tail of a general multipatch, walked no further than the record goes.
shp_tail_t walkTail(const shp_t& shape, const BYTE* tail) {
  std::uint64_t offset = tail - shape.data();
  // Gives 0 for a tail that would start past the end, where the unsigned subtraction would wrap.
  // With 100 bytes, a tail at 96 has 4 left and one at 120 has none.
  std::uint64_t available = offset < shape.size() ? shape.size() - offset : 0;
  return walkMultipatchTail(tail, available, shape.partCount());
}

}  // namespace

// Buffer management

void shp_t::setup(std::uint32_t type, std::uint32_t pointCount, std::uint32_t partCount, std::uint32_t curveCount,
                  std::uint32_t extraBytes) {
  // A shape uses either own_ or external_, never both, and data() prefers external_. Clearing it
  // first makes the header go to the own buffer; the external buffer itself is not freed.
  external_ = nullptr;
  externalSize_ = 0;
  own_.resize(bufferSize(type, pointCount, partCount, curveCount, extraBytes));
  writeHeader(own_.data(), type, pointCount, partCount, curveCount);
}

void shp_t::setupExternal(BYTE* buffer, std::uint32_t size, std::uint32_t type, std::uint32_t pointCount,
                          std::uint32_t partCount, std::uint32_t curveCount) {
  // Drops the own bytes so that own_ is empty whenever external_ is set; clear() relies on this to
  // tell the two cases apart.
  own_ = blob_t();
  external_ = buffer;
  externalSize_ = size;
  writeHeader(buffer, type, pointCount, partCount, curveCount);
}

void shp_t::setEmpty(std::uint32_t type) {
  if (external_) {
    // Rewrites the header in place and keeps the external size, whereas an own buffer is resized
    // to the empty shape.
    setupExternal(external_, externalSize_, type, 0, 1, 0);
  } else {
    setup(type, 0, 1, 0, 0);
  }
}

void shp_t::assignBytes(const void* bytes, std::uint32_t size) {
  external_ = nullptr;
  externalSize_ = 0;
  // The resize comes before the copy, so bytes must not point into this shape's own buffer.
  own_.resize(size);
  if (size) std::memcpy(own_.data(), bytes, size);
}

// Unlike setup, writes no header: the caller has to fill in the record through data() before the
// accessors mean anything.
void shp_t::reserveBytes(std::uint32_t size) {
  external_ = nullptr;
  externalSize_ = 0;
  own_.resize(size);
}

// Unlike setupExternal, leaves the buffer's contents alone, so a record already there can be read
// at once.
void shp_t::attach(BYTE* buffer, std::uint32_t size) {
  own_ = blob_t();
  external_ = buffer;
  externalSize_ = size;
}

// Ends the reference without freeing anything and returns null if the shape was not external. An
// own buffer stays as it is; a shape that was external is empty afterwards.
BYTE* shp_t::detach() {
  BYTE* buffer = external_;
  external_ = nullptr;
  externalSize_ = 0;
  return buffer;
}

void shp_t::clear() {
  // With no own bytes there can only be an external reference, and that is just forgotten.
  if (own_.isEmpty()) {
    external_ = nullptr;
    externalSize_ = 0;
  } else {
    own_ = blob_t();
  }
}

void shp_t::makeShareable() {
  if (!own_.isEmpty() && !external_) own_.makeShareable();
}

void shp_t::makePrivate() {
  // Called only for its effect: the non-const data() makes the buffer private.
  if (!external_ && !own_.isEmpty()) own_.data();
}

std::uint32_t shp_t::size() const { return external_ ? externalSize_ : own_.size(); }

const BYTE* shp_t::data() const {
  if (external_) return external_;
  // size() is still 0 here although four bytes can be read, so code that goes by size() sees no
  // type word.
  if (own_.isEmpty()) return reinterpret_cast<const BYTE*>(&kZeroWord);
  // own_ is mutable, so without the cast even this const method would pick the non-const data()
  // and unshare the buffer on a mere read.
  return static_cast<const blob_t&>(own_).data();
}

BYTE* shp_t::data() { return external_ ? external_ : own_.data(); }

// Type

std::uint32_t shp_t::shapeType() const { return getWord(data()); }

std::uint32_t shp_t::generalType() const {
  std::uint32_t type = shapeType();
  if (!isBasicType(type)) return type & 0xFF;
  std::uint32_t general;
  decodeShapeType(type, &general);
  // Basic 3 gives 50, as does the general code 0x80000032 above; a basic code without a general
  // type, such as 2, comes back unchanged.
  return general ? general : type;
}

bool shp_t::hasZ() const {
  std::uint32_t type = shapeType();
  if (!isBasicType(type)) return type & kShapeHasZ;
  bool z;
  decodeShapeType(type, nullptr, &z);
  return z;
}

bool shp_t::hasM() const {
  bool m;
  decodeShapeType(shapeType(), nullptr, nullptr, &m);
  return m;
}

bool shp_t::hasCurves() const {
  bool curves;
  // Curves can be implied: 0x80000032 sets no bit of kShapeModifierMask and so has them, while
  // 0x90000032, with the ID bit, has none.
  decodeShapeType(shapeType(), nullptr, nullptr, nullptr, &curves);
  return curves;
}

// No basic code reaches bit 28, so the plain bit test serves both kinds of code.
bool shp_t::hasIDs() const { return shapeType() & kShapeHasIDs; }

// Sections

std::uint32_t shp_t::pointCount() const { return shapeLayout(data()).pointCount; }

std::uint32_t shp_t::partCount() const { return shapeLayout(data()).partCount; }

bool shp_t::isEmpty() const {
  if (shapeType() == 0 || pointCount() == 0) return true;
  const packed_double_t* first = points();
  // Only NaN differs from itself, so a shape whose first x is NaN counts as empty whatever its
  // point count.
  return !first || first[0] != first[0];
}

const packed_double_t* shp_t::points() const { return at<packed_double_t>(data(), shapeLayout(data()).points); }

packed_double_t* shp_t::points() {
  // Fetched once, as the non-const data() may move the bytes to a private buffer; layout and
  // result then come from the same one. Pointers taken earlier through const accessors may refer
  // to the old buffer.
  BYTE* record = data();
  return at<packed_double_t>(record, shapeLayout(record).points);
}

const std::uint32_t* shp_t::parts() const { return at<std::uint32_t>(data(), shapeLayout(data()).parts); }

std::uint32_t* shp_t::parts() {
  BYTE* record = data();
  return at<std::uint32_t>(record, shapeLayout(record).parts);
}

std::uint32_t shp_t::partSize(std::uint32_t i) const {
  shp_layout_t layout = shapeLayout(data());
  if (!layout.parts || i >= layout.partCount) return 0;
  const std::uint32_t* starts = parts();
  // The last part has no following start and ends at the point count: starts 0 and 4 with 10
  // points give sizes 4 and 6.
  std::uint32_t end = i + 1 < layout.partCount ? starts[i + 1] : layout.pointCount;
  return end - starts[i];
}

const std::uint32_t* shp_t::partTypes() const { return at<std::uint32_t>(data(), shapeLayout(data()).partTypes); }

std::uint32_t* shp_t::partTypes() {
  BYTE* record = data();
  return at<std::uint32_t>(record, shapeLayout(record).partTypes);
}

const packed_double_t* shp_t::zs() const { return at<packed_double_t>(data(), shapeLayout(data()).zs); }

packed_double_t* shp_t::zs() {
  BYTE* record = data();
  return at<packed_double_t>(record, shapeLayout(record).zs);
}

const packed_double_t* shp_t::ms() const { return at<packed_double_t>(data(), shapeLayout(data()).ms); }

packed_double_t* shp_t::ms() {
  BYTE* record = data();
  return at<packed_double_t>(record, shapeLayout(record).ms);
}

const std::uint32_t* shp_t::ids() const {
  const BYTE* record = data();
  shp_layout_t layout = shapeLayout(record);
  // The layout alone cannot place the IDs, because the curve records before them differ in length;
  // idsOffset needs the record too.
  return layout.ids ? at<std::uint32_t>(record, idsOffset(record, layout)) : nullptr;
}

std::uint32_t* shp_t::ids() {
  BYTE* record = data();
  shp_layout_t layout = shapeLayout(record);
  return layout.ids ? at<std::uint32_t>(record, idsOffset(record, layout)) : nullptr;
}

std::uint32_t shp_t::curveCount() const {
  const BYTE* record = data();
  shp_layout_t layout = shapeLayout(record);
  return layout.curveWord ? getWord(record + layout.curveWord) : 0;
}

const BYTE* shp_t::curves(std::uint32_t i) const {
  const BYTE* record = data();
  shp_layout_t layout = shapeLayout(record);
  // Each call walks from the first record, so a loop over all segments takes quadratic time.
  return layout.curveWord ? record + curveRecordOffset(record, layout, i) : nullptr;
}

BYTE* shp_t::curves(std::uint32_t i) {
  BYTE* record = data();
  shp_layout_t layout = shapeLayout(record);
  return layout.curveWord ? record + curveRecordOffset(record, layout, i) : nullptr;
}

const BYTE* shp_t::multipatchTail() const {
  const BYTE* record = data();
  shp_layout_t layout = shapeLayout(record);
  if (!layout.generalMultipatch) return nullptr;
  // The tail follows the IDs, 4 bytes per point, or begins right where they would have been.
  return record + idsOffset(record, layout) + (layout.ids ? 4 * layout.pointCount : 0);
}

std::uint32_t shp_t::multipatchTailSize() const {
  const BYTE* tail = multipatchTail();
  return tail ? static_cast<std::uint32_t>(walkTail(*this, tail).size) : 0;
}

// Writers

void shp_t::setXY(const double* xs, const double* ys) {
  packed_double_t* target = points();
  if (!target) return;
  for (std::uint32_t i = 0, n = pointCount(); i < n; ++i) {
    target[2 * i] = xs[i];
    target[2 * i + 1] = ys[i];
  }
}

void shp_t::setPoints(const double* xy) {
  packed_double_t* target = points();
  // 16 bytes are one x, y pair. The std::size_t operand keeps the product from wrapping on 64-bit
  // builds, where 0x10000000 points would otherwise give 0 bytes.
  if (target) std::memcpy(target, xy, 16 * std::size_t{pointCount()});
}

// Writes the values only; the stored Z range stays as it was until updateExtent or setExtent.
void shp_t::setZs(const double* values) {
  packed_double_t* target = zs();
  if (target) std::memcpy(target, values, 8 * std::size_t{pointCount()});
}

void shp_t::setMs(const double* values) {
  packed_double_t* target = ms();
  if (target) std::memcpy(target, values, 8 * std::size_t{pointCount()});
}

void shp_t::setIDs(const std::uint32_t* values) {
  std::uint32_t* target = ids();
  if (target) std::memcpy(target, values, 4 * std::size_t{pointCount()});
}

void shp_t::setSegmentTypes(const std::uint32_t* types) {
  BYTE* record = data();
  shp_layout_t layout = shapeLayout(record);
  if (!layout.curveWord) return;
  std::uint32_t at = layout.curveWord + 4;
  for (std::uint32_t i = 0, n = getWord(record + layout.curveWord); i < n; ++i) {
    // The type word, 4 bytes into the record, decides how long the record is and so where the next
    // one starts. Types therefore have to be set before start points and parameters are written
    // through curves(i).
    putWord(record + at + 4, types[i]);
    at += kSegmentHeaderSize + segmentParameterSize(types[i]);
  }
}

void shp_t::updateMultipatchFlags() {
  const BYTE* tail = multipatchTail();
  if (!tail) return;
  shp_tail_t counts = walkTail(*this, tail);
  // Clears all three flags first, so that a section that has become empty loses its bit; the other
  // type bits are kept.
  std::uint32_t type = shapeType() & ~(kShapeTail1 | kShapeTail2 | kShapeTail3);
  if (counts.t1) type |= kShapeTail1;
  if (counts.t2) type |= kShapeTail2;
  if (counts.t4) type |= kShapeTail3;
  putWord(data(), type);
}

// Comparison

bool shp_t::operator==(const shp_t& other) const {
  // Because bytes are compared, 0.0 and -0.0 differ, and so do two equal geometries when only one
  // has its box computed. getExtent can store a box and thereby change the result.
  return size() == other.size() && std::memcmp(data(), other.data(), size()) == 0;
}

bool shp_t::operator<(const shp_t& other) const {
  std::uint32_t common = std::min(size(), other.size());
  int order = std::memcmp(data(), other.data(), common);
  if (order != 0) return order < 0;
  // Reached when one record is a prefix of the other or both are equal; equal records give false,
  // as a strict order needs.
  return size() < other.size();
}

}  // namespace decore
