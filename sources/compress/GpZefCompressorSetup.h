// How a column compressor of one block is set up from the compression
// parameters: which groups of logical fields it may take, and what its
// parameter block holds (null values, coder switches, the grid of a shape
// field). The data compressor runs these for every block on fresh
// compressors (GpZefDataCompressorStates.cpp).
#pragma once

#include <cstddef>

#include "Compressor/zeftypes.h"
#include "core/str.h"
#include "platform/win/guid.h"
#include "sources/compress/GpZefCompressStates.h"
#include "sources/compress/GpZefCompressionParams.h"

namespace gpzefcompress {

constexpr double kNoGrid = DBL_MAX;  // an origin or grid size not configured
constexpr double kLeastGridSize = 9e-6;
constexpr double kLeastGridSizeZ = 1e-5;
// A group's null mask has one bit per logical field.
constexpr std::size_t kMostGroupFields = 32;

// The grid size of a shape field: the computed one, at least `least`, when
// none is configured; the larger of both when one is; the configured one
// when it is locked. 0 becomes `least`.
double chooseGridSize(double configured, double computed, double least, bool locked);

// The names of the field's logical fields joined by ", ", in brackets when
// there are two or more: [ROAD, CLASS]; ROAD.
decore::str_t getFieldGroupName(const gpzefparams::PhysicalField& field);

// Refuses a group the compressor cannot take: a field count its kind does
// not allow ("Incorrect fields count in group field ..."), more than 32
// fields, or two or more text fields for a symbol or frequent-word coder.
void checkFieldCount(const GUID& guid, const gpzefparams::PhysicalField& field);

// checkFieldCount, then the parameter block of a compressor of this GUID
// from the field's compressor parameters, its null value (fieldState) and,
// for a shape compressor, the dataset's grid (shapeState), which must fit
// the shape type's Z, M and curves. A null text that cannot be read fails
// as GpZefCompressUtils.h says.
void setupParameters(zefdb_utils::VekParamSet& parameters, const GUID& guid, const gpzefparams::PhysicalField& field,
                     const FieldState& fieldState, const ShapeState& shapeState);

}  // namespace gpzefcompress
