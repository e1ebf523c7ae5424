/*
 * Turns the compression parameters of one column into the parameter block of its compressor.
 * setupParameters is the entry: it runs checkFieldCount first, then fills the members that belong
 * to the GUID's kind, and ends with the grid and the Z, M and curve checks when the kind is a
 * shape compressor. Null values and grid come from the states passed in, the switches from the
 * column's Compressor. Members that a kind does not use keep what the block held before, so the
 * caller has to pass a fresh one.
 */
#include "sources/compress/GpZefCompressorSetup.h"

#include "Compressor/compressor_guids.h"
#include "core/shp.h"
#include "sources/compress/GpZefCompressUtils.h"
#include "sources/compress/GpZefCompressorsInfo.h"
#include "sources/compress/GpZefDataCompressorErrors.h"

namespace gpzefcompress {

namespace {

using namespace zefdb_utils;
namespace info = gpzef::CompressorsInfo;

using info::isAnyOf;

// The coders whose terminator is the atom 0, so that a value of several
// zero-padded texts would end at its first padding.
bool isSymbolOrFrequentWordCoder(const GUID& guid) {
  // WORD and RLEWORD are text kinds too but are left out, so checkFieldCount lets them take
  // several text fields.
  return isAnyOf(guid, {kSymbolCompressorGuid, kRleSymbolCompressorGuid, kSepSymbolCompressorGuid,
                        kFreqWordCompressorGuid, kRleFreqWordCompressorGuid});
}

// A RANGE or ZIPS null: the low 32 bits, and bit 63 to say that one is given.
std::int64_t pairedNullValue(std::int32_t value) {
  // Widening a negative value sets the upper 32 bits, so readers can rely on the low half only. 5
  // becomes 0x8000000000000005, and a null of 0 still differs from a plain 0.
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(static_cast<std::int64_t>(value)) | (1ull << 63));
}

// Reading logical field 0 relies on checkFieldCount having run: the registry gives each shape kind
// a count of exactly one.
void setupShapeParameters(VekParamSet& ps, const GUID& guid, const gpzefparams::PhysicalField& field,
                          const ShapeState& shapeState) {
  bool hasZ = false, hasM = false, hasCurves = false;
  decore::shp_t::decodeShapeType(static_cast<std::uint32_t>(shapeState.shapeType), nullptr, &hasZ, &hasM, &hasCurves);
  const decore::str_t& source = field.getLogicalField(0).getSourceName();
  if (!info::supportsZM(guid) && (hasZ || hasM)) data_fault::noZMSupport(source, info::getName(guid));
  if (!info::supportsCurves(guid) && hasCurves) data_fault::noCurveSupport(source, info::getName(guid));
  ps.shiftX = shapeState.originX;
  ps.shiftY = shapeState.originY;
  ps.gridSize = shapeState.gridSize;
  ps.shiftZ = shapeState.originZ;
  ps.gridSizeZ = shapeState.gridSizeZ;
  // SEPLINE and BBLINE kinds have no "precision" among their defaults and fall back to 15 here.
  ps.precision = static_cast<std::uint32_t>(field.getCompressor().get_param("precision", 15));
}

}  // namespace

// With least 9e-6 and nothing configured, a computed 1e-7 gives 9e-6 and a computed 0.001 stays
// 0.001. A configured 0.01 beats a computed 0.001; a configured 0.0001 loses to it unless locked.
// Once a size is configured, least replaces only an exact 0.
double chooseGridSize(double configured, double computed, double least, bool locked) {
  double size;
  if (configured == kNoGrid) {
    size = computed >= least ? computed : least;
  } else if (!locked) {
    size = configured > computed ? configured : computed;
  } else {
    size = configured;
  }
  return size == 0.0 ? least : size;
}

decore::str_t getFieldGroupName(const gpzefparams::PhysicalField& field) {
  decore::str_t names;
  for (std::size_t i = 0; i < field.getLogicalFieldCount(); ++i) {
    if (i > 0) names += u", ";
    names += field.getLogicalField(i).getName();
  }
  if (field.getLogicalFieldCount() < 2) return names;
  return decore::str_t(u"[") + names + u"]";
}

