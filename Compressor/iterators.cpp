// The cells of an integer column that hold another type than the coder's.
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
static_assert(std::size(kVariantTypeNames) == decore::gis_variant_alternatives_t::count);

[[noreturn]] void throwOutsideRange(const char* kind, std::uint32_t row, std::int64_t value) {
  decore::str_t message;
  message.format("%s value of row %u is the 64-bit integer %lld, outside the 32-bit range", kind, row,
                 static_cast<long long>(value));
  decore::src_location_t(u"Compressor\\iterators", __LINE__).raise(message);
}

[[noreturn]] void throwNotAnInteger(const char* kind, std::uint32_t row, const decore::gis_variant_t& cell) {
  decore::str_t message;
  message.format("%s value of row %u is of type %s: the column takes integers", kind, row, variantTypeName(cell));
  decore::src_location_t(u"Compressor\\iterators", __LINE__).raise(message);
}

}  // namespace

void throwNoValues(const char* kind, const decore::src_location_t& where) {
  decore::str_t message;
  message.format("%s column of 0 values: a column holds at least 1", kind);
  where.raise(message);
}

const char* variantTypeName(const decore::gis_variant_t& cell) { return kVariantTypeNames[cell.TypeIndex()]; }

template <typename Int>
bool otherIntegerOf(const decore::gis_variant_t& cell, Int& value, const char* kind, std::uint32_t row) {
  if (cell.IsNull()) return false;
  if (const short* narrow = cell.GetPtr<short>()) {
    value = *narrow;
    return true;
  }
  if constexpr (sizeof(Int) == 8) {
    if (const std::int32_t* narrow = cell.GetPtr<std::int32_t>()) {
      value = *narrow;
      return true;
    }
  } else if (const std::int64_t* wide = cell.GetPtr<std::int64_t>()) {
    if (*wide != static_cast<Int>(*wide)) throwOutsideRange(kind, row, *wide);
    value = static_cast<Int>(*wide);
    return true;
  }
  throwNotAnInteger(kind, row, cell);
}

template bool otherIntegerOf(const decore::gis_variant_t&, std::int32_t&, const char*, std::uint32_t);
template bool otherIntegerOf(const decore::gis_variant_t&, std::int64_t&, const char*, std::uint32_t);

}  // namespace zefdb_utils
