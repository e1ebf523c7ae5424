/*
 * Turns a logical field, its compressor and the statistics gathered from the data into a
 * configured container formatter. The field's type and the compressor's GUID are first mapped to a
 * pair of type names, with which the factory is asked for a formatter. configureFormatter then
 * branches on the value type that this formatter reports, not on the logical type, and sets null
 * values, number widths, fill characters, shape grid or raster data. The value ranges and shape
 * limits must be complete by then, since they are read here once and not followed further. A
 * running offset links the calls for the fields of one physical field.
 */
#include "sources/compress/GpZefFormatterSetup.h"

#include <cmath>
#include <cstring>

#include "Compressor/compressor_guids.h"
#include "container/formatters/formatter_factory.h"
#include "container/formatters/vek_column.h"
#include "sources/compress/GpZefCompressUtils.h"
#include "sources/compress/GpZefCompressorsInfo.h"
#include "sources/compress/GpZefFileWriterErrors.h"

namespace gpzefcompress {

namespace {

using namespace zefdb_utils;
namespace info = gpzef::CompressorsInfo;

// Digits before the point of x, one more for a sign.
std::int32_t integerDigits(double x) {
  // The test for 1 keeps log10 away from 0 and from fractions, which count as one digit. 123.4 has
  // log10 of about 2.09, so 2 + 1 = 3 digits; -123.4 needs 4 and 0.5 needs 1.
  std::int32_t digits = std::fabs(x) >= 1 ? static_cast<std::int32_t>(std::floor(std::log10(std::fabs(x)))) + 1 : 1;
  return x < 0 ? digits + 1 : digits;
}

// Stores one UTF-16 unit low byte first, whatever the byte order of the machine, and sets the
// length to 2 bytes: 0x0041 becomes 41 00.
void putCharacter(BYTE* out, std::uint32_t& length, WCHAR character) {
  length = 2;
  out[0] = static_cast<BYTE>(character & 0xFF);
  out[1] = static_cast<BYTE>(character >> 8);
}

std::int64_t nullIntegerOf(const FieldState& fieldState) { return getIntNull(fieldState.nullValue.text); }

}  // namespace

decore::str_t getLogicalTypeName(std::int32_t type, const GUID& compressorGuid) {
  switch (type) {
    case gpzefparams::kFieldSmallInt:
      return u"INT16";
    case gpzefparams::kFieldInteger:
      return u"INT32";
    case gpzefparams::kFieldFloat:
      return u"FLOAT32";
    case gpzefparams::kFieldDouble:
      return u"FLOAT64";
    case gpzefparams::kFieldString:
      return u"STRING";
    case gpzefparams::kFieldBlob:
      return u"BLOB";
    case gpzefparams::kFieldDate:
      return u"DATETIME";
    case gpzefparams::kFieldShape:
      // The only type whose name depends on the compressor; for the others the GUID is ignored.
      return info::isShape64Compressor(compressorGuid) ? u"SHAPE64" : u"SHAPE";
    case gpzefparams::kFieldRaster:
      return u"RASTER";
    case gpzefparams::kFieldInt64:
      return u"INT64";
    case gpzefparams::kFieldGuid:
      return u"GUID";
    case gpzefparams::kFieldOid:
      return u"OID";
    case gpzefparams::kFieldGlobalId:
      return u"GlobalID";
    default:
      return decore::str_t();
  }
}

decore::str_t getPhysicalTypeName(const GUID& guid) {
  // These groups agree with those of valueKindOf, which decides the type a cell is converted to. A
  // compressor added to one and not the other would get values of another type than its formatter
  // is named for.
  if (info::isAnyOf(guid,
                    {kNumlen32CompressorGuid, kRleNumlenCompressorGuid, kRangeCompressorGuid, kZipsCompressorGuid}))
    return u"INT32";
  if (info::isAnyOf(guid, {kNumlen64CompressorGuid, kRleNumlen64CompressorGuid})) return u"INT64";
  if (info::isAnyOf(guid, {kFixedCompressorGuid, kDoubleCompressorGuid})) return u"FLOAT64";
  if (info::isStringCompressor(guid)) return u"STRING";
  // Tested before the general shape test, so a GUID that satisfied both would be named SHAPE64.
  if (info::isShape64Compressor(guid)) return u"SHAPE64";
  if (info::isShapeCompressor(guid)) return u"SHAPE";
  if (IsEqualGUID(guid, kDateTimeCompressorGuid)) return u"DATETIME";
  if (IsEqualGUID(guid, kBlobCompressorGuid)) return u"BLOB";
  return decore::str_t();
}

FormatterPtr createFieldFormatter(std::uint32_t version, const gpzefparams::LogicalField& logical,
                                  const GUID& compressorGuid) {
  // An unknown type or GUID reaches the factory as an empty name; there is no earlier check, only
  // the test of the returned pointer.
  FormatterPtr formatter(createFormatter(version, getPhysicalTypeName(compressorGuid).c_str(),
                                         getLogicalTypeName(logical.getType(), compressorGuid).c_str()));
  if (!formatter) writer_fault::formatterNotCreated(logical.getName());
  return formatter;
}

void fitNumberWidth(const DoubleRange& range, std::int32_t& width, std::int32_t& precision) {
  // The wider end of the range decides, and that may be the negative one: for -123.4 to 99 the
  // sign makes it 4 digits against 2. The point is counted only with a precision other than 0.
  std::int32_t digits = std::max(integerDigits(range.min), integerDigits(range.max)) + (precision != 0 ? 1 : 0);
  // Nothing was declared, so the digits are taken from the data: 4 digits leave a precision of 11
  // and a width of 15.
  if (width == 0 && precision == 0) {
    precision = 15 - digits;
    width = digits + precision;
  } else if (width <= digits) {
    // The declared width has no room for decimals, so it grows and the precision is kept: width 4,
    // precision 2 and a maximum of 12345 give 5 + 1 = 6 digits and a width of 8.
    width = digits + precision;
  } else if (precision > width - digits) {
    // The width is kept and the precision gives way: width 8, precision 3 and 6 digits leave a
    // precision of 2.
    precision = width - digits;
  }
  if (precision < 0) precision = 0;
}

StringParams fillStringParams(const gpzefparams::LogicalField& logical, const FieldState& fieldState) {
  StringParams params;
  // The lengths start at 0, and a character that is not set below keeps that length.
  std::memset(&params, 0, sizeof params);
  if (fieldState.nullValue.present) {
    putCharacter(params.nullValue, params.nullLength, getStrNull(fieldState.nullValue.text));
  }
  const decore::str_t justification = logical.get_param("justification", decore::str_t());
  if (justification == u"left") {
    // Left-justified text is filled after its end, right-justified text before its start. Any
    // other justification, or none, leaves both fill lengths at 0.
    putCharacter(params.afterChar, params.afterLength, getStrNull(logical.get_param("after_char", u"0x0020")));
  } else if (justification == u"right") {
    putCharacter(params.beforeChar, params.beforeLength, getStrNull(logical.get_param("before_char", u"0x0020")));
  }
  return params;
}

std::int64_t toGridUnits(double units) {
  // 2^63 itself is beyond the range; NaN fails both tests.
  constexpr double kLimit = 9223372036854775808.0;
  // Written as a negated range test so that NaN, for which every comparison is false, takes this
  // branch before the cast, which would be undefined for it. -2^63 itself is also caught here, but
  // the result is the same number.
  if (!(units > -kLimit && units < kLimit)) return INT64_MIN;
  return static_cast<std::int64_t>(units);
}

shapeParmStruct makeShapeParams(const gpzefparams::PhysicalField& field, const ShapeState& ss) {
  const decore::bbox_t& extent = ss.extent;
  shapeParmStruct params{};
  params.is64 = info::isShape64Compressor(field.getCompressor().getGuid());
  params.shapeType = ss.shapeType;
  params.maxPartCount = ss.maxPartCount;
  params.maxPointCount = ss.maxPointCount;
  params.precision = field.getCompressor().get_param("precision", 15);
  params.gridSize = ss.gridSize;
  params.originX = ss.originX;
  params.originY = ss.originY;
  params.gridSizeZ = ss.gridSizeZ;
  params.originZ = ss.originZ;
  params.mmin = extent.mmin;
  params.mmax = extent.mmax;
  // The limits are stored as whole grid cells from the origin: with origin -400 and grid size 0.5,
  // a coordinate of 10 becomes 410 / 0.5 = 820. The M limits above stay plain doubles. A grid size
  // of 0 makes the quotient infinite or NaN, which toGridUnits turns into INT64_MIN.
  params.zmin = toGridUnits((extent.zmin - ss.originZ) / ss.gridSizeZ);
  params.zmax = toGridUnits((extent.zmax - ss.originZ) / ss.gridSizeZ);
  params.xmin = toGridUnits((extent.xmin - ss.originX) / ss.gridSize);
  params.ymin = toGridUnits((extent.ymin - ss.originY) / ss.gridSize);
  params.xmax = toGridUnits((extent.xmax - ss.originX) / ss.gridSize);
  params.ymax = toGridUnits((extent.ymax - ss.originY) / ss.gridSize);
  return params;
}

void configureFormatter(VekFormatter& formatter, const gpzefparams::PhysicalField& field, std::size_t position,
                        const FieldState& fieldState, const ShapeState& shapeState, std::int64_t& offset) {
  const gpzefparams::LogicalField& logical = field.getLogicalField(position);
  const bool present = fieldState.nullValue.present;
  // The declared width is what the formatter gets as its size, unless a case below replaces it.
  std::int32_t size = logical.getWidth();
  switch (formatter.getFieldType()) {
    case kVekInt16:
    case kVekInt32:
    case kVekInt64:
    case kVekOid:
      if (present) formatter.setIntNullValue(nullIntegerOf(fieldState));
      break;
    case kVekFloat32:
    case kVekFloat64: {
      std::int32_t precision = logical.getPrecision();
      // Changes size as well as precision, so the width handed over at the end may be larger than
      // the declared one.
      fitNumberWidth(fieldState.valueRanges[position], size, precision);
      formatter.setDblParam(precision);
      if (present) formatter.setDblNullValue(getDoubleNull(fieldState.nullValue.text));
      break;
    }
    case kVekString:
      formatter.setStringParams(fillStringParams(logical, fieldState));
      break;
    case kVekShape:
      formatter.setShapeParams(makeShapeParams(field, shapeState));
      size = 0;
      break;
    case kVekDateTime:
      if (present) formatter.setIntNullValue(nullIntegerOf(fieldState));
      formatter.setTimeFlag(logical.get_param("hasmillisecs", false));
      break;
    case kVekGuid:
    case kVekGlobalId:
    case kVekBlob:
      break;
    case kVekDateInt32:
      if (present) formatter.setIntNullValue(nullIntegerOf(fieldState));
      size = 4;
      break;
    case kVekRaster: {
      rasterParmStruct raster;
      if (fieldState.rasterDescription) {
        raster.flags = fieldState.rasterDescription->flags;
        raster.description = fieldState.rasterDescription->description;
        raster.spatialReference = fieldState.rasterDescription->spatialReference;
      }
      // The managed flag decides the size: 4 with it, 1024 without it.
      size = (raster.flags & gpzef::RasterFieldInfo::kManaged) ? 4 : 1024;
      formatter.setRasterParams(raster);
      break;
    }
    default:
      writer_fault::unknownFieldType(logical.getName());
  }
  // Comes after the switch because the cases may still change size, and uses the offset before
  // this field's own value is added.
  formatter.setFieldParams(logical.isNullable(), static_cast<std::int32_t>(offset), GUID_NULL,
                           static_cast<std::uint32_t>(size));
  // The next call therefore sees where its value starts. The calls have to follow the order of the
  // logical fields, with one offset variable for the whole physical field.
  offset += info::getValueSize(field.getCompressor().getGuid(), logical);
}

}  // namespace gpzefcompress