// The three tests catch different cases: 40 fields under DOUBLE pass the first and fail the
// second, two fields under SYMBOL fail only the third.
void checkFieldCount(const GUID& guid, const gpzefparams::PhysicalField& field) {
  std::size_t count = field.getLogicalFieldCount();
  if (!info::isFieldCountAllowed(guid, count)) {
    data_fault::fieldCountNotAllowed(getFieldGroupName(field), count, info::getName(guid));
  }
  if (count > kMostGroupFields) data_fault::groupTooLarge(getFieldGroupName(field), count);
  if (count >= 2 && isSymbolOrFrequentWordCoder(guid)) {
    data_fault::textGroupRefused(getFieldGroupName(field), info::getName(guid));
  }
}

void setupParameters(VekParamSet& ps, const GUID& guid, const gpzefparams::PhysicalField& field,
                     const FieldState& fieldState, const ShapeState& shapeState) {
  checkFieldCount(guid, field);
  const gpzefparams::Compressor& p = field.getCompressor();
  // While "autoparams" is "true", as in the defaults of SYMBOL, WORD, POINT and LINE, the
  // configured switches below are not copied into the block.
  const bool automatic = p.get_param("autoparams", false);
  const bool present = fieldState.nullValue.present;
  const decore::str_t& nullText = fieldState.nullValue.text;

  if (isAnyOf(guid, {kNumlen32CompressorGuid, kRleNumlenCompressorGuid, kNumlen64CompressorGuid,
                     kRleNumlen64CompressorGuid})) {
    if (present) ps.intNullValue = getIntNull(nullText);
  } else if (isAnyOf(guid, {kFixedCompressorGuid, kDoubleCompressorGuid})) {
    if (present) ps.dblNullValue = getDoubleNull(nullText);
    // The compressor's own "precision" wins; without one, the first logical field's precision
    // serves the whole group.
    ps.precision = static_cast<std::uint32_t>(p.get_param("precision", field.getLogicalField(0).getPrecision()));
  } else if (isAnyOf(guid, {kSymbolCompressorGuid, kWordCompressorGuid})) {
    if (present) ps.nullSymbol = getStrNull(nullText);
    if (!automatic) ps.repeatBit = p.get_param("repeatbit", false);
    ps.atomSize = 2;
  } else if (isAnyOf(guid, {kRleSymbolCompressorGuid, kSepSymbolCompressorGuid, kRleWordCompressorGuid})) {
    if (present) ps.nullSymbol = getStrNull(nullText);
    ps.atomSize = 2;
  } else if (isAnyOf(guid, {kFreqWordCompressorGuid, kRleFreqWordCompressorGuid})) {
    if (present) ps.nullSymbol = getStrNull(nullText);
    const bool repeatBitRead = IsEqualGUID(guid, kFreqWordCompressorGuid);
    if (!automatic && repeatBitRead) ps.repeatBit = p.get_param("repeatbit", false);
    if (!automatic && p.get_param("separateflag", true)) {
      ps.separatorValue = static_cast<std::uint32_t>(p.get_param("separatevalue", 32));
    }
    ps.atomSize = 2;
  } else if (IsEqualGUID(guid, kDateTimeCompressorGuid)) {
    ps.hasMillisecs = p.get_param("hasmillisecs", false);
  } else if (isAnyOf(guid, {kRangeCompressorGuid, kZipsCompressorGuid})) {
    if (present) ps.intNullValue = pairedNullValue(getIntNull(nullText));
  } else if (isAnyOf(guid, {kPointCompressorGuid, kPoint64CompressorGuid})) {
    if (!automatic) ps.baseOnCenterFlag = p.get_param("baseoncenterflag", false);
  } else if (isAnyOf(guid, {kLineCompressorGuid, kLine64CompressorGuid})) {
    if (!automatic) {
      ps.firstPointBasedOnFlag = p.get_param("firstpointbasedonflag", false);
      ps.firstPrevFlag = p.get_param("firstprevflag", false);
    }
  }

  // Stands outside the chain because SEPLINE and BBLINE kinds match no branch above yet need the
  // grid as well.
  if (info::isShapeCompressor(guid)) setupShapeParameters(ps, guid, field, shapeState);
}

}  // namespace gpzefcompress
