// Three formatters without fields of their own: GUID and GlobalID fields
// kept as text, blobs (from a blob or a text column) and date-times of the
// newer format. Their flags are 0 at construction.
//
// Serialized parameters:
//   CStrGuidFormatter    the common head (vek_formatter.h) alone; flag bit 4
//                        makes the field a GlobalID (value type 17, else 10)
//   CStrBlobFormatter    Vluint7 flags, reduced to bit 2 (nullable) in the
//                        formatter itself, then the 16 GUID bytes; never an
//                        offset
//   CTimeTimeFormatter   the common head, then Vluint7 maximum size; flag
//                        bit 5: the values carry milliseconds
// Example: a date-time field with milliseconds and maximum size 8:
//   20 | 16 GUID bytes | 08
#pragma once

#include "container/formatters/vek_formatter.h"

namespace zefdb_utils {

class CStrGuidFormatter final : public VekFormatter {
 public:
  CStrGuidFormatter(const GUID& guid, std::uint32_t codePage) : VekFormatter(guid, codePage) {}

  std::uint32_t getFieldType() const override { return (flags_ & kFlagGlobalId) ? kVekGlobalId : kVekGuid; }
  void setGlobalIdFlag(bool globalId) override { setFlag(kFlagGlobalId, globalId); }
  std::int32_t getFieldInfo(VekFieldInfo* info) const override;
  std::int32_t compareParams(const IVekFormatter9x0* other) override;
  std::int32_t mergeParams(const IVekFormatter9x0* other) override { return mergeFlags(other); }
  std::uint32_t getParamsSize() const override { return headSize(); }
  void writeParams(BYTE* out) override { writeHead(out); }
  bool convertColumnImpl(VekColumn* source, VekColumn* destination) override;
};

class CStrBlobFormatter final : public VekFormatter {
 public:
  CStrBlobFormatter(const GUID& guid, std::uint32_t codePage) : VekFormatter(guid, codePage) {}

  std::uint32_t getFieldType() const override { return kVekBlob; }
  std::int32_t mergeParams(const IVekFormatter9x0* other) override { return mergeFlags(other); }
  std::uint32_t getParamsSize() const override;
  void writeParams(BYTE* out) override;
  bool convertColumnImpl(VekColumn* source, VekColumn* destination) override;
};

class CTimeTimeFormatter final : public VekFormatter {
 public:
  CTimeTimeFormatter(const GUID& guid, std::uint32_t codePage) : VekFormatter(guid, codePage) {}

  std::uint32_t getFieldType() const override { return kVekDateTime; }
  void setTimeFlag(bool hasMillisecs) override { setFlag(kFlagMillisecs, hasMillisecs); }
  std::int32_t getFieldInfo(VekFieldInfo* info) const override;
  std::int32_t mergeParams(const IVekFormatter9x0* other) override { return mergeFlags(other); }
  std::uint32_t getParamsSize() const override { return headSize() + vluint7Size(maxSize_); }
  void writeParams(BYTE* out) override;
  std::int32_t readParams(ParamReader& in, const GUID* physFieldGuid) override;
  bool convertColumnImpl(VekColumn* source, VekColumn* destination) override;
};

}  // namespace zefdb_utils
