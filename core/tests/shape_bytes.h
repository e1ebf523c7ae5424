// Hand-built shape records for the layout tests: little-endian words and
// doubles appended in order, and the short names of the type flags.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/packed_double.h"
#include "core/shp.h"

namespace shape_bytes {

class Record {
 public:
  Record& u32(std::uint32_t value) { return append(&value, 4); }
  Record& f64(double value) { return append(&value, 8); }
  Record& notComputed(int count) {
    for (int i = 0; i < count; ++i) f64(decore::kNotComputed);
    return *this;
  }
  Record& fill(BYTE value, std::size_t count) {
    bytes.insert(bytes.end(), count, value);
    return *this;
  }
  std::vector<BYTE> bytes;

 private:
  Record& append(const void* value, std::size_t size) {
    const BYTE* first = static_cast<const BYTE*>(value);
    bytes.insert(bytes.end(), first, first + size);
    return *this;
  }
};

inline std::vector<BYTE> bytesOf(const decore::shp_t& shape) {
  const BYTE* data = shape.data();
  return std::vector<BYTE>(data, data + shape.size());
}

inline decore::shp_t fromBytes(const std::vector<BYTE>& bytes) {
  decore::shp_t shape;
  shape.assignBytes(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  return shape;
}

// The flags of the general type codes, short.
constexpr std::uint32_t Z = decore::kShapeHasZ;
constexpr std::uint32_t M = decore::kShapeHasM;
constexpr std::uint32_t C = decore::kShapeHasCurves;
constexpr std::uint32_t I = decore::kShapeHasIDs;

}  // namespace shape_bytes
