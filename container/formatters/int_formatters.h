// The integer formatters: logical INT16, INT32, INT64, OID and the old
// 32-bit date, kept in a physical integer column or as decimal text.
//
// Class part of the serialized parameters, after the common head
// (vek_formatter.h):
//   4 or 8    the null value, raw little-endian, 8 bytes for INT64 and the
//             low 4 bytes otherwise; only below format version 2304 and
//             when the field is nullable
//   Vluint7   maximum size (digits)
// Example: a version-512 INT32 field with null value -1 and 10 digits:
//   06 | 16 GUID bytes | FF FF FF FF | 0A
// From version 2304 the same field is 06 | 16 GUID bytes | 0A.
//
//   class              physical  value type  digits  null values compared
//   CI32I16Formatter   INT32     1 INT16     5       yes
//   CI32I32Formatter   INT32     2 INT32     10      yes
//   CI32DateV2Formatter INT32    15 date     10      yes
//   CI32OidFormatter   INT32     4 OID       10      yes
//   CI64I64Formatter   INT64     3 INT64     20      yes
//   CStrI16Formatter   text      1 INT16     5       no
//   CStrI32Formatter   text      2 INT32     10      no
//   CStrOidFormatter   text      4 OID       10      no
//   CStrI64Formatter   text      3 INT64     20      yes
#pragma once

#include "container/formatters/vek_formatter.h"

namespace zefdb_utils {

class CGenIntFormatter : public VekFormatter {
 public:
  std::uint32_t getFieldType() const override { return type_; }
  void setIntNullValue(std::int64_t value) override;
  std::int32_t getFieldInfo(VekFieldInfo* info) const override;
  std::int32_t compareParams(const IVekFormatter9x0* other) override;
  std::int32_t mergeParams(const IVekFormatter9x0* other) override { return mergeSizeAndNullable(other); }
  std::uint32_t getValue(const VekColumn* row, decore::gis_variant_t& value) override;
  std::uint32_t getParamsSize() const override;
  void writeParams(BYTE* out) override;
  std::int32_t readParams(ParamReader& in, const GUID* physFieldGuid) override;
  bool convertColumnImpl(VekColumn* source, VekColumn* destination) override;

  std::int64_t getIntNullValue() const { return nullValue_; }

 protected:
  enum class Physical { int32, int64, text };

  CGenIntFormatter(const GUID& guid, std::uint32_t codePage, VekFieldType type, Physical physical, std::uint32_t digits,
                   bool skipNullCompare = false);

 private:
  std::uint32_t nullValueBytes() const;
  std::int64_t storedNullValue() const;
  std::uint32_t destinationValueSize() const;
  bool convertInt32(VekColumn* source, VekColumn* destination);
  bool convertText(VekColumn* source, VekColumn* destination);

  VekFieldType type_;
  Physical physical_;
  std::int64_t nullValue_ = 0x7FFFFFFF;
  bool skipNullCompare_;
};

class CI32I16Formatter final : public CGenIntFormatter {
 public:
  CI32I16Formatter(const GUID& guid, std::uint32_t codePage)
      : CGenIntFormatter(guid, codePage, kVekInt16, Physical::int32, 5) {}
};

class CI32I32Formatter : public CGenIntFormatter {
 public:
  CI32I32Formatter(const GUID& guid, std::uint32_t codePage) : CI32I32Formatter(guid, codePage, kVekInt32) {}

 protected:
  CI32I32Formatter(const GUID& guid, std::uint32_t codePage, VekFieldType type)
      : CGenIntFormatter(guid, codePage, type, Physical::int32, 10) {}
};

class CI32DateV2Formatter final : public CI32I32Formatter {
 public:
  CI32DateV2Formatter(const GUID& guid, std::uint32_t codePage) : CI32I32Formatter(guid, codePage, kVekDateInt32) {}
};

class CI32OidFormatter final : public CI32I32Formatter {
 public:
  CI32OidFormatter(const GUID& guid, std::uint32_t codePage) : CI32I32Formatter(guid, codePage, kVekOid) {}
};

class CI64I64Formatter final : public CGenIntFormatter {
 public:
  CI64I64Formatter(const GUID& guid, std::uint32_t codePage)
      : CGenIntFormatter(guid, codePage, kVekInt64, Physical::int64, 20) {}
};

class CStrI64Formatter final : public CGenIntFormatter {
 public:
  CStrI64Formatter(const GUID& guid, std::uint32_t codePage)
      : CGenIntFormatter(guid, codePage, kVekInt64, Physical::text, 20) {}
};

// The text classes below INT64 leave null values out of the comparison.
class CGenStrIntFormatter : public CGenIntFormatter {
 protected:
  CGenStrIntFormatter(const GUID& guid, std::uint32_t codePage, VekFieldType type, std::uint32_t digits)
      : CGenIntFormatter(guid, codePage, type, Physical::text, digits, true) {}
};

class CStrI16Formatter : public CGenStrIntFormatter {
 public:
  CStrI16Formatter(const GUID& guid, std::uint32_t codePage) : CStrI16Formatter(guid, codePage, kVekInt16, 5) {}

 protected:
  CStrI16Formatter(const GUID& guid, std::uint32_t codePage, VekFieldType type, std::uint32_t digits)
      : CGenStrIntFormatter(guid, codePage, type, digits) {}
};

class CStrI32Formatter : public CStrI16Formatter {
 public:
  CStrI32Formatter(const GUID& guid, std::uint32_t codePage) : CStrI32Formatter(guid, codePage, kVekInt32, 10) {}

 protected:
  CStrI32Formatter(const GUID& guid, std::uint32_t codePage, VekFieldType type, std::uint32_t digits)
      : CStrI16Formatter(guid, codePage, type, digits) {}
};

class CStrOidFormatter final : public CStrI32Formatter {
 public:
  CStrOidFormatter(const GUID& guid, std::uint32_t codePage) : CStrI32Formatter(guid, codePage, kVekOid, 10) {}
};

}  // namespace zefdb_utils
