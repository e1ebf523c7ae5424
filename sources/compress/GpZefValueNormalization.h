// What the data compressor does with each value of a block as it reads it
// (the double ranges and shape extents it widens) and before it is packed:
// the value becomes the kind the field's column compressor reads (a 32- or
// 64-bit integer, a double, a text cut to the field's width) or is refused
// with the field's name.
#pragma once

#include <cstdint>

#include "core/bbox.h"
#include "core/shp.h"
#include "core/variant.h"
#include "platform/win/guid.h"
#include "sources/compress/GpZefCompressStates.h"
#include "sources/compress/GpZefCompressionParams.h"

namespace gpzefcompress {

// DblDbl, DblFix, StrDbl, StrFix.
bool isDoubleFormatter(const GUID& formatterGuid);
// Widens the range by a value of a field stored by one of the double
// formatters; other fields and nulls leave it. A value that is no number: "Invalid value type. Type should be FLOAT
// or DOUBLE".
void updateValueRange(const GUID& formatterGuid, const decore::gis_variant_t& value, DoubleRange& range);

// For a non-null value of a shape field (the shape formatter): the run's
// largest part and point counts, and the block's box, which becomes normal
// at its first shape.
void updateBlockExtent(const GUID& formatterGuid, ShapeState& shapeState, std::size_t block,
                       const decore::gis_variant_t& value);
// A point adds its point alone (no Z or M); any other shape its extent.
void uniteShapeExtent(const decore::shp_t& shape, decore::bbox_t& box);

// Where a value was read, for the texts that name a record: the block and
// the record's position among those read for the block.
struct RecordPosition {
  const decore::str_t& blockName;
  std::uint32_t record;
};

// The kind of value a column compressor reads.
enum class ValueKind { integer32, integer64, floating, text, asItIs };
ValueKind valueKindOf(const GUID& compressorGuid);

// Makes the cell what the compressor of `field` reads, in place; logical
// names the cell's logical field. A host shape object becomes a shape
// buffer first. A null passes only when the field state has a null value.
// A text longer than the field's width is cut to it, but a number whose
// digits before its decimal point would be cut is refused, naming the value
// and where it was read.
void normalizeValue(decore::gis_variant_t& cell, const gpzefparams::PhysicalField& field, std::size_t logical,
                    const FieldState& fieldState, const RecordPosition& where);
// The same for a compressor whose value kind is known.
void normalizeValue(decore::gis_variant_t& cell, ValueKind kind, const gpzefparams::LogicalField& logical,
                    const FieldState& fieldState, const RecordPosition& where);

}  // namespace gpzefcompress
