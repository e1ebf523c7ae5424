// Where the sections of a shape record lie (see core/shp.h). Used by the
// shape buffer's sources only.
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

}  // namespace decore
