// The value sources of the compressors' inner routines. Each walks one pass
// over a column: getCount, reset, then fetch once per value, which delivers
// the value and tells whether it is present. Every source gives the same
// values for the same column, so every form writes the same stream.
#pragma once

#include <cstdint>

#include "Compressor/zeftypes.h"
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

// A column accessor read through a variant: a value is present only when the
// variant holds a T. The null flag of getValue is not consulted.
template <typename T>
class AccessorIterator {
 public:
  explicit AccessorIterator(IVekDataAccessor* accessor) : accessor_(accessor) {}
  std::uint32_t getCount() const { return accessor_->getCount(); }
  void reset() { accessor_->reset(); }
  bool fetch(T& value) {
    accessor_->getValue(&current_);
    accessor_->next();
    const T* held = current_.GetPtr<T>();
    if (held == nullptr) return false;
    value = *held;
    return true;
  }

 private:
  decore::gis_variant_t current_;
  IVekDataAccessor* accessor_;
};

}  // namespace zefdb_utils
