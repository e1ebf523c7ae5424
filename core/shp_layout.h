// Where the sections of a shape record lie (see core/shp.h): for the shape
// buffer's sources, and for the coders that read a record's layout once
// rather than through an accessor per section (Compressor/point).
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/win/types.h"

namespace decore {

inline std::uint32_t getWord(const BYTE* at) {
  std::uint32_t value;
  std::memcpy(&value, at, 4);
  return value;
}

inline void putWord(BYTE* at, std::uint32_t value) { std::memcpy(at, &value, 4); }

inline double getDouble(const BYTE* at) {
  double value;
  std::memcpy(&value, at, 8);
  return value;
}

inline void putDouble(BYTE* at, double value) { std::memcpy(at, &value, 8); }

// Offsets from the record's start; 0 for a section the type does not have.
struct shp_layout_t {
  std::uint32_t general = 0;  // 50 to 54, else 0
  bool z = false;
  bool m = false;
  bool curves = false;
  bool ids = false;
  bool generalMultipatch = false;
  std::uint32_t pointCount = 0;
  std::uint32_t partCount = 0;
  std::uint32_t points = 0;
  std::uint32_t parts = 0;
  std::uint32_t partTypes = 0;
  std::uint32_t zs = 0;  // the values, after the range
  std::uint32_t ms = 0;
  std::uint32_t curveWord = 0;  // the count, then the records
  // The IDs of a point; for other types where the curve records (if any)
  // begin to count: the IDs follow them and the ID-count word.
  std::uint32_t afterMs = 0;
};

// A null record (an empty shape's writable data) has no sections.
shp_layout_t shapeLayout(const BYTE* record);

// The offset of curve record index, walking from the first; records are
// 8 bytes and their type's parameters.
std::uint32_t curveRecordOffset(const BYTE* record, const shp_layout_t& layout, std::uint32_t index);

// The IDs of a point or, for other types, where they would begin.
std::uint32_t idsOffset(const BYTE* record, const shp_layout_t& layout);

// Reads bytes front to back without passing their end.
class record_cursor_t {
 public:
  record_cursor_t(const BYTE* bytes, std::uint64_t size) : bytes_(bytes), size_(size) {}

  // Steps over count items of itemSize bytes; false, without moving, when
  // they do not fit.
  bool skip(std::uint64_t count, std::uint64_t itemSize) {
    if (itemSize != 0 && count > (size_ - at_) / itemSize) return false;
    at_ += count * itemSize;
    return true;
  }
  bool word(std::uint32_t& value) {
    if (!skip(1, 4)) return false;
    value = getWord(bytes_ + at_ - 4);
    return true;
  }
  std::uint64_t offset() const { return at_; }

 private:
  const BYTE* bytes_;
  std::uint64_t size_;
  std::uint64_t at_ = 0;
};

// The multipatch tail: u32 t1, t1 records of 12 bytes; u32 t2 and, when t2
// is not 0, u32 t3, one u32 per part and t2 x t3 u32; i32 t4 and, when
// t4 > 0, one u32, t4 u32, u32 b and b bytes.
struct shp_tail_t {
  std::uint32_t t1 = 0;
  std::uint32_t t2 = 0;
  std::int32_t t4 = 0;
  std::uint64_t size = 0;  // the bytes walked
  bool complete = false;   // false: it runs past the bytes available
};

shp_tail_t walkMultipatchTail(const BYTE* tail, std::uint64_t available, std::uint32_t partCount);

// The shape-record faults, with the numbers that show them.
[[noreturn]] void throwUnknownSegment(std::uint32_t index, std::uint32_t count, std::uint32_t type);

}  // namespace decore
