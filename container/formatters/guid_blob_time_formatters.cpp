#include "container/formatters/guid_blob_time_formatters.h"

#include <cstring>

#include "core/datetime.h"
#include "core/guid.h"

namespace zefdb_utils {

// ---------------------------------------------------------------------------
// GUID
// ---------------------------------------------------------------------------

std::int32_t CStrGuidFormatter::getFieldInfo(VekFieldInfo* info) const {
  VekFormatter::getFieldInfo(info);
  info->valueSize = 16;
  return 0;
}

std::int32_t CStrGuidFormatter::compareParams(const IVekFormatter9x0* other) {
  if (VekFormatter::compareParams(other) != 0) return -1;
  const auto& that = static_cast<const CStrGuidFormatter&>(*other);
  const bool mine = (flags_ & kFlagOffset) != 0;
  const bool theirs = (that.flags_ & kFlagOffset) != 0;
  if (!mine && !theirs) return 0;
  if (mine && theirs && offset_ == that.offset_) return 0;
  fail(u"different offsets");
  return -1;
}

// A GUID is stored as its 32 hexadecimal digits, without braces or dashes,
// and a terminator.
bool CStrGuidFormatter::convertColumnImpl(VekColumn* source, VekColumn* destination) {
  if (source->type != kVekString) return false;
  destination->valueSize = sizeof(GUID);
  if (VekFormatter::convertColumnImpl(source, destination)) return true;
  const std::int64_t storedLength = 33 * std::int64_t{charWidth()};
  fillValues(*source, destination, sizeof(GUID), [&](std::uint32_t row, BYTE* out) {
    const auto entry = loadValue<VekTextEntry>(source->values() + std::size_t(row) * source->valueSize);
    if (entry.length != storedLength) return false;
    const char* text = valueText(entry);
    GUID guid;
    if (text == nullptr || std::strlen(text) != 32 || !decore::guid_t::fromHex32(text, guid)) return false;
    storeValue(out, guid);
    return true;
  });
  return true;
}

// ---------------------------------------------------------------------------
// Blob
// ---------------------------------------------------------------------------

std::uint32_t CStrBlobFormatter::getParamsSize() const { return vluint7Size(flags_ & kFlagNullable) + sizeof(GUID); }

// Drops every flag but "nullable" from the formatter itself, so that the
// head never holds an offset.
void CStrBlobFormatter::writeParams(BYTE* out) {
  flags_ &= kFlagNullable;
  writeHead(out);
}

bool CStrBlobFormatter::convertColumnImpl(VekColumn* source, VekColumn* destination) {
  if (source->type != kVekBlob) return false;
  destination->valueSize = source->valueSize;
  if (!VekFormatter::convertColumnImpl(source, destination)) destination->data = source->data;
  return true;
}

// ---------------------------------------------------------------------------
// Date-time
// ---------------------------------------------------------------------------

std::int32_t CTimeTimeFormatter::getFieldInfo(VekFieldInfo* info) const {
  VekFormatter::getFieldInfo(info);
  info->valueSize = 8;
  return 0;
}

void CTimeTimeFormatter::writeParams(BYTE* out) { putVluint7(writeHead(out), maxSize_); }

std::int32_t CTimeTimeFormatter::readParams(ParamReader& in, const GUID* physFieldGuid) {
  VekFormatter::readParams(in, physFieldGuid);
  maxSize_ = static_cast<std::uint32_t>(in.vluint7());
  return 0;
}

// Seconds and milliseconds become one count of milliseconds; null rows
// keep 0 and their null byte. A converted column has the same type with
// rows of 8 bytes, too short for a record: it is refused.
bool CTimeTimeFormatter::convertColumnImpl(VekColumn* source, VekColumn* destination) {
  if (source->type != kVekDateTime || source->valueSize < sizeof(VekTimeRecord)) return false;
  destination->valueSize = sizeof(decore::datetime_t);
  if (VekFormatter::convertColumnImpl(source, destination)) return true;
  const std::size_t count = source->count;
  const bool nulls = source->hasNullBytes();
  decore::blob_t data(static_cast<std::uint32_t>(count * 8 + (nulls ? count : 0)));
  BYTE* out = data.data();
  for (std::size_t i = 0; i < count; ++i) {
    std::int64_t milliseconds = 0;
    if (!source->isNull(static_cast<std::uint32_t>(i))) {
      const auto record = loadValue<VekTimeRecord>(source->values() + i * source->valueSize);
      milliseconds = decore::datetime_t::fromSeconds64(record.seconds, record.milliseconds).value();
    }
    storeValue(out + 8 * i, milliseconds);
  }
  if (nulls) std::memcpy(out + count * 8, source->nullBytes(), count);
  data.makeShareable();
  destination->data = data;
  return true;
}

}  // namespace zefdb_utils
