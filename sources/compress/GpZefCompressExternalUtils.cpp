/*
 * Decides how fine a shape's coordinate grid is and whether it needs a 64-bit compressor.
 * Resolutions are first limited for formats that lack such compressors, then applyResolution tests
 * them against the bounding box and stores them. A needed switch is made at once or left pending
 * in the compressor's compressormustbe64bits parameter, which applyPending64BitSwitch and
 * normaliseGeometryParameters act on later. The stored grid sizes can finally be compared with
 * those of the source, with warnings where they differ.
 */
#include "sources/compress/GpZefCompressExternalUtils.h"

#include <algorithm>
#include <cmath>

#include "Compressor/compressor_guids.h"
#include "core/exception.h"
#include "dataconn/description_results.h"
#include "sources/GpZefDataConnWotUtils.h"
#include "sources/compress/GpZefFieldTypes.h"

namespace gpzef {

namespace {

constexpr double kDefaultXYResolution = 9e-6;
constexpr double kDefaultZResolution = 1e-5;

struct Shifts {
  double x, y, z;
};

// A stored shift wins over the box minimum. With the defaults, distances from the shift run from 0
// to the size of the box.
Shifts shiftsOf(const gpzefparams::Compressor& compressor, const decore::bbox_t& box) {
  return {compressor.get_param("shiftx", box.xmin), compressor.get_param("shifty", box.ymin),
          compressor.get_param("shiftz", box.zmin)};
}

bool hasZ(const decore::bbox_t& box) { return (box.state & decore::bbox_t::kHasZ) != 0; }

// The default is applied before the lower bound, so it can be raised too: an unset resolution with
// default 9e-6 and lowest 2e-5 ends as 2e-5.
void limitResolution(double& resolution, double defaultResolution, double lowest) {
  if (resolution == kUnsetResolution || resolution < 0) resolution = defaultResolution;
  if (resolution < lowest) resolution = lowest;
}

// The 32-bit shape kinds and their 64-bit twins.
struct Twin {
  GUID from, to;
};
// A compressor without an entry here keeps its GUID when switchTo64BitCompressor runs.
constexpr Twin kTwins[] = {
    {zefdb_utils::kSepLineCompressorGuid, zefdb_utils::kSepLine64CompressorGuid},
    {zefdb_utils::kBBLineCompressorGuid, zefdb_utils::kBBLine64CompressorGuid},
    {zefdb_utils::kPointCompressorGuid, zefdb_utils::kPoint64CompressorGuid},
    {zefdb_utils::kLineCompressorGuid, zefdb_utils::kLine64CompressorGuid},
};

[[noreturn]] void throwNo64BitCompressors(double xyResolution, double zResolution) {
  decore::str_t zPart, message;
  if (zResolution > 0) zPart.format(u", %.8g for Z", zResolution);
  message.format(
      u"Provided resolution (%.8g for XY%s) cannot be set because 64 bits compressors are not supported in ZEF "
      u"version 2",
      xyResolution, zPart.c_str());
  decore::src_location_t(u"sources\\compress\\GpZefCompressExternalUtils", __LINE__).raise(message);
}

// Resolutions that the source or the parameters do not give stay below 0.
constexpr double kNoSourceResolution = -10.0;
// Both markers are negative, so warnOfDifference stays silent when either side is unknown.
constexpr double kNoStoredResolution = -11.0;

void warnOfDifference(gpzef_utils::Messages* sink, const char16_t* axis, const decore::str_t& suffix, double stored,
                      double source) {
  if (source <= 0 || stored <= 0 || stored == source) return;
  decore::str_t warning;
  warning.format(u"%s resolution%s differs from source (%.8g instead of %.8g)", axis, suffix.c_str(), stored, source);
  gpzef_utils::Messages::addNonEmptyWarning(sink, warning);
}

}  // namespace

// Dividing the farthest distance from the shift by kGridLimit gives the finest step whose cell
// numbers stay within the limit. Formats that pass the version check are left alone, as they can
// switch to 64 bits instead.
void limitResolutionForVersion(double& xyResolution, double& zResolution, const gpzefparams::PhysicalField& shape,
                               const decore::bbox_t& box) {
  if (gpzefparams::isFormatVersion2304(shape.getVersion())) return;
  Shifts shift = shiftsOf(shape.getCompressor(), box);
  double xy = std::max({std::fabs(box.xmax - shift.x), std::fabs(box.xmin - shift.x), std::fabs(box.ymax - shift.y),
                        std::fabs(box.ymin - shift.y)});
  limitResolution(xyResolution, kDefaultXYResolution, xy / kGridLimit);
  double z = std::max(std::fabs(box.zmin - shift.z), std::fabs(box.zmax - shift.z));
  limitResolution(zResolution, kDefaultZResolution, z / kGridLimit);
}

// A resolution of 0 or less counts as not given and is not tested. A distance exactly at the limit
// still fits 32 bits.
bool needs64BitGrid(double xyResolution, double zResolution, const decore::bbox_t& box, double shiftX, double shiftY,
                    double shiftZ) {
  if (xyResolution > 0) {
    double limit = kGridLimit * xyResolution;
    for (double distance : {std::fabs(box.xmin - shiftX), std::fabs(box.xmax - shiftX), std::fabs(box.ymin - shiftY),
                            std::fabs(box.ymax - shiftY)}) {
      if (distance > limit) return true;
    }
  }
  // The Z bounds count only if the box says it has Z.
  if (hasZ(box) && zResolution > 0) {
    double limit = kGridLimit * zResolution;
    if (std::fabs(box.zmin - shiftZ) > limit || std::fabs(box.zmax - shiftZ) > limit) return true;
  }
  return false;
}

void switchTo64BitCompressor(gpzefparams::Compressor& compressor, double xyResolution, double zResolution) {
  // Checked before anything changes, so a refused switch leaves the compressor as it was. The two
  // resolutions serve just the error text.
  if (!gpzefparams::isFormatVersion2304(compressor.getVersion())) throwNo64BitCompressors(xyResolution, zResolution);
  // The copy holds the old parameters, from which the geometry ones and zflag are brought back
  // after the GUID has changed.
  gpzefparams::Compressor before = compressor;
  for (const Twin& twin : kTwins) {
    if (utils::Guid(compressor.getGuid()) != utils::Guid(twin.from)) continue;
    compressor.setGuid(twin.to);
    break;
  }
  compressor.mergeGeometryParameters(before, false);
  if (before.has_param("zflag")) compressor.set_param("zflag", before.get_param("zflag", false));
  // Clears the pending mark, so a later applyPending64BitSwitch does nothing.
  compressor.set_param("compressormustbe64bits", false);
}

// With switchNow false a needed switch is only marked. With it true the switch happens if this box
// needs it or an earlier call left the mark. A mark is not removed when the new resolution no
// longer needs it.
void applyResolution(gpzefparams::PhysicalField& shape, double xyResolution, double zResolution,
                     std::int32_t precision, const decore::bbox_t& box, bool switchNow) {
  gpzefparams::Compressor& compressor = shape.getCompressor();
  Shifts shift = shiftsOf(compressor, box);
  bool needs = needs64BitGrid(xyResolution, zResolution, box, shift.x, shift.y, shift.z);
  if (needs && !switchNow) {
    compressor.set_param("compressormustbe64bits", true);
  } else if (switchNow && (needs || compressor.get_param("compressormustbe64bits", false))) {
    switchTo64BitCompressor(compressor, xyResolution, zResolution);
  }
  // Set after the switch so that the new values replace those merged from the old compressor.
  // Values of 0 or less leave the stored ones alone.
  if (xyResolution > 0) compressor.set_param("gridsize", xyResolution);
  if (zResolution > 0) compressor.set_param("gridsizez", zResolution);
  if (precision > 0) compressor.set_param("precision", precision);
  // The lock is set even when no resolution was given.
  compressor.set_param("gridsizeislocked", true);
}

void applyPending64BitSwitch(gpzefparams::Compressor& compressor) {
  if (!compressor.get_param("compressormustbe64bits", false)) return;
  switchTo64BitCompressor(compressor, compressor.get_param("gridsize", 0.0), compressor.get_param("gridsizez", 0.0));
}

void normaliseGeometryParameters(gpzefparams::CompressParameters& parameters) {
  for (std::size_t i = 0; i < parameters.getPhysicalFieldCount(); ++i) {
    gpzefparams::PhysicalField& field = parameters.getPhysicalField(i);
    for (std::size_t j = 0; j < field.getLogicalFieldCount(); ++j) {
      if (field.getLogicalField(j).getType() != gpzefparams::kFieldShape) continue;
      // Working on a copy leaves the field untouched if the switch throws. If the group has a
      // second shape field, it finds the mark already cleared.
      gpzefparams::Compressor compressor = field.getCompressor();
      applyPending64BitSwitch(compressor);
      field.setCompressor(compressor);
    }
  }
}

void reportResolutionDifferences(gpzef_utils::Messages* sink, IConnection& connection, const decore::str_t& tableName,
                                 const gpzefparams::CompressParameters& parameters, std::int32_t mode) {
  int shape = parameters.findShapeField();
  if (shape < 0) return;
  RefPtr<IResultGeometryDescription> geometry = describeGeometry(connection, tableName);
  // The markers remain where the source gives no resolution. M is fetched along with the others
  // but not compared.
  double sourceXY = kNoSourceResolution, sourceZ = kNoSourceResolution, sourceM = kNoSourceResolution;
  geometry->getResolutions(sourceXY, sourceZ, sourceM);
  const gpzefparams::Compressor& compressor = parameters.getPhysicalField(shape).getCompressor();
  double storedXY = compressor.get_param("gridsize", kNoStoredResolution);
  double storedZ = compressor.get_param("gridsizez", kNoStoredResolution);
  // Any other mode leaves the suffix empty, and the warning then names just the axis.
  decore::str_t suffix;
  if (mode == kResolutionsOfParametersFile) suffix = u" in resulting parameters file";
  if (mode == kResolutionsOfCompressedData) suffix = u" of compressed data";
  warnOfDifference(sink, u"XY", suffix, storedXY, sourceXY);
  warnOfDifference(sink, u"Z", suffix, storedZ, sourceZ);
}

}  // namespace gpzef
