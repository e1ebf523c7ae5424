/*
 * Holds a constant registry of the column compressors, keyed by GUID, and answers questions about
 * them: family, name, allowed field count, value size and default extended parameters. Every
 * registry query goes through findKind, and a GUID it does not know gets a permissive or empty
 * answer, except in getValueSize, which throws. The functions in gpzefparams at the end work the
 * other way round and choose a default compressor from a field type and format version, a shape
 * type or a raster kind. There is no mutable state, so no order of calls matters.
 */
#include "sources/compress/GpZefCompressorsInfo.h"

#include "Compressor/compressor_guids.h"
#include "core/exception.h"
#include "core/guid.h"
#include "core/shp.h"
#include "sources/compress/GpZefCompressionParams.h"

namespace gpzef::CompressorsInfo {

namespace {

using namespace zefdb_utils;
using Defaults = std::span<const DefaultParameter>;

// ---------------------------------------------------------------------------
// Default extended parameters
// ---------------------------------------------------------------------------

constexpr DefaultParameter kNumlen32[] = {
    {"baseonflag", "false"}, {"baseonvalue", "0x0"}, {"fulltableflag", "false"}, {"multbyflag", "false"},
    {"multbyvalue", "0x1"},  {"repeatbit", "false"}, {"zflag", "true"},          {"zvalue", "0x7FFFFFFF"}};
// Differs from the 32-bit set only in "zvalue", which is the largest signed 64-bit number instead
// of the largest 32-bit one.
constexpr DefaultParameter kNumlen64[] = {
    {"baseonflag", "false"}, {"baseonvalue", "0x0"}, {"fulltableflag", "false"}, {"multbyflag", "false"},
    {"multbyvalue", "0x1"},  {"repeatbit", "false"}, {"zflag", "true"},          {"zvalue", "0x7FFFFFFFFFFFFFFF"}};
// The run-length kinds have a second base, "rlebaseonflag" with "rlebaseonvalue", next to the
// ordinary one.
constexpr DefaultParameter kRleNumlen[] = {{"baseonflag", "false"},    {"baseonvalue", "0x0"}, {"rlebaseonflag", "false"},
                                           {"rlebaseonvalue", "0x0"}, {"zflag", "true"},      {"zvalue", "0x7FFFFFFF"}};
constexpr DefaultParameter kRleNumlen64[] = {{"baseonflag", "false"},    {"baseonvalue", "0x0"},
                                             {"rlebaseonflag", "false"}, {"rlebaseonvalue", "0x0"},
                                             {"zflag", "true"},          {"zvalue", "0x7FFFFFFFFFFFFFFF"}};
// Shared by SYMBOL and WORD. Because "autoparams" starts as "true", setupParameters ignores a
// "repeatbit" added to these defaults until "autoparams" is changed too.
constexpr DefaultParameter kSymbolWord[] = {
    {"atomsize", "2"}, {"autoparams", "true"}, {"repeatflag", "false"}, {"zflag", "true"}, {"zvalue", "0x0001"}};
constexpr DefaultParameter kSepSymbol[] = {
    {"atomsize", "2"}, {"repeatflag", "false"}, {"zflag", "true"}, {"zvalue", "0x0001"}};
constexpr DefaultParameter kRleSymbolWord[] = {{"atomsize", "2"},       {"rlebaseonflag", "false"},
                                               {"rlebaseonvalue", "0x0"}, {"zflag", "true"},
                                               {"zvalue", "0x0001"}};
// No "autoparams" here, so setupParameters takes the compressor as configured by hand and reads
// "separateflag". Its "false" matters: setupParameters treats a missing flag as true.
constexpr DefaultParameter kFreqWord[] = {{"atomsize", "2"},         {"repeatflag", "false"},
                                          {"separateflag", "false"}, {"separatevalue", "0x0001"},
                                          {"threshold", "2"},        {"zflag", "true"},
                                          {"zvalue", "0x0001"}};
constexpr DefaultParameter kRleFreqWord[] = {{"atomsize", "2"},         {"rlebaseonflag", "false"},
                                             {"rlebaseonvalue", "0x0"}, {"separateflag", "false"},
                                             {"separatevalue", "0x0001"}, {"threshold", "2"},
                                             {"zflag", "true"},          {"zvalue", "0x0001"}};
// The centre coordinates use the bit form of doubles, 16 hex digits, and not a decimal "0".
constexpr DefaultParameter kPoint[] = {{"autoparams", "true"},
                                       {"baseoncenterflag", "false"},
                                       {"centerx", "0x0000000000000000"},
                                       {"centery", "0x0000000000000000"},
                                       {"nullsonlyflag", "false"},
                                       {"precision", "15"}};
constexpr DefaultParameter kLine[] = {{"autoparams", "true"},
                                      {"firstpointbasedonflag", "false"},
                                      {"firstpointx", "0x0000000000000000"},
                                      {"firstpointy", "0x0000000000000000"},
                                      {"firstprevflag", "false"},
                                      {"precision", "15"}};
// Serves the SEPLINE and BBLINE kinds, 32-bit and 64-bit. It has neither "autoparams" nor
// "precision".
constexpr DefaultParameter kSepBoxLine[] = {{"firstpointbasedonflag", "false"},
                                            {"firstpointx", "0x0000000000000000"},
                                            {"firstpointy", "0x0000000000000000"},
                                            {"firstprevflag", "false"}};
// The precision suits a Double; a lone Float gets 7 through getDefaultPrecision. "zflag" starts as
// "false", unlike in the integer kinds, but a Compressor built from a field replaces it with the
// field's nullability.
constexpr DefaultParameter kDouble[] = {{"precision", "15"}, {"zflag", "false"}, {"zvalue", "0x7FFFFFFFFFFFFFFF"}};
// The 7 holds for a compressor made from its GUID alone. For a lone field getDefaultPrecision
// gives 3 for a Float and 5 for a Double.
constexpr DefaultParameter kFixed[] = {{"precision", "7"}, {"zflag", "false"}, {"zvalue", "0x7FFFFFFF"}};
constexpr DefaultParameter kDateTime[] = {{"zflag", "false"}, {"zvalue", "0x7FFFFFFFFFFFFFFF"}};
constexpr DefaultParameter kZips[] = {{"zflag", "true"}, {"zvalue", "0x7FFFFFFF"}};

// ---------------------------------------------------------------------------
// The registry
// ---------------------------------------------------------------------------

enum Family : unsigned { kPlain = 0, kText = 1, kShape = 2, kShape64 = 4, kNoZMNoCurves = 8 };
// How a value's size follows from its field.
enum class Size { fixed, twiceWidth, width };
// 0 can serve as the marker because no kind demands zero fields; the fixed counts in the registry
// are 1, 2 and 4.
constexpr std::size_t kAnyCount = 0;

// One row of the registry. A new compressor needs a row here, or findKind misses it: getValueSize
// then throws and the family queries answer false.
struct Kind {
  GUID guid;
  const char* name;  // null: the blob kind
  // Family bits combined with |. POINT64, for instance, is both kShape and kShape64, so it counts
  // as a shape compressor in either query.
  unsigned family;
  // The exact number of logical fields a column must have, or kAnyCount for no restriction.
  std::size_t fieldCount;
  Size size;
  // Read only when size is Size::fixed. Shape kinds hold 0 here, so getValueSize gives 0 for them.
  std::int64_t fixedSize;
  // Refers to the constant arrays above, which live as long as the program, so spans handed out by
  // getDefaultParameters stay valid.
  Defaults defaults;
};

// In ascending order of the first 32-bit word.
constexpr Kind kKinds[] = {
    {kFixedCompressorGuid, "FIXED", kPlain, 1, Size::fixed, 8, kFixed},
    {kRleNumlenCompressorGuid, "RLENUMLEN", kPlain, 1, Size::fixed, 4, kRleNumlen},
    {kLineCompressorGuid, "LINE", kShape, 1, Size::fixed, 0, kLine},
    {kPoint64CompressorGuid, "POINT64", kShape | kShape64, 1, Size::fixed, 0, kPoint},
    {kSepLine64CompressorGuid, "SEPLINE64", kShape | kShape64 | kNoZMNoCurves, 1, Size::fixed, 0, kSepBoxLine},
    {kZipsCompressorGuid, "ZIPS", kPlain, 2, Size::fixed, 4, kZips},
    {kRangeCompressorGuid, "RANGE", kPlain, 4, Size::fixed, 4, {}},
    {kLine64CompressorGuid, "LINE64", kShape | kShape64, 1, Size::fixed, 0, kLine},
    {kSymbolCompressorGuid, "SYMBOL", kText, kAnyCount, Size::twiceWidth, 0, kSymbolWord},
    {kNumlen64CompressorGuid, "NUMLEN64", kPlain, 1, Size::fixed, 8, kNumlen64},
    {kDoubleCompressorGuid, "DOUBLE", kPlain, kAnyCount, Size::fixed, 8, kDouble},
    {kRleWordCompressorGuid, "RLEWORD", kText, kAnyCount, Size::twiceWidth, 0, kRleSymbolWord},
    {kSepLineCompressorGuid, "SEPLINE", kShape | kNoZMNoCurves, 1, Size::fixed, 0, kSepBoxLine},
    {kPointCompressorGuid, "POINT", kShape, 1, Size::fixed, 0, kPoint},
    {kRleSymbolCompressorGuid, "RLESYMBOL", kText, kAnyCount, Size::twiceWidth, 0, kRleSymbolWord},
    {kSepSymbolCompressorGuid, "SEPSYMBOL", kText, kAnyCount, Size::twiceWidth, 0, kSepSymbol},
    {kNumlen32CompressorGuid, "NUMLEN32", kPlain, 1, Size::fixed, 4, kNumlen32},
    {kRleNumlen64CompressorGuid, "RLENUMLEN64", kPlain, 1, Size::fixed, 8, kRleNumlen64},
    {kFreqWordCompressorGuid, "FREQWORD", kText, kAnyCount, Size::twiceWidth, 0, kFreqWord},
    {kWordCompressorGuid, "WORD", kText, kAnyCount, Size::twiceWidth, 0, kSymbolWord},
    {kBlobCompressorGuid, nullptr, kPlain, kAnyCount, Size::width, 0, {}},
    {kRleFreqWordCompressorGuid, "RLEFREQWORD", kText, kAnyCount, Size::twiceWidth, 0, kRleFreqWord},
    {kBBLineCompressorGuid, "BBLINE", kShape | kNoZMNoCurves, 1, Size::fixed, 0, kSepBoxLine},
    {kDateTimeCompressorGuid, "DATETIME", kPlain, kAnyCount, Size::twiceWidth, 0, kDateTime},
    {kBBLine64CompressorGuid, "BBLINE64", kShape | kShape64 | kNoZMNoCurves, 1, Size::fixed, 0, kSepBoxLine},
};

// A linear scan that stops at the first match, so it does not depend on the order of the rows. The
// pointer refers to the constant table and must not be freed.
const Kind* findKind(const GUID& guid) {
  for (const Kind& kind : kKinds) {
    if (utils::Guid(kind.guid) == utils::Guid(guid)) return &kind;
  }
  return nullptr;
}

// True when the kind has at least one of the given bits. An unknown GUID is in no family, and
// asking for kPlain, which is 0, is false for every kind.
bool inFamily(const GUID& guid, unsigned family) {
  const Kind* kind = findKind(guid);
  return kind && (kind->family & family) != 0;
}

// The characters of the field's longest text.
std::int32_t textWidth(const gpzefparams::LogicalField& field) {
  // kUnboundedWidth is a marker and not a length, so it has to be replaced before getValueSize
  // doubles it.
  return field.getWidth() == kUnboundedWidth ? kLongestUnboundedText : field.getWidth();
}

// Marked noreturn so that getValueSize can use the pointer from findKind right after the check.
[[noreturn]] void throwUnknownGuid(const GUID& guid) {
  decore::str_t message;
  message.format(u"Unknown compressor's GUID '%s'", utils::guidToString(guid).c_str());
  decore::src_location_t(u"sources\\compress\\GpZefCompressorsInfo", __LINE__).raise(message);
}

}  // namespace

// Compares with the given list only and never consults the registry; an empty list gives false.
bool isAnyOf(const GUID& guid, std::initializer_list<GUID> kinds) {
  for (const GUID& kind : kinds) {
    if (IsEqualGUID(guid, kind)) return true;
  }
  return false;
}

bool isStringCompressor(const GUID& guid) { return inFamily(guid, kText); }
bool isShapeCompressor(const GUID& guid) { return inFamily(guid, kShape); }
bool isShape64Compressor(const GUID& guid) { return inFamily(guid, kShape64); }
// Phrased as the absence of a restriction, so kinds that are not shape compressors, and unknown
// GUIDs, answer true as well. Ask isShapeCompressor first where that matters, as setupParameters
// does.
bool supportsZM(const GUID& guid) { return !inFamily(guid, kNoZMNoCurves); }
bool supportsCurves(const GUID& guid) { return !inFamily(guid, kNoZMNoCurves); }

// The blob kind is registered without a name, so it appears in messages as its GUID, just like an
// unknown compressor.
decore::str_t getName(const GUID& guid) {
  const Kind* kind = findKind(guid);
  return kind && kind->name ? decore::str_t(kind->name) : utils::guidToString(guid);
}

// ZIPS accepts exactly 2 fields and RANGE exactly 4. An unknown GUID is not refused here, so a
// true answer does not prove that the compressor exists.
bool isFieldCountAllowed(const GUID& guid, std::size_t logicalFieldCount) {
  const Kind* kind = findKind(guid);
  return !kind || kind->fieldCount == kAnyCount || kind->fieldCount == logicalFieldCount;
}

std::int64_t getValueSize(const GUID& guid, const gpzefparams::LogicalField& field) {
  const Kind* kind = findKind(guid);
  if (!kind) throwUnknownGuid(guid);
  switch (kind->size) {
    // A width of 20 gives 40. The width is widened to 64 bits before the doubling, so a large one
    // cannot overflow.
    case Size::twiceWidth: return 2 * static_cast<std::int64_t>(textWidth(field));
    case Size::width: return field.getWidth();
    case Size::fixed: break;
  }
  return kind->fixedSize;
}

// The result is empty both for an unknown GUID and for a kind without defaults, such as RANGE or
// the blob kind; callers cannot tell the two apart.
std::span<const DefaultParameter> getDefaultParameters(const GUID& guid) {
  const Kind* kind = findKind(guid);
  return kind ? kind->defaults : Defaults();
}

// Only a Float or Double under DOUBLE or FIXED has a default; -1 reports that any other pairing
// has none.
std::int32_t getDefaultPrecision(const GUID& guid, std::int32_t fieldType) {
  bool isDouble = utils::Guid(guid) == utils::Guid(kDoubleCompressorGuid);
  bool isFixed = utils::Guid(guid) == utils::Guid(kFixedCompressorGuid);
  if (fieldType == gpzefparams::kFieldFloat) return isDouble ? 7 : isFixed ? 3 : -1;
  if (fieldType == gpzefparams::kFieldDouble) return isDouble ? 15 : isFixed ? 5 : -1;
  return -1;
}

}  // namespace gpzef::CompressorsInfo

