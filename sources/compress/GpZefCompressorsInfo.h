// The compressor registry: every column-compressor GUID with its name, its
// family, how many logical fields one physical field may group under it,
// how many bytes one stored value takes, and the extended parameters a new
// compressor starts with; and the default compressor of every field type.
// The GUIDs are the factory's (Compressor/compressor_guids.h); the table is
// in GpZefCompressorsInfo.cpp.
//
// Default compressor of a field type (the version test: at least 2304):
//   type                       below 2304         2304 and above
//   SmallInt, Integer, OID     NUMLEN32           NUMLEN32
//   Float                      FIXED              DOUBLE
//   Double                     SYMBOL             DOUBLE
//   String                     FREQWORD           FREQWORD
//   Blob                       the blob kind      the blob kind
//   Date                       NUMLEN32           DATETIME
//   Int64                      SYMBOL             NUMLEN64
//   GUID, GlobalID             SYMBOL             SYMBOL
//   Shape, Raster, Extent, other: the null GUID
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>

#include "core/str.h"
#include "platform/win/guid.h"

namespace gpzefparams {
class LogicalField;
}

namespace gpzef::CompressorsInfo {

// Whether the GUID is one of the kinds.
bool isAnyOf(const GUID& guid, std::initializer_list<GUID> kinds);
// SYMBOL, RLESYMBOL, SEPSYMBOL, WORD, RLEWORD, FREQWORD, RLEFREQWORD.
bool isStringCompressor(const GUID& guid);
// LINE, SEPLINE, POINT, BBLINE and their 64-bit twins.
bool isShapeCompressor(const GUID& guid);
bool isShape64Compressor(const GUID& guid);
// False for SEPLINE, BBLINE and their 64-bit twins only.
bool supportsZM(const GUID& guid);
bool supportsCurves(const GUID& guid);
// "NUMLEN32"; the braced upper-case GUID text for one without a name (the
// blob kind, an unknown GUID).
decore::str_t getName(const GUID& guid);
// 1 for the integer, FIXED and shape kinds, 4 for RANGE, 2 for ZIPS; any
// count for the others and for unknown GUIDs.
bool isFieldCountAllowed(const GUID& guid, std::size_t logicalFieldCount);
// Bytes of one value of the field: fixed by kind, 2 x width for the text
// kinds and DATETIME, width for the blob kind. An unbounded text (width
// 2147483647) counts as its longest value, 256 characters, which is all the
// data compressor lets through: a text group's offsets stay within the
// packed value. A GUID outside the registry throws decore::Exception
// "Unknown compressor's GUID '%s'".
std::int64_t getValueSize(const GUID& guid, const gpzefparams::LogicalField& field);
// The width of a text field without limit, and the most characters a value
// of one may have.
constexpr std::int32_t kUnboundedWidth = 2147483647;
constexpr std::int32_t kLongestUnboundedText = 256;

// One default extended parameter, as its stored text.
struct DefaultParameter {
  const char* name;
  const char* value;
};
// Empty for RANGE, the blob kind, the null GUID and unknown GUIDs.
std::span<const DefaultParameter> getDefaultParameters(const GUID& guid);

// The "precision" a lone field of the type starts with under the
// compressor: DOUBLE gives Float 7 and Double 15, FIXED Float 3 and Double
// 5; -1 for every other pair.
std::int32_t getDefaultPrecision(const GUID& guid, std::int32_t fieldType);

}  // namespace gpzef::CompressorsInfo

namespace gpzefparams {

GUID getDefaultCompressorGuid(std::int32_t fieldType, std::uint32_t version);
// By the shape type's general type: POINT for points, LINE for polylines,
// polygons, multipoints and multipatches, the null GUID otherwise. The
// 64-bit kinds are never chosen here.
GUID getDefaultShapeCompressorGuid(std::uint32_t shapeType);
// 1 (an integer column) gives NUMLEN32, 2 (a text column) FREQWORD, any
// other kind the null GUID.
GUID getDefaultRasterCompressorGuid(std::int32_t rasterKind);

}  // namespace gpzefparams
