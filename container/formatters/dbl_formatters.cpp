/*
 * Delivers floating-point fields from a column of doubles or of decimal text. One implementation
 * serves all the leaf classes: type_ picks float or double as the result, and textColumn_ picks
 * the source. The parameters can be compared and merged with those of another formatter and are
 * written and read in one layout. getValue yields a single row's value with its hash, while
 * convertColumnImpl handles a whole column; both turn text into numbers with atof.
 */
#include "container/formatters/dbl_formatters.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

namespace zefdb_utils {

// textColumn also sets skipNullCompare_, so text fields with different null values still count as
// equal in compareParams.
CGenDblFormatter::CGenDblFormatter(const GUID& guid, std::uint32_t codePage, VekFieldType type, bool textColumn)
    : VekFormatter(guid, codePage, kFlagCarried), type_(type), textColumn_(textColumn), skipNullCompare_(textColumn) {}

void CGenDblFormatter::setDblNullValue(double value) {
  // The new format does not store a null value, so the call changes neither the value nor the
  // nullable flag.
  if (isNewFormat()) return;
  nullValue_ = value;
  flags_ |= kFlagNullable;
}

std::int32_t CGenDblFormatter::getFieldInfo(VekFieldInfo* info) const {
  VekFormatter::getFieldInfo(info);
  info->valueSize = type_ == kVekFloat32 ? 4 : 8;
  info->secondSize = static_cast<std::int32_t>(maxSize_);
  info->precision = precision_;
  info->nullValue = nullValue_;
  return 0;
}

std::int32_t CGenDblFormatter::compareParams(const IVekFormatter9x0* other) {
  // The base comparison must come first: the cast below relies on both objects being of the same
  // class.
  if (VekFormatter::compareParams(other) != 0) return -1;
  // The GUID names the class.
  const auto& that = static_cast<const CGenDblFormatter&>(*other);
  if (isNewFormat()) return 0;
  if (isNullable() != that.isNullable()) {
    fail(u"different nullFlags");
    return -1;
  }
  if (!isNullable() || skipNullCompare_ || nullValue_ == that.nullValue_) return 0;
  // The message shows the raw bits in hexadecimal, high word first: 1.5 appears as
  // 3ff8000000000000.
  const auto mine = std::bit_cast<std::uint64_t>(nullValue_);
  const auto theirs = std::bit_cast<std::uint64_t>(that.nullValue_);
  lastMessage_.format(u"%s: %x%08x  %x%08x", u"different null values", unsigned(mine >> 32), unsigned(mine),
                      unsigned(theirs >> 32), unsigned(theirs));
  return -1;
}

std::int32_t CGenDblFormatter::mergeParams(const IVekFormatter9x0* other) {
  if (mergeSizeAndNullable(other) != 0) return -1;
  // The larger precision wins: merging 3 with 5 keeps 5.
  precision_ = std::max(precision_, static_cast<const CGenDblFormatter&>(*other).precision_);
  return 0;
}

// Sizing, writing and reading all take the length from here, so they agree on whether the null
// value is present. A length of 0 makes the raw copy empty.
std::uint32_t CGenDblFormatter::nullValueBytes() const { return !isNewFormat() && isNullable() ? 8 : 0; }

std::uint32_t CGenDblFormatter::getParamsSize() const {
  return headSize() + nullValueBytes() + vluint7Size(maxSize_) + vluint7Size(static_cast<std::uint32_t>(precision_));
}

void CGenDblFormatter::writeParams(BYTE* out) {
  out = writeHead(out);
  out = putRaw(out, &nullValue_, nullValueBytes());
  out = putVluint7(out, maxSize_);
  putVluint7(out, static_cast<std::uint32_t>(precision_));
}

std::int32_t CGenDblFormatter::readParams(ParamReader& in, const GUID* physFieldGuid) {
  // The base part must be read first, since the length of the null value depends on the format and
  // the nullable flag.
  VekFormatter::readParams(in, physFieldGuid);
  if (!isNewFormat()) {
    nullValue_ = 0.0;
    in.raw(&nullValue_, nullValueBytes());
  }
  maxSize_ = static_cast<std::uint32_t>(in.vluint7());
  precision_ = static_cast<std::int32_t>(in.vluint7());
  return 0;
}

// The hash is taken after narrowing, so doubles that round to the same float share one hash. For
// FLOAT32 it is the float's own bits: 1.5 gives 0x3FC00000.
std::uint32_t CGenDblFormatter::store(double number, decore::gis_variant_t& value) const {
  if (type_ == kVekFloat32) {
    const auto single = static_cast<float>(number);
    value = single;
    return std::bit_cast<std::uint32_t>(single);
  }
  value = number;
  return foldHash(std::bit_cast<std::uint64_t>(number));
}

std::uint32_t CGenDblFormatter::getValue(const VekColumn* row, decore::gis_variant_t& value) {
  if (textColumn_) {
    const char* text = valueText(loadValue<VekTextEntry>(row->values()));
    if (text == nullptr) {
      value.reset();
      return 0;
    }
    return store(std::atof(text), value);
  }
  // The null byte is found by dividing the byte offset by four: offset 8 tests byte 2. A null
  // gives an empty value and hash 0.
  if (row->hasNullBytes() && row->nullBytes()[offset_ / 4] != 0) {
    value.reset();
    return 0;
  }
  return store(loadValue<double>(row->values() + offset_), value);
}

bool CGenDblFormatter::convertColumnImpl(VekColumn* source, VekColumn* destination) {
  const bool single = type_ == kVekFloat32;
  if (source->type != (textColumn_ ? kVekString : kVekFloat64)) return false;
  // Set before the base conversion is tried, so it also holds when that one returns true and ends
  // the work here.
  destination->valueSize = single ? 4 : 8;
  if (VekFormatter::convertColumnImpl(source, destination)) return true;
  const BYTE* values = source->values();
  if (textColumn_) {
    fillValues(*source, destination, destination->valueSize, [&](std::uint32_t row, BYTE* out) {
      const char* text = valueText(loadValue<VekTextEntry>(values + std::size_t(row) * source->valueSize));
      if (text == nullptr) return false;
      const double number = std::atof(text);
      if (single) {
        storeValue(out, static_cast<float>(number));
      } else {
        storeValue(out, number);
      }
      return true;
    });
    return true;
  }
  // Doubles need no conversion, so the source data is passed on as it is, null bytes included.
  if (!single) {
    destination->data = source->data;
    return true;
  }
  // Each row's first double (the offset is not applied) and its first null byte.
  const std::size_t count = source->count;
  const bool nulls = source->hasNullBytes();
  // The floats come first, then one null byte per row: 100 rows with nulls take 500 bytes, the
  // null bytes starting at 400.
  decore::blob_t data(static_cast<std::uint32_t>(count * 4 + (nulls ? count : 0)));
  BYTE* out = data.data();
  for (std::size_t i = 0; i < count; ++i) {
    storeValue(out + 4 * i, static_cast<float>(loadValue<double>(values + i * source->valueSize)));
  }
  if (nulls) {
    const std::uint32_t perRow = source->nullBytesPerRow();
    for (std::size_t i = 0; i < count; ++i) out[count * 4 + i] = source->nullBytes()[i * perRow];
  }
  data.makeShareable();
  destination->data = data;
  return true;
}

}  // namespace zefdb_utils