namespace gpzefparams {

// Float, Double, Date and Int64 change compressor with the version: a Double gets SYMBOL at 512
// and DOUBLE at 2304. PhysicalField::setVersion recognises an untouched column by the defaults of
// its old version, so changing a mapping also changes which columns are moved to the new defaults.
GUID getDefaultCompressorGuid(std::int32_t fieldType, std::uint32_t version) {
  using namespace zefdb_utils;
  bool v2304 = isFormatVersion2304(version);
  switch (fieldType) {
    case kFieldSmallInt: case kFieldInteger: case kFieldOid: return kNumlen32CompressorGuid;
    case kFieldFloat: return v2304 ? kDoubleCompressorGuid : kFixedCompressorGuid;
    case kFieldDouble: return v2304 ? kDoubleCompressorGuid : kSymbolCompressorGuid;
    case kFieldString: return kFreqWordCompressorGuid;
    case kFieldBlob: return kBlobCompressorGuid;
    case kFieldDate: return v2304 ? kDateTimeCompressorGuid : kNumlen32CompressorGuid;
    case kFieldInt64: return v2304 ? kNumlen64CompressorGuid : kSymbolCompressorGuid;
    case kFieldGuid: case kFieldGlobalId: return kSymbolCompressorGuid;
    // Shape and Raster fields have no default by type alone; the two functions below choose for
    // them.
    default: return GUID_NULL;
  }
}

// Only the general type counts, so a polygon with Z values gets LINE just like a flat one, which
// works because LINE carries no Z, M or curve restriction. The 64-bit kinds are never chosen here.
GUID getDefaultShapeCompressorGuid(std::uint32_t shapeType) {
  std::uint32_t general = 0;
  decore::shp_t::decodeShapeType(shapeType, &general);
  switch (general) {
    case decore::kShapePoint: return zefdb_utils::kPointCompressorGuid;
    case decore::kShapePolyline: case decore::kShapePolygon: case decore::kShapeMultipoint:
    case decore::kShapeMultipatch: return zefdb_utils::kLineCompressorGuid;
    default: return GUID_NULL;
  }
}

// Like the shape choice, this takes no format version, so the result is the same at 512 and 2304.
GUID getDefaultRasterCompressorGuid(std::int32_t rasterKind) {
  switch (rasterKind) {
    case 1: return zefdb_utils::kNumlen32CompressorGuid;
    case 2: return zefdb_utils::kFreqWordCompressorGuid;
    default: return GUID_NULL;
  }
}

}  // namespace gpzefparams
