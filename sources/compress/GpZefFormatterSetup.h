// How the writer glue describes a logical field to the container: the type
// names under which it asks the formatter factory for the field's
// formatter, and what it sets on that formatter (null values, number
// widths, fill characters, the shape grid, the raster description, where
// the field's value starts inside its physical field's packed value).
#pragma once

#include <cstdint>
#include <memory>

#include "container/formatters/vek_formatter.h"
#include "core/str.h"
#include "platform/win/guid.h"
#include "sources/compress/GpZefCompressStates.h"
#include "sources/compress/GpZefCompressionParams.h"

namespace gpzefcompress {

// "INT16", "INT32", "FLOAT32", "FLOAT64", "STRING", "BLOB", "DATETIME",
// "SHAPE" or "SHAPE64" (by the compressor), "RASTER", "INT64", "GUID",
// "OID", "GlobalID"; empty for any other type.
decore::str_t getLogicalTypeName(std::int32_t type, const GUID& compressorGuid);
// "INT32", "INT64", "FLOAT64", "STRING", "SHAPE", "SHAPE64", "DATETIME" or
// "BLOB" by the compressor's kind; empty for an unknown GUID.
decore::str_t getPhysicalTypeName(const GUID& compressorGuid);

struct ReleaseFormatter {
  void operator()(zefdb_utils::VekFormatter* formatter) const { formatter->release(); }
};
using FormatterPtr = std::unique_ptr<zefdb_utils::VekFormatter, ReleaseFormatter>;

// The formatter of the logical field in its physical field at the version,
// from the factory; "Failed to create formatter for field '%s'" when the
// type pair has none.
FormatterPtr createFieldFormatter(std::uint32_t version, const gpzefparams::LogicalField& logical,
                                  const GUID& compressorGuid);

// Grows the width to hold the digits of the range (n, with one more for a
// sign, and one for the point when there is a precision) and fits the
// precision into it; a width and precision of 0 give 15 significant
// places. The precision never ends below 0.
void fitNumberWidth(const DoubleRange& range, std::int32_t& width, std::int32_t& precision);

// The null character (from the field state's null value) and, by the
// field's "justification" ("left" or "right"), its fill character.
zefdb_utils::StringParams fillStringParams(const gpzefparams::LogicalField& logical, const FieldState& fieldState);

// A double of grid units truncated towards zero; NaN and values beyond the
// 64-bit range (the unset limits of an empty box, the Z of shapes without
// Z) give 0x8000000000000000, the bytes stored files hold for them.
std::int64_t toGridUnits(double units);

// The shape parameters of a shape field under this compressor.
zefdb_utils::shapeParmStruct makeShapeParams(const gpzefparams::PhysicalField& field, const ShapeState& shapeState);

// Configures the formatter of logical field `position` of the physical
// field by the formatter's value type, and then its field parameters with
// the running offset, which then grows by the field's value size. An
// unknown value type: "Unknown field '%s' type".
void configureFormatter(zefdb_utils::VekFormatter& formatter, const gpzefparams::PhysicalField& field,
                        std::size_t position, const FieldState& fieldState, const ShapeState& shapeState,
                        std::int64_t& offset);

}  // namespace gpzefcompress
