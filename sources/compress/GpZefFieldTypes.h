// The field-type codes of the compression parameters and what each type
// starts with: its name, width, precision, null text and, by format
// version, its formatter. These codes are not the formatters' value types
// nor the host's field types.
//
//   code  name        width  prec  null                  formatter <2304 / >=2304
//   -1    Undefined   0      0                           none / none
//    1    SmallInt    5      0     0x7FFF                I32I32 / I32I16
//    2    Integer     10     0     0x7FFFFFFF            I32I32 / I32I32
//    3    Float       13     7     0x7FFFFFFF            DblDbl / DblFix
//    4    Double      19     15    0x7FFFFFFFFFFFFFFF    StrDbl / DblDbl
//    5    String      255    0     0x0001                StrStr / StrStr
//    6    Blob        0      0                           StrStr / StrBlob
//    7    Date        255    0     0xFFFFFFFF            I32DateV2 / TimeTime
//    8    Shape       0      0                           Shape / Shape (32-bit)
//    9    Raster      1024   0                           none / Raster
//   10    Extent      0      0                           none / Raster
//   11    Int64       19     0     0x7FFFFFFFFFFFFFFF    none / I64I64
//   12    (GUID)      32     0                           StrStr / StrGuid
//   13    OID         10     0     0x7FFFFFFF            none / I32Oid
//   14    (GlobalID)  32     0                           StrStr / StrGuid
// Codes 0, 12, 14 and every other code are named "Unknown field type"; the
// writer glue names 12 and 14 itself. Every other code has none of the
// defaults.
#pragma once

#include <cstdint>

#include "core/str.h"
#include "platform/win/guid.h"

namespace gpzefparams {

enum FieldType : std::int32_t {
  kFieldUndefined = -1,
  kFieldSmallInt = 1,
  kFieldInteger = 2,
  kFieldFloat = 3,
  kFieldDouble = 4,
  kFieldString = 5,
  kFieldBlob = 6,
  kFieldDate = 7,
  kFieldShape = 8,
  kFieldRaster = 9,
  kFieldExtent = 10,
  kFieldInt64 = 11,
  kFieldGuid = 12,
  kFieldOid = 13,
  kFieldGlobalId = 14,
};

// The format versions: 512 is every parameter set's default, 2304 enables
// the newer compressors and formatters. Every test is "at least 2304".
constexpr std::uint32_t kFormatVersion512 = 512;
constexpr std::uint32_t kFormatVersion2304 = 2304;
inline bool isFormatVersion2304(std::uint32_t version) { return version >= kFormatVersion2304; }

decore::str_t getFieldTypeName(std::int32_t type);
std::int32_t getDefaultWidth(std::int32_t type);
std::int32_t getDefaultPrecision(std::int32_t type);
decore::str_t getDefaultNullValue(std::int32_t type);
// The null GUID where the type has no formatter at that version.
GUID getDefaultFormatterGuid(std::int32_t type, std::uint32_t version);

}  // namespace gpzefparams
