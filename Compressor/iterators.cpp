// The cells of a column that hold another type than the coder's, and the
// rows of byte-buffer columns.
#include "Compressor/iterators.h"

#include <iterator>

#include "core/exception.h"

namespace zefdb_utils {

namespace {

// In type-code order.
constexpr const char* kVariantTypeNames[] = {
    "null", "16-bit integer", "32-bit integer", "float", "double", "string object", "shape object",
    "shape aggregate", "extent", "text", "byte buffer", "64-bit integer", "broken-down time", "shape record",
    "GUID", "date-time", "box",
};
// variantTypeName indexes the table without a bounds check, so a type added to the variant must
// get a name here at its own position.
static_assert(std::size(kVariantTypeNames) == decore::gis_variant_alternatives_t::count);

// The fault of a cell, located at the line of its helper.
template <typename... Args>
[[noreturn]] void raiseAt(int line, const char* format, Args... args) {
  // The text is formatted first and then raised at the given line. The helpers pass their own
  // __LINE__, so the reported position names the kind of fault and shifts when lines are added
  // above them.
  decore::str_t message;
  message.format(format, args...);
  decore::src_location_t(u"Compressor\\iterators", line).raise(message);
}

[[noreturn]] void throwOutsideRange(const char* kind, std::uint32_t row, std::int64_t value) {
  raiseAt(__LINE__, "%s value of row %u is the 64-bit integer %lld, outside the 32-bit range", kind, row,
          static_cast<long long>(value));
}

[[noreturn]] void throwNotAnInteger(const char* kind, std::uint32_t row, const decore::gis_variant_t& cell) {
  raiseAt(__LINE__, "%s value of row %u is of type %s: the column takes integers", kind, row, variantTypeName(cell));
}

[[noreturn]] void throwNotExact(const char* kind, std::uint32_t row, std::int64_t value) {
  raiseAt(__LINE__, "%s value of row %u is the 64-bit integer %lld, which a double does not hold exactly", kind, row,
          static_cast<long long>(value));
}

[[noreturn]] void throwNotANumber(const char* kind, std::uint32_t row, const decore::gis_variant_t& cell) {
  raiseAt(__LINE__, "%s value of row %u is of type %s: the column takes numbers", kind, row, variantTypeName(cell));
}

[[noreturn]] void throwNotADateTime(const char* kind, std::uint32_t row, const decore::gis_variant_t& cell) {
  raiseAt(__LINE__, "%s value of row %u is of type %s: the column takes date-times", kind, row,
          variantTypeName(cell));
}

[[noreturn]] void throwNotABuffer(const char* kind, const char* content, std::uint32_t row,
                                  const decore::gis_variant_t& cell) {
  raiseAt(__LINE__, "%s value of row %u is of type %s: %s comes in a byte buffer", kind, row, variantTypeName(cell),
          content);
}

}  // namespace

// Unlike the cell faults, this one is raised at the location the caller hands in.
void throwNoValues(const char* kind, const decore::src_location_t& where) {
  decore::str_t message;
  message.format("%s column of 0 values: a column holds at least 1", kind);
  where.raise(message);
}

const char* variantTypeName(const decore::gis_variant_t& cell) { return kVariantTypeNames[cell.TypeIndex()]; }

// Returns false for a null cell and leaves value untouched, returns true once value is set, and
// raises for a type it can't convert. A cell that already holds Int is not accepted here and would
// end in the error, so callers must handle that type first.
template <typename Int>
bool otherIntegerOf(const decore::gis_variant_t& cell, Int& value, const char* kind, std::uint32_t row) {
  if (cell.IsNull()) return false;
  if (const short* narrow = cell.GetPtr<short>()) {
    value = *narrow;
    return true;
  }
  // Widening from 32 to 64 bits can't lose anything and needs no check; the narrowing branch below
  // does.
  if constexpr (sizeof(Int) == 8) {
    if (const std::int32_t* narrow = cell.GetPtr<std::int32_t>()) {
      value = *narrow;
      return true;
    }
  } else if (const std::int64_t* wide = cell.GetPtr<std::int64_t>()) {
    // The round trip through Int detects lost bits: 2147483648 becomes -2147483648 as a 32-bit
    // integer, differs from the original and raises.
    if (*wide != static_cast<Int>(*wide)) throwOutsideRange(kind, row, *wide);
    value = static_cast<Int>(*wide);
    return true;
  }
  throwNotAnInteger(kind, row, cell);
}

// The template body is visible only in this file, so both widths are instantiated here for callers
// elsewhere.
template bool otherIntegerOf(const decore::gis_variant_t&, std::int32_t&, const char*, std::uint32_t);
template bool otherIntegerOf(const decore::gis_variant_t&, std::int64_t&, const char*, std::uint32_t);

// Same contract as otherIntegerOf, with double as the type the caller must have tried already.
// Float, 16-bit and 32-bit values all fit a double exactly, so only the 64-bit case can fail.
bool otherValueOf(const decore::gis_variant_t& cell, double& value, const char* kind, std::uint32_t row) {
  if (cell.IsNull()) return false;
  if (const float* narrow = cell.GetPtr<float>()) {
    value = *narrow;
    return true;
  }
  if (const short* integer = cell.GetPtr<short>()) {
    value = *integer;
    return true;
  }
  if (const std::int32_t* integer = cell.GetPtr<std::int32_t>()) {
    value = *integer;
    return true;
  }
  if (const std::int64_t* wide = cell.GetPtr<std::int64_t>()) {
    // 2^63 is the first double above the 64-bit range.
    const double converted = static_cast<double>(*wide);
    // The bound is tested first because the largest 64-bit integer rounds up to 2^63, and casting
    // that back would be undefined. The cast then finds rounding inside the range:
    // 9007199254740993 converts to 9007199254740992 and raises.
    if (converted >= 0x1p63 || static_cast<std::int64_t>(converted) != *wide) throwNotExact(kind, row, *wide);
    value = converted;
    return true;
  }
  throwNotANumber(kind, row, cell);
}

// No other type converts to a date-time, so value is never written: a null cell gives false and
// anything else raises.
bool otherValueOf(const decore::gis_variant_t& cell, decore::datetime_t& value, const char* kind, std::uint32_t row) {
  if (cell.IsNull()) return false;
  throwNotADateTime(kind, row, cell);
}

// Reads the current cell and then advances the column, so rows must be requested in sequence; row
// serves only the error message. The result comes from current_, which the next call overwrites,
// so use it before then. A null cell gives a null pointer.
const decore::blob_t* BufferColumnRows::next(std::uint32_t row) {
  column_->getValue(&current_);
  column_->next();
  const decore::blob_t* buffer = current_.GetPtr<decore::blob_t>();
  // IsNull yields a pointer, and nullptr from it means the cell does hold a value, here one of the
  // wrong type.
  if (buffer == nullptr && current_.IsNull() == nullptr) throwNotABuffer(kind_, content_, row, current_);
  return buffer;
}

// Does no size test itself: the caller compares size with needed and calls this only on a
// shortfall.
void throwShortBuffer(const char* kind, const char* content, std::uint32_t row, std::uint32_t size,
                      std::uint32_t needed) {
  raiseAt(__LINE__, "%s value of row %u holds %u bytes: %s needs %u", kind, row, size, content, needed);
}

}  // namespace zefdb_utils
