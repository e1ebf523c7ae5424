/*
 * Answers the questions about a field type from one constant table, which the getters search
 * through defaultsOf; a code without a row gets a neutral fallback row, so the lookup itself
 * cannot fail.
 */
#include "sources/compress/GpZefFieldTypes.h"

#include "container/formatters/formatter_guids.h"

namespace gpzefparams {

namespace {

using namespace zefdb_utils;

// A null name makes getFieldTypeName use its fallback text. nullValue has no such check and is
// therefore "" where there is none.
struct TypeDefaults {
  std::int32_t type;
  const char* name;
  std::int32_t width;
  std::int32_t precision;
  const char* nullValue;
  GUID formatter512;
  GUID formatter2304;
};

// Rows are found by their type code, not by position, so their order is free; if a code appeared
// twice, the first row would win.
constexpr TypeDefaults kTypes[] = {
    {kFieldUndefined, "Undefined", 0, 0, "", GUID_NULL, GUID_NULL},
    {kFieldSmallInt, "SmallInt", 5, 0, "0x7FFF", kI32I32FormatterGuid, kI32I16FormatterGuid},
    {kFieldInteger, "Integer", 10, 0, "0x7FFFFFFF", kI32I32FormatterGuid, kI32I32FormatterGuid},
    {kFieldFloat, "Float", 13, 7, "0x7FFFFFFF", kDblDblFormatterGuid, kDblFixFormatterGuid},
    {kFieldDouble, "Double", 19, 15, "0x7FFFFFFFFFFFFFFF", kStrDblFormatterGuid, kDblDblFormatterGuid},
    {kFieldString, "String", 255, 0, "0x0001", kStrStrFormatterGuid, kStrStrFormatterGuid},
    {kFieldBlob, "Blob", 0, 0, "", kStrStrFormatterGuid, kStrBlobFormatterGuid},
    {kFieldDate, "Date", 255, 0, "0xFFFFFFFF", kI32DateV2FormatterGuid, kTimeTimeFormatterGuid},
    {kFieldShape, "Shape", 0, 0, "", kShapeFormatterGuid, kShapeFormatterGuid},
    {kFieldRaster, "Raster", 1024, 0, "", GUID_NULL, kRasterFormatterGuid},
    {kFieldExtent, "Extent", 0, 0, "", GUID_NULL, kRasterFormatterGuid},
    {kFieldInt64, "Int64", 19, 0, "0x7FFFFFFFFFFFFFFF", GUID_NULL, kI64I64FormatterGuid},
    {kFieldGuid, nullptr, 32, 0, "", kStrStrFormatterGuid, kStrGuidFormatterGuid},
    {kFieldOid, "OID", 10, 0, "0x7FFFFFFF", GUID_NULL, kI32OidFormatterGuid},
    {kFieldGlobalId, nullptr, 32, 0, "", kStrStrFormatterGuid, kStrGuidFormatterGuid},
};

constexpr TypeDefaults kUnknownType = {0, nullptr, 0, 0, "", GUID_NULL, GUID_NULL};

// The result refers to a constant with static lifetime, so callers may hold on to it.
const TypeDefaults& defaultsOf(std::int32_t type) {
  for (const TypeDefaults& row : kTypes) {
    if (row.type == type) return row;
  }
  return kUnknownType;
}

}  // namespace

decore::str_t getFieldTypeName(std::int32_t type) {
  const char* name = defaultsOf(type).name;
  return decore::str_t(name ? name : "Unknown field type");
}

std::int32_t getDefaultWidth(std::int32_t type) { return defaultsOf(type).width; }

std::int32_t getDefaultPrecision(std::int32_t type) { return defaultsOf(type).precision; }

decore::str_t getDefaultNullValue(std::int32_t type) { return decore::str_t(defaultsOf(type).nullValue); }

// 2304 is the first version that takes the second column; 512 and 2303 both take the first. Int64
// at 512 therefore yields GUID_NULL, at 2304 the I64I64 formatter.
GUID getDefaultFormatterGuid(std::int32_t type, std::uint32_t version) {
  const TypeDefaults& row = defaultsOf(type);
  return isFormatVersion2304(version) ? row.formatter2304 : row.formatter512;
}

}  // namespace gpzefparams
