/*
 * Brings the cells of a record to the value type their compressor takes, and gathers the
 * statistics the formatters need later. The compressor's GUID selects a kind, and normalizeValue
 * converts the cell in place or raises a fault that names the field. Separately, updateValueRange
 * widens the number range, and updateBlockExtent widens a block's box and the largest part and
 * point counts. Both skip nulls and formatters they do not concern. Shapes must be normalized
 * before their extent is taken, because only then is a wrapped shape unpacked.
 */
#include "sources/compress/GpZefValueNormalization.h"

#include <algorithm>

#include "Compressor/compressor_guids.h"
#include "container/formatters/formatter_guids.h"
#include "core/shape_arrays.h"
#include "core/variant_visitors.h"
#include "sources/compress/GpZefCompressorsInfo.h"
#include "sources/compress/GpZefDataCompressorErrors.h"

namespace gpzefcompress {

namespace {

using namespace zefdb_utils;

using gpzef::CompressorsInfo::isAnyOf;
using gpzef::CompressorsInfo::kLongestUnboundedText;
using gpzef::CompressorsInfo::kUnboundedWidth;

bool isNumber(const decore::gis_variant_t& cell) {
  switch (cell.TypeIndex()) {
    case decore::gis_variant_t::typeCode<short>:
    case decore::gis_variant_t::typeCode<int>:
    case decore::gis_variant_t::typeCode<float>:
    case decore::gis_variant_t::typeCode<double>:
    case decore::gis_variant_t::typeCode<std::int64_t>:
      return true;
    default:
      return false;
  }
}

// The characters before the decimal point (all of them without one).
int integerPartLength(const decore::str_t& text) {
  // A minus sign counts too: "-12.5" has an integer part of 3 characters.
  int point = text.find(u'.');
  return point < 0 ? static_cast<int>(text.length()) : point;
}

// Makes the cell a text no longer than the field's width. The caller has already dealt with null
// cells.
void normalizeText(decore::gis_variant_t& cell, const gpzefparams::LogicalField& logical, const RecordPosition& where) {
  decore::str_t* text = cell.GetPtr<decore::str_t>();
  if (!text) {
    utils::StringVisitor visitor;
    cell.Accept(visitor);
    if (!visitor.ok) data_fault::notAString(logical.getName());
    // Cutting digits before the point would change the number, so such a number is refused: at
    // width 3, "1234.5" has 4 and fails, while "12.345" passes and is later cut to "12.". Values
    // that are not numbers, and cells that were text from the start, are simply cut.
    if (isNumber(cell) && integerPartLength(visitor.text) > logical.getWidth()) {
      data_fault::numberTooWide(logical.getName(), visitor.text, logical.getWidth(), where.record, where.blockName);
    }
    cell = visitor.text;
    // The pointer is fetched again because the cell held no text until the assignment above.
    text = cell.GetPtr<decore::str_t>();
  }
  const std::int32_t width = logical.getWidth();
  const auto length = static_cast<std::int64_t>(text->length());
  if (length > width) {
    *text = text->left(width);
  } else if (width == kUnboundedWidth && length > kLongestUnboundedText) {
    // Reached only when the text fits the width, so this limit concerns fields of unbounded width
    // alone.
    data_fault::textTooLong(logical.getName(), kUnboundedWidth, kLongestUnboundedText);
  }
}

}  // namespace

ValueKind valueKindOf(const GUID& guid) {
  if (isAnyOf(guid, {kNumlen32CompressorGuid, kRleNumlenCompressorGuid, kRangeCompressorGuid, kZipsCompressorGuid}))
    return ValueKind::integer32;
  if (isAnyOf(guid, {kNumlen64CompressorGuid, kRleNumlen64CompressorGuid})) return ValueKind::integer64;
  if (isAnyOf(guid, {kFixedCompressorGuid, kDoubleCompressorGuid})) return ValueKind::floating;
  if (gpzef::CompressorsInfo::isStringCompressor(guid)) return ValueKind::text;
  // Shape, date-time and blob compressors end here, as does an unknown GUID; their cells are not
  // converted.
  return ValueKind::asItIs;
}

bool isDoubleFormatter(const GUID& formatterGuid) {
  return isAnyOf(formatterGuid,
                 {kDblDblFormatterGuid, kDblFixFormatterGuid, kStrDblFormatterGuid, kStrFixFormatterGuid});
}

void updateValueRange(const GUID& formatterGuid, const decore::gis_variant_t& value, DoubleRange& range) {
  // The formatter decides, not the cell's type: an integer cell under a double formatter is
  // converted and counted.
  if (value.IsNull() || !isDoubleFormatter(formatterGuid)) return;
  bool ok = true;
  double x = utils::getDouble(value, ok);
  if (!ok) data_fault::notFloatingPoint();
  range.min = std::min(x, range.min);
  range.max = std::max(x, range.max);
}

void updateBlockExtent(const GUID& formatterGuid, ShapeState& shapeState, std::size_t block,
                       const decore::gis_variant_t& value) {
  if (!IsEqualGUID(formatterGuid, kShapeFormatterGuid) || value.IsNull()) return;
  const decore::shp_t& shape = value.Get<decore::shp_t>();
  // The checked access throws for a block without a box, before the maxima below are touched.
  decore::bbox_t& box = shapeState.blockExtents.at(block);
  shapeState.maxPartCount = std::max(shapeState.maxPartCount, shape.partCount());
  shapeState.maxPointCount = std::max(shapeState.maxPointCount, shape.pointCount());
  // Has to precede the union, since uniteShapeExtent gives a point's box the state found here;
  // otherwise the first point would be united as an empty box.
  if (box.state == decore::bbox_t::kEmpty) box.state = decore::bbox_t::kNormal;
  uniteShapeExtent(shape, box);
}

void uniteShapeExtent(const decore::shp_t& shape, decore::bbox_t& box) {
  if (shape.generalType() != decore::kShapePoint) {
    box.unite(shape.getExtent());
    return;
  }
  // For a point the box is built from its single coordinate pair, with both limits equal, instead
  // of being asked of the shape.
  decore::bbox_t point;
  point.state = box.state;
  point.xmin = point.xmax = shape.x(0);
  point.ymin = point.ymax = shape.y(0);
  box.unite(point);
}

void normalizeValue(decore::gis_variant_t& cell, const gpzefparams::PhysicalField& field, std::size_t logical,
                    const FieldState& fieldState, const RecordPosition& where) {
  // Looks the kind up from the GUID on every call; a caller with many cells of one field can work
  // it out once and use the other overload.
  normalizeValue(cell, valueKindOf(field.getCompressor().getGuid()), field.getLogicalField(logical), fieldState, where);
}

void normalizeValue(decore::gis_variant_t& cell, ValueKind kind, const gpzefparams::LogicalField& logicalField,
                    const FieldState& fieldState, const RecordPosition& where) {
  // Stands before the return for asItIs, the kind of shape compressors, or wrapped shapes would
  // never be unpacked. The shape is first taken into a local because assigning to the cell
  // replaces the wrapper being read.
  if (const decore::ShapeWrapper* wrapper = cell.GetPtr<decore::ShapeWrapper>()) {
    decore::shp_t shape = wrapper->get()->toShp();
    cell = shape;
  }
  if (kind == ValueKind::asItIs) return;
  if (cell.IsNull()) {
    // A null cell stays null here, and is accepted only when the field has a null value to stand
    // for it. Cells of kind asItIs have already returned, so their nulls are not checked.
    if (!fieldState.nullValue.present) data_fault::nullNotAllowed(logicalField.getName());
    return;
  }
  // A value already of the kind stays as it is.
  if ((kind == ValueKind::integer32 && cell.GetPtr<int>()) ||
      (kind == ValueKind::integer64 && cell.GetPtr<std::int64_t>()) ||
      (kind == ValueKind::floating && cell.GetPtr<double>())) {
    return;
  }
  bool ok = true;
  switch (kind) {
    case ValueKind::integer32: {
      std::int64_t value = utils::getInteger(cell, ok);
      if (!ok) data_fault::notAnInteger(logicalField.getName());
      // Keeps the low 32 bits: 4294967295 becomes -1.
      cell = static_cast<int>(static_cast<std::uint32_t>(value));
      break;
    }
    case ValueKind::integer64: {
      std::int64_t value = utils::getInteger(cell, ok);
      if (!ok) data_fault::notAnInteger(logicalField.getName());
      cell = value;
      break;
    }
    case ValueKind::floating: {
      double value = utils::getDouble(cell, ok);
      if (!ok) data_fault::notADouble(logicalField.getName());
      cell = value;
      break;
    }
    case ValueKind::text:
      normalizeText(cell, logicalField, where);
      break;
    // Not reached, as this kind returned before the switch.
    case ValueKind::asItIs:
      break;
  }
}

}  // namespace gpzefcompress
