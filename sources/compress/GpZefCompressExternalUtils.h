// The grid of a shape field. Every coordinate is stored as a whole number of
// grid steps ("gridsize", "gridsizez") from a shift ("shiftx", "shifty",
// "shiftz"; where unset, the box's minimum of the axis). The 32-bit shape
// compressors reach at most 2147483643 steps from the shift; their 64-bit
// twins (LINE64, SEPLINE64, POINT64, BBLINE64) reach further but exist only
// from format version 2304 on. These functions keep a shape field's grid
// within that limit: they raise a resolution that is too fine for 512,
// decide when a resolution needs a 64-bit compressor, and switch to it or
// refuse; and they warn when the stored grid differs from the source's.
//
// The compressor parameters read and written: "shiftx", "shifty", "shiftz",
// "gridsize", "gridsizez", "precision", "gridsizeislocked",
// "compressormustbe64bits" (a switch that is due) and "zflag".
#pragma once

#include <cstdint>

#include "core/bbox.h"
#include "core/str.h"
#include "core/tool_utils.h"
#include "dataconn/connection.h"
#include "sources/compress/GpZefCompressionParams.h"

namespace gpzef {

constexpr double kGridLimit = 2147483643.0;
// An XY or Z resolution that was never set.
constexpr double kUnsetResolution = 1.7976931348623157e308;

// Below version 2304 only (the physical field's): an unset or negative
// resolution becomes 9e-6 for XY, 1e-5 for Z, and then each is raised to at
// least the largest distance of the box from the shifts over the grid
// limit. 0 is neither unset nor negative: it is raised to that least value.
void limitResolutionForVersion(double& xyResolution, double& zResolution, const gpzefparams::PhysicalField& shape,
                               const decore::bbox_t& box);
// Whether a corner of the box lies more than the grid limit of steps from
// the shifts: in XY when the XY resolution is above 0, in Z when the box
// has Z and the Z resolution is above 0.
bool needs64BitGrid(double xyResolution, double zResolution, const decore::bbox_t& box, double shiftX, double shiftY,
                    double shiftZ);
// The 64-bit twin of a 32-bit shape compressor, with its default
// parameters and the old geometry parameters where it lacks them (so a
// default "precision" stays), "zflag" kept and no switch due; any other
// GUID keeps its parameters. Below version 2304 (the compressor's) it
// throws decore::Exception "Provided resolution (%.8g for XY%s) cannot be
// set because 64 bits compressors are not supported in ZEF version 2", %s
// being ", %.8g for Z" with a Z resolution above 0.
void switchTo64BitCompressor(gpzefparams::Compressor& compressor, double xyResolution, double zResolution);
// Sets the grid of the field's compressor: "gridsize" and "gridsizez" from
// the resolutions above 0, "precision" when above 0 (callers pass -7 or -1
// to leave it), "gridsizeislocked". When the grid needs 64 bits the switch
// is made now (switchNow) or marked due; with switchNow a switch already
// due is made too. The switch throws below version 2304.
void applyResolution(gpzefparams::PhysicalField& shape, double xyResolution, double zResolution,
                     std::int32_t precision, const decore::bbox_t& box, bool switchNow);
// Makes a switch that is due, with the compressor's own grid sizes.
void applyPending64BitSwitch(gpzefparams::Compressor& compressor);
// applyPending64BitSwitch for the compressor of every physical field that
// holds a Shape logical field.
void normaliseGeometryParameters(gpzefparams::CompressParameters& parameters);

// What reportResolutionDifferences names the stored grid after; any other
// mode names nothing.
constexpr std::int32_t kResolutionsOfParametersFile = 0;  // " in resulting parameters file"
constexpr std::int32_t kResolutionsOfCompressedData = 1;  // " of compressed data"

// A warning through the sink (which may be missing) for each of "gridsize"
// and "gridsizez" of the first shape field that differs from the table's
// own XY or Z resolution: "XY resolution%s differs from source (%.8g
// instead of %.8g)", stored value first, and the same for "Z resolution".
// A grid that either side does not give (unset, or at most 0) is never
// compared. Parameters without a shape field ask nothing; the failures of
// the geometry description pass on.
void reportResolutionDifferences(gpzef_utils::Messages* sink, IConnection& connection, const decore::str_t& tableName,
                                 const gpzefparams::CompressParameters& parameters, std::int32_t mode);

}  // namespace gpzef
