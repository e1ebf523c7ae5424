// The floating-point formatters: logical FLOAT64 and FLOAT32 fields kept in
// a physical double column or as decimal text, with the field's precision
// (digits after the decimal point).
//
// Class part of the serialized parameters, after the common head
// (vek_formatter.h):
//   8         the null value, its raw little-endian IEEE bytes; only below
//             format version 2304 and when the field is nullable
//   Vluint7   maximum size
//   Vluint7   precision
// Example: a version-512 FLOAT64 field with null value 1.5, 15 digits of
// which 3 after the point:
//   06 | 16 GUID bytes | 00 00 00 00 00 00 F8 3F | 0F | 03
//
//   class              physical  value type   null values compared
//   CDblDblFormatter   double    6 FLOAT64    yes
//   CStrDblFormatter   text      6 FLOAT64    no
//   CDblFixFormatter   double    5 FLOAT32    yes
//   CStrFixFormatter   text      5 FLOAT32    no
#pragma once

#include "container/formatters/vek_formatter.h"

namespace zefdb_utils {

class CGenDblFormatter : public VekFormatter {
 public:
  std::uint32_t getFieldType() const override { return type_; }
  void setDblParam(std::int32_t precision) override { precision_ = precision; }
  void setDblNullValue(double value) override;
  std::int32_t getFieldInfo(VekFieldInfo* info) const override;
  std::int32_t compareParams(const IVekFormatter9x0* other) override;
  std::int32_t mergeParams(const IVekFormatter9x0* other) override;
  std::uint32_t getValue(const VekColumn* row, decore::gis_variant_t& value) override;
  std::uint32_t getParamsSize() const override;
  void writeParams(BYTE* out) override;
  std::int32_t readParams(ParamReader& in, const GUID* physFieldGuid) override;
  bool convertColumnImpl(VekColumn* source, VekColumn* destination) override;

  double getDblNullValue() const { return nullValue_; }
  std::int32_t getPrecision() const { return precision_; }

 protected:
  CGenDblFormatter(const GUID& guid, std::uint32_t codePage, VekFieldType type, bool textColumn);

 private:
  std::uint32_t nullValueBytes() const;
  // The value and its hash, as the field's type holds it.
  std::uint32_t store(double number, decore::gis_variant_t& value) const;

  VekFieldType type_;
  bool textColumn_;
  double nullValue_ = 0.0;
  std::int32_t precision_ = 0;
  bool skipNullCompare_;
};

class CDblDblFormatter final : public CGenDblFormatter {
 public:
  CDblDblFormatter(const GUID& guid, std::uint32_t codePage) : CGenDblFormatter(guid, codePage, kVekFloat64, false) {}
};

class CStrDblFormatter final : public CGenDblFormatter {
 public:
  CStrDblFormatter(const GUID& guid, std::uint32_t codePage) : CGenDblFormatter(guid, codePage, kVekFloat64, true) {}
};

class CDblFixFormatter final : public CGenDblFormatter {
 public:
  CDblFixFormatter(const GUID& guid, std::uint32_t codePage) : CGenDblFormatter(guid, codePage, kVekFloat32, false) {}
};

class CStrFixFormatter final : public CGenDblFormatter {
 public:
  CStrFixFormatter(const GUID& guid, std::uint32_t codePage) : CGenDblFormatter(guid, codePage, kVekFloat32, true) {}
};

}  // namespace zefdb_utils
