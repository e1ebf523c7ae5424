// zefdb_utils::VekColumn: a decoded column, what a formatter converts from
// (a physical field's values as its compressor's reader gives them) and
// into (the values of one logical field). Rows lie one after another in
// `data`, `valueSize` bytes each; when flag bit 0 is set, null bytes follow
// the values, one per value of a row (non-zero = null), row after row.
//
//   type  rows                                      value size
//   2     INT32                                     4
//   3     INT64                                     8
//   6     FLOAT64                                   8
//   7     text entry {i32 byte length, pointer}     sizeof(VekTextEntry)
//   8     none: one decore::shp_t per row in shapes 0
//   9     record {i64 seconds, i32 milliseconds, 4 bytes not read}    16
//   11    byte entry, a VekTextEntry over the bytes sizeof(VekTextEntry)
//   12    two INT32 (the ZIPS layout)               8; 2 null bytes a row
//   13    four INT32 (the RANGE layout)             16; 4 null bytes a row
// A converted column has the logical field's type (the codes of
// VekFieldType) with its own value size. The bytes of text entries live in
// the column's data after the null bytes, or in a source column that must
// outlive it. A text entry's length counts its terminator; length 0 is a
// row without text (a null).
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/blob.h"
#include "core/shp.h"

namespace zefdb_utils {

// Value type codes: what a formatter gives (getFieldType) and the type of a
// decoded column.
enum VekFieldType : std::uint32_t {
  kVekNone = 0,
  kVekInt16 = 1,
  kVekInt32 = 2,
  kVekInt64 = 3,
  kVekOid = 4,
  kVekFloat32 = 5,
  kVekFloat64 = 6,
  kVekString = 7,
  kVekShape = 8,
  kVekDateTime = 9,
  kVekGuid = 10,
  kVekBlob = 11,
  kVekInt32Pair = 12,
  kVekInt32Quad = 13,
  kVekDateInt32 = 15,
  kVekRaster = 16,
  kVekGlobalId = 17,
};

// The most bytes a column's data holds.
constexpr std::uint64_t kMaxColumnBytes = 0xFFFFFFFF;

// Column flags.
constexpr std::uint32_t kVekColumnNullBytes = 0x1;
constexpr std::uint32_t kVekColumnNoValues = 0x2;

struct VekTextEntry {
  std::int32_t length;
  const BYTE* bytes;
};

// The source record of a date-time column (type 9).
struct VekTimeRecord {
  std::int64_t seconds;
  std::int32_t milliseconds;
  std::uint32_t unused;
};
static_assert(sizeof(VekTimeRecord) == 16);

struct VekColumn {
  std::uint32_t type = kVekNone;
  std::uint32_t count = 0;
  std::uint32_t valueSize = 0;
  std::uint32_t flags = 0;
  std::vector<decore::shp_t> shapes;
  decore::blob_t data;

  bool hasNullBytes() const { return (flags & kVekColumnNullBytes) != 0; }
  std::uint32_t nullBytesPerRow() const { return type == kVekInt32Pair ? 2 : type == kVekInt32Quad ? 4 : 1; }
  const BYTE* values() const { return data.data(); }
  // REQUIRES: hasNullBytes().
  const BYTE* nullBytes() const { return data.data() + std::size_t(count) * valueSize; }
  // Whether value `part` of row `row` is null; false without null bytes.
  bool isNull(std::uint32_t row, std::uint32_t part = 0) const {
    return hasNullBytes() && nullBytes()[std::size_t(row) * nullBytesPerRow() + part] != 0;
  }
};

// A value of the column bytes, which need not be aligned for it.
template <typename T>
T loadValue(const BYTE* bytes) {
  T value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

template <typename T>
void storeValue(BYTE* bytes, T value) {
  std::memcpy(bytes, &value, sizeof value);
}

}  // namespace zefdb_utils
