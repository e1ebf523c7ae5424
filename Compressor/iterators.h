// The value sources of the compressors' inner routines. Each walks one pass
// over a column: getCount, reset, then fetch once per value, which delivers
// the value and tells whether it is present. Every source gives the same
// values for the same column, so every form writes the same stream.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "Compressor/zeftypes.h"
#include "core/blob.h"
#include "core/datetime.h"
#include "core/exception.h"
#include "core/variant.h"

namespace zefdb_utils {

// A plain array: every value is present.
template <typename T>
class ArrayIterator {
 public:
  ArrayIterator(const T* data, std::uint32_t count) : cursor_(data), start_(data), count_(count) {}
  std::uint32_t getCount() const { return count_; }
  void reset() { cursor_ = start_; }
  bool fetch(T& value) {
    value = *cursor_++;
    return true;
  }

 private:
  const T* cursor_;
  const T* start_;
  std::uint32_t count_;
};

// An array followed by one flag byte per value (non-zero = null).
template <typename T>
class FlaggedArrayIterator {
 public:
  FlaggedArrayIterator(const T* data, const std::uint8_t* flags, std::uint32_t count)
      : cursor_(data), start_(data), count_(count), flagStart_(flags), flagCursor_(flags) {}
  std::uint32_t getCount() const { return count_; }
  void reset() {
    cursor_ = start_;
    flagCursor_ = flagStart_;
  }
  bool fetch(T& value) {
    value = *cursor_++;
    return *flagCursor_++ == 0;
  }

 private:
  const T* cursor_;
  const T* start_;
  std::uint32_t count_;
  const std::uint8_t* flagStart_;
  const std::uint8_t* flagCursor_;
};

// Values strideBytes apart from the first, as a field of each record of an
// array of records: every value is present.
template <typename T>
class StridedIterator {
 public:
  StridedIterator(const T* first, std::uint32_t count, std::uint32_t strideBytes)
      : start_(reinterpret_cast<const std::uint8_t*>(first)), cursor_(start_), count_(count), stride_(strideBytes) {}
  std::uint32_t getCount() const { return count_; }
  void reset() { cursor_ = start_; }
  bool fetch(T& value) {
    std::memcpy(&value, cursor_, sizeof(T));
    cursor_ += stride_;
    return true;
  }

 private:
  const std::uint8_t* start_;
  const std::uint8_t* cursor_;
  std::uint32_t count_;
  std::uint32_t stride_;
};

// The name of a variant's alternative, for fault texts: "16-bit integer",
// "double", "byte buffer", ...
const char* variantTypeName(const decore::gis_variant_t& cell);

// A column of no values, refused by the kinds that need one (kind names
// the compressor, where the source that refuses it).
[[noreturn]] void throwNoValues(const char* kind, const decore::src_location_t& where);

// A cell of an integer column that does not hold the coder's own type:
// false for an empty variant (a null); true with the value for an integer
// that fits (16-bit and 32-bit integers widen, a 64-bit integer within the
// 32-bit range narrows). Any other cell is refused with a fault naming the
// compressor (kind), the row and the type: a present value never becomes a
// null.
// Int is std::int32_t or std::int64_t.
template <typename Int>
bool otherIntegerOf(const decore::gis_variant_t& cell, Int& value, const char* kind, std::uint32_t row);

// A cell of a double column (DOUBLE, FIXED) that does not hold a double:
// false for an empty variant (a null); true with the value for a float, a
// 16-bit or 32-bit integer, or a 64-bit integer that a double holds exactly.
// Any other cell is refused as otherIntegerOf refuses it.
bool otherValueOf(const decore::gis_variant_t& cell, double& value, const char* kind, std::uint32_t row);
// A cell of a date-time column that does not hold a date-time: false for an
// empty variant; any other cell is refused.
bool otherValueOf(const decore::gis_variant_t& cell, decore::datetime_t& value, const char* kind, std::uint32_t row);

// A column accessor read through variants: a T is a value, any other cell
// as otherIntegerOf (integers) or otherValueOf takes it. The null flag of
// getValue is not consulted.
template <typename T>
class AccessorIterator {
 public:
  AccessorIterator(IVekDataAccessor* accessor, const char* kind) : accessor_(accessor), kind_(kind) {}
  std::uint32_t getCount() const { return accessor_->getCount(); }
  void reset() {
    accessor_->reset();
    row_ = 0;
  }
  bool fetch(T& value) {
    accessor_->getValue(&current_);
    accessor_->next();
    const std::uint32_t row = row_++;
    if (const T* held = current_.GetPtr<T>()) {
      value = *held;
      return true;
    }
    if constexpr (std::is_integral_v<T>)
      return otherIntegerOf(current_, value, kind_, row);
    else
      return otherValueOf(current_, value, kind_, row);
  }

 private:
  decore::gis_variant_t current_;
  IVekDataAccessor* accessor_;
  const char* kind_;
  std::uint32_t row_ = 0;
};

// Reads the accessor once, as AccessorIterator<T> reads it, into count
// values followed by count null flags, the layout of a flagged typed array;
// returns the values (a null's value is T()).
template <typename T>
const T* gatherColumn(IVekDataAccessor* column, const char* kind, ScratchBuffer& into) {
  static_assert(std::is_trivially_copyable_v<T>);
  AccessorIterator<T> source(column, kind);
  const std::uint32_t n = source.getCount();
  std::uint8_t* raw = into.reserve(n * (sizeof(T) + 1));
  std::uint8_t* flags = raw + n * sizeof(T);
  source.reset();
  for (std::uint32_t i = 0; i < n; ++i) {
    T v{};
    flags[i] = !source.fetch(v);
    std::memcpy(raw + i * sizeof(T), &v, sizeof(T));
  }
  return reinterpret_cast<const T*>(raw);
}

// ---------------------------------------------------------------------------
// Byte-buffer rows (ZIPS, RANGE)
// ---------------------------------------------------------------------------

// The rows of a column whose values are byte buffers, from the array of a
// typed accessor or through variants. next gives a row's buffer, or null for
// a row without one (an empty variant); a variant of another type is refused
// with a fault naming the compressor (kind), the row, the type and what the
// buffers hold (content: "a pair of codes").
class BufferArrayRows {
 public:
  explicit BufferArrayRows(const decore::blob_t* data) : data_(data), cursor_(data) {}
  void reset() { cursor_ = data_; }
  const decore::blob_t* next(std::uint32_t) { return cursor_++; }

 private:
  const decore::blob_t* data_;
  const decore::blob_t* cursor_;
};

class BufferColumnRows {
 public:
  BufferColumnRows(IVekDataAccessor* column, const char* kind, const char* content)
      : column_(column), kind_(kind), content_(content) {}
  void reset() { column_->reset(); }
  const decore::blob_t* next(std::uint32_t row);

 private:
  IVekDataAccessor* column_;
  const char* kind_;
  const char* content_;
  decore::gis_variant_t current_;
};

// A buffer of a row that holds fewer bytes than its value needs.
[[noreturn]] void throwShortBuffer(const char* kind, const char* content, std::uint32_t row, std::uint32_t size,
                                   std::uint32_t needed);

}  // namespace zefdb_utils
