#include "container/formatters/int_formatters.h"

#include "platform/win/text_to_number.h"

namespace zefdb_utils {

CGenIntFormatter::CGenIntFormatter(const GUID& guid, std::uint32_t codePage, VekFieldType type, Physical physical,
                                   std::uint32_t digits, bool skipNullCompare)
    : VekFormatter(guid, codePage, kFlagCarried, digits),
      type_(type),
      physical_(physical),
      skipNullCompare_(skipNullCompare) {}

void CGenIntFormatter::setIntNullValue(std::int64_t value) {
  if (isNewFormat()) return;
  nullValue_ = value;
  flags_ |= kFlagNullable;
}

std::int32_t CGenIntFormatter::getFieldInfo(VekFieldInfo* info) const {
  VekFormatter::getFieldInfo(info);
  if (type_ == kVekOid) {
    info->nullable = 0;
    info->valueSize = 4;
    return 0;
  }
  if (type_ == kVekDateInt32) {
    // The date-time formatter's record.
    info->valueSize = 8;
    return 0;
  }
  info->secondSize = static_cast<std::int32_t>(maxSize_);
  info->valueSize = static_cast<std::int32_t>(destinationValueSize());
  if (type_ == kVekInt64) {
    info->nullValue = nullValue_;
  } else {
    info->nullValue = static_cast<int>(nullValue_);
  }
  return 0;
}

// Null values are stored in 4 or 8 bytes, and read back zero-extended:
// compared over the stored bytes, a formatter equals the one read from its
// parameters.
std::int64_t CGenIntFormatter::storedNullValue() const {
  return type_ == kVekInt64 ? nullValue_ : static_cast<std::int64_t>(static_cast<std::uint32_t>(nullValue_));
}

std::int32_t CGenIntFormatter::compareParams(const IVekFormatter9x0* other) {
  if (VekFormatter::compareParams(other) != 0) return -1;
  // The GUID names the class.
  const auto& that = static_cast<const CGenIntFormatter&>(*other);
  if (isNewFormat()) return 0;
  if (isNullable() != that.isNullable()) {
    fail(u"different nullFlags");
    return -1;
  }
  if (!isNullable() || skipNullCompare_) return 0;
  if (storedNullValue() != that.storedNullValue()) {
    fail(u"different null values");
    return -1;
  }
  return 0;
}

std::uint32_t CGenIntFormatter::nullValueBytes() const {
  if (isNewFormat() || !isNullable()) return 0;
  return type_ == kVekInt64 ? 8 : 4;
}

std::uint32_t CGenIntFormatter::getParamsSize() const { return headSize() + nullValueBytes() + vluint7Size(maxSize_); }

void CGenIntFormatter::writeParams(BYTE* out) {
  out = writeHead(out);
  out = putRaw(out, &nullValue_, nullValueBytes());
  putVluint7(out, maxSize_);
}

std::int32_t CGenIntFormatter::readParams(ParamReader& in, const GUID* physFieldGuid) {
  VekFormatter::readParams(in, physFieldGuid);
  if (const std::uint32_t bytes = nullValueBytes()) {
    std::uint64_t stored = 0;
    in.raw(&stored, bytes);
    nullValue_ = static_cast<std::int64_t>(stored);
  }
  maxSize_ = static_cast<std::uint32_t>(in.vluint7());
  return 0;
}

std::uint32_t CGenIntFormatter::getValue(const VekColumn* row, decore::gis_variant_t& value) {
  if (physical_ == Physical::text) {
    const char* text = valueText(loadValue<VekTextEntry>(row->values()));
    if (text == nullptr) {
      value.reset();
      return 0;
    }
    if (type_ == kVekInt64) {
      const std::int64_t number = _atoi64(text);
      value = number;
      return foldHash(static_cast<std::uint64_t>(number));
    }
    const int number = win::atol(text);
    value = number;
    return static_cast<std::uint32_t>(number);
  }
  if (row->hasNullBytes() && row->nullBytes()[offset_ / 4] != 0) {
    value.reset();
    return 0;
  }
  if (physical_ == Physical::int64) {
    const auto number = loadValue<std::int64_t>(row->values() + offset_);
    value = number;
    return foldHash(static_cast<std::uint64_t>(number));
  }
  const auto number = loadValue<std::int32_t>(row->values() + offset_);
  value = int{number};
  return static_cast<std::uint32_t>(number);
}

std::uint32_t CGenIntFormatter::destinationValueSize() const {
  return type_ == kVekInt16 ? 2 : type_ == kVekInt64 ? 8 : 4;
}

bool CGenIntFormatter::convertColumnImpl(VekColumn* source, VekColumn* destination) {
  switch (physical_) {
    case Physical::int32:
      return convertInt32(source, destination);
    case Physical::int64:
      if (source->type != kVekInt64) return false;
      destination->valueSize = 8;
      if (!VekFormatter::convertColumnImpl(source, destination)) destination->data = source->data;
      return true;
    case Physical::text:
      return convertText(source, destination);
  }
  return false;
}

// An INT32 column converts as it is (INT16 excepted); a ZIPS or RANGE
// column, or INT32 into INT16, value by value from the field's offset.
bool CGenIntFormatter::convertInt32(VekColumn* source, VekColumn* destination) {
  if (source->type == kVekInt32 && type_ != kVekInt16) {
    shareColumn(*source, destination);
    return true;
  }
  if (source->type != kVekInt32 && source->type != kVekInt32Pair && source->type != kVekInt32Quad) return false;
  const std::uint32_t size = destinationValueSize();
  destination->valueSize = size;
  if (VekFormatter::convertColumnImpl(source, destination)) return true;
  const std::size_t count = source->count;
  const bool nulls = source->hasNullBytes();
  decore::blob_t data(static_cast<std::uint32_t>(count * size + (nulls ? count : 0)));
  BYTE* out = data.data();
  const BYTE* values = source->values() + offset_;
  for (std::size_t i = 0; i < count; ++i) {
    const auto number = loadValue<std::int32_t>(values + i * source->valueSize);
    if (size == 2) {
      storeValue(out + 2 * i, static_cast<std::int16_t>(number));
    } else {
      storeValue(out + 4 * i, number);
    }
  }
  if (nulls) {
    const std::uint32_t perRow = source->nullBytesPerRow();
    const BYTE* flags = source->nullBytes() + offset_ / 4;
    for (std::size_t i = 0; i < count; ++i) out[count * size + i] = flags[i * perRow];
  }
  data.makeShareable();
  destination->data = data;
  return true;
}

bool CGenIntFormatter::convertText(VekColumn* source, VekColumn* destination) {
  if (source->type != kVekString) return false;
  const std::uint32_t size = destinationValueSize();
  destination->valueSize = size;
  if (VekFormatter::convertColumnImpl(source, destination)) return true;
  const BYTE* entries = source->values();
  fillValues(*source, destination, size, [&](std::uint32_t row, BYTE* out) {
    const char* text = valueText(loadValue<VekTextEntry>(entries + std::size_t(row) * source->valueSize));
    if (text == nullptr) return false;
    if (size == 8) {
      storeValue(out, _atoi64(text));
    } else if (size == 4) {
      storeValue(out, std::int32_t{win::atol(text)});
    } else {
      storeValue(out, static_cast<std::int16_t>(win::atol(text)));
    }
    return true;
  });
  return true;
}

}  // namespace zefdb_utils
