/*
 * Turns one logical field of one block into variants, one per row. fieldValues drives the work: it
 * rebuilds the field's formatter from the stored parameters, decodes the mini-block into a
 * physical column, compares the stream header with the formatter, lets the formatter convert the
 * column and reads the result row by row. Failures of the formatter and of the decoder are caught
 * where they arise and rethrown with the field or block they belong to.
 */
#include "platform/rereri/zef_field_values.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "container/formatters/formatter_factory.h"
#include "core/exception.h"
#include "container/formatters/dbl_formatters.h"
#include "container/formatters/int_formatters.h"
#include "platform/rereri/column_decoders.h"
#include "platform/rereri/fixed_reader.h"
#include "platform/rereri/rangeCompressor_reader.h"
#include "platform/rereri/zef_field_errors.h"
#include "platform/rereri/zef_reader_common.h"
#include "platform/win/codepage.h"

namespace zefdb {

namespace {

using zefdb_utils::VekColumn;
using zefdb_utils::VekTextEntry;

// Copies the 16 bytes unswapped, which relies on the stored order being the memory order of a
// GUID.
GUID guidOf(const Guid& bytes) {
  GUID guid;
  std::memcpy(&guid, bytes.data(), sizeof guid);
  return guid;
}

// Zef logical field 2 ("delay").
std::string fieldText(const ZefMainFile& main, std::size_t logField) {
  const std::vector<std::uint8_t>& description = main.logFields()[logField].description;
  // The description is read as UTF-16 units of two bytes, so an odd last byte is left out: 11
  // bytes give 5 units. An empty name leaves just the field number in the text.
  std::u16string name(description.size() / 2, u'\0');
  if (!name.empty()) std::memcpy(name.data(), description.data(), 2 * name.size());
  std::string text = Where{"Zef logical field", static_cast<std::int64_t>(logField)}.text();
  return name.empty() ? text : text + " (\"" + win::fromUtf16(name) + "\")";
}

// physField is not checked here: callers pass a field's resolved physFieldIndex or have called
// miniBlock, which checks it, before.
const ColumnKind& columnKindOf(const ZefMainFile& main, std::size_t physField) {
  const Guid& compressor = main.physFields()[physField].compressorGuid;
  const ColumnKind* kind = findColumnKind(compressor);
  if (kind == nullptr) field_fault::unknownCompressor(physField, zef_detail::guidText(compressor));
  return *kind;
}

// The text of a row, up to its terminator and within its length.
decore::str_t textOf(const VekTextEntry& entry) {
  // entry.length counts bytes and must be positive, as valueAt ensures; a negative one would
  // become a huge size here. Going through c_str() cuts the text at its first zero unit.
  std::u16string units(static_cast<std::size_t>(entry.length) / 2, u'\0');
  if (!units.empty()) std::memcpy(units.data(), entry.bytes, 2 * units.size());
  return decore::str_t(units.c_str());
}

decore::gis_variant_t valueAt(const VekColumn& column, std::uint32_t row) {
  using namespace zefdb_utils;
  // row is widened before multiplying, since row 600000000 of 8-byte values starts at byte
  // 4800000000, beyond 32 bits.
  const BYTE* value = column.values() + std::size_t(row) * column.valueSize;
  if (column.type == kVekString) {
    const auto entry = loadValue<VekTextEntry>(value);
    // Text shows a missing value by its length, so this comes before the isNull test and does not
    // consult it.
    if (entry.length <= 0) return {};
    return textOf(entry);
  }
  if (column.isNull(row)) return {};
  switch (column.type) {
    case kVekInt16:
      return loadValue<short>(value);
    case kVekInt32:
    case kVekOid:
    case kVekDateInt32:
      return loadValue<int>(value);
    case kVekInt64:
      return loadValue<std::int64_t>(value);
    case kVekFloat32:
      return loadValue<float>(value);
    case kVekFloat64:
      return loadValue<double>(value);
    case kVekDateTime:
      return loadValue<decore::datetime_t>(value);
    case kVekGuid:
    case kVekGlobalId:
      return decore::guid_t(loadValue<GUID>(value));
    case kVekBlob: {
      const auto entry = loadValue<VekTextEntry>(value);
      // A negative length is raised to 0 before the cast, which would otherwise turn -1 into
      // 4294967295.
      return decore::blob_t(entry.bytes, static_cast<std::uint32_t>(std::max(entry.length, 0)));
    }
    case kVekShape:
      // Shapes are taken from their own list by row number, not from the value bytes.
      return column.shapes[row];
    default:
      return {};
  }
}

std::string numberText(double value) {
  char text[32];
  // Seventeen significant digits tell any two different doubles apart, so a reported difference is
  // visible in the message. The longest such text, with sign and exponent, fits the 32 bytes.
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// The values a V2 writer takes from the field's parameters, which the
// formatter holds too: FIXED's null value and RANGE's empty value (the low
// 32 bits of the integer null value), when the header gives them.
void checkHeaderAgainstField(const ZefMainFile& main, std::size_t logField, std::size_t block,
                             const zefdb_utils::VekFormatter& formatter) {
  const std::size_t physField = main.logFields()[logField].physFieldIndex;
  const std::string kind = columnKindOf(main, physField).name;
  const std::span<const std::uint8_t> bytes = main.miniBlock(block, physField);
  const Layout layout = layoutOf(main.header().version);
  if (bytes.empty()) return;  // a block without records and bytes
  if (kind == "FIXED") {
    // A formatter of another class gives a null pointer here, and the header then goes unchecked;
    // the same holds for RANGE below.
    const auto* numbers = dynamic_cast<const zefdb_utils::CGenDblFormatter*>(&formatter);
    const std::optional<double> nullValue = fixedNullValue(bytes, layout);
    // NaN equals nothing, so a NaN on either side counts as a difference.
    if (numbers && nullValue && !(*nullValue == numbers->getDblNullValue()))
      field_fault::headerDiffersFromField(fieldText(main, logField), block, "FIXED", "null value",
                                          numberText(*nullValue), numberText(numbers->getDblNullValue()));
  } else if (kind == "RANGE") {
    const auto* numbers = dynamic_cast<const zefdb_utils::CGenIntFormatter*>(&formatter);
    const std::optional<std::uint32_t> empty = rangeEmptyValue(bytes, layout);
    // The cast keeps the low 32 bits: a null value of -1 is compared as 4294967295.
    const auto fieldEmpty = numbers ? static_cast<std::uint32_t>(numbers->getIntNullValue()) : 0;
    if (numbers && empty && *empty != fieldEmpty)
      field_fault::headerDiffersFromField(fieldText(main, logField), block, "RANGE", "empty value",
                                          std::to_string(*empty), std::to_string(fieldEmpty));
  }
}

}  // namespace

FormatterPtr readFieldFormatter(const ZefMainFile& main, std::size_t logField) {
  const std::size_t count = main.logFields().size();
  // Must come before fieldText, which indexes logFields without a check.
  if (logField >= count) zef_fault::indexOutOfRange("logical field", logField, count);
  const ZefLogField& field = main.logFields()[logField];
  const std::string text = fieldText(main, logField);
  const std::uint32_t version = main.header().version;
  const GUID formatterGuid = guidOf(field.formatterGuid);
  FormatterPtr formatter(zefdb_utils::createFormatterByGuid(version, formatterGuid, main.header().codePage));
  if (!formatter) field_fault::unknownFormatter(text, zef_detail::guidText(field.formatterGuid));
  const char* className = zefdb_utils::formatterClassName(formatterGuid);
  const std::vector<std::uint8_t>& params = field.parameters;
  zefdb_utils::ParamReader in(params.data(), params.size());
  // readParams can fail in three ways: a nonzero result, a thrown C string or a RootException.
  // Each ends as a fault that names the field and the formatter.
  try {
    if (formatter->readParams(in, nullptr) != 0) field_fault::parametersRefused(text, className);
  } catch (const char* reason) {
    field_fault::parametersUnreadable(text, className, reason, params.size());
  } catch (const decore::RootException& failure) {
    field_fault::parametersUnreadable(text, className, failure.getMessage().toMultiByte(), params.size());
  }
  // The parameters must be used up exactly: 12 bytes held and 8 read is a fault even though the
  // formatter was satisfied.
  if (in.left() != 0) field_fault::parametersLeftOver(text, className, params.size(), in.consumed());
  const ColumnKind& kind = columnKindOf(main, field.physFieldIndex);
  // A null result means that this formatter does not read this physical type in this format
  // version. Testing it here stops fieldValues before any mini-block is decoded.
  if (zefdb_utils::logicalTypeOfPair(version, kind.physicalType, formatterGuid) == nullptr) {
    field_fault::pairNotInTable(text, className, field.physFieldIndex, kind.name, win::fromUtf16(kind.physicalType));
  }
  return formatter;
}

VekColumn decodePhysicalColumn(const ZefMainFile& main, std::size_t physField, std::size_t block) {
  // miniBlock throws on an index out of range, so it has to run before the unchecked
  // blocks()[block] below.
  const std::span<const std::uint8_t> bytes = main.miniBlock(block, physField);
  const std::size_t rows = main.blocks()[block].recordCount;
  VekColumn column;
  const ColumnKind& kind = columnKindOf(main, physField);
  // Only a block with neither rows nor bytes skips the decoder; if just one of the two is missing,
  // the decoder judges the stream.
  if (rows == 0 && bytes.empty()) {
    column.type = zefdb_utils::kVekNone;
    return column;
  }
  try {
    kind.decode(bytes, rows, layoutOf(main.header().version), column);
  } catch (const CorruptStream& failure) {
    field_fault::miniBlockUnreadable(block, physField, kind.name, failure.what());
  }
  return column;
}

std::vector<decore::gis_variant_t> fieldValues(const ZefMainFile& main, std::size_t logField, std::size_t block) {
  // Read before the block number is checked, so faulty parameters are reported whichever block was
  // asked for.
  FormatterPtr formatter = readFieldFormatter(main, logField);
  if (block >= main.blocks().size()) zef_fault::indexOutOfRange("block", block, main.blocks().size());
  const std::size_t physField = main.logFields()[logField].physFieldIndex;
  VekColumn physical = decodePhysicalColumn(main, physField, block);
  // Done before the return for an empty column, so a header stored for a block without records is
  // compared too.
  checkHeaderAgainstField(main, logField, block, *formatter);
  if (physical.count == 0) return {};
  // Formatters read a number of at least 4 bytes at the offset of a row of
  // numbers; text, blob and shape rows are entries, whose formatters check
  // the offset against each value.
  const std::uint32_t offset = formatter->getOffset();
  const bool entries = physical.type == zefdb_utils::kVekString || physical.type == zefdb_utils::kVekBlob ||
                       physical.type == zefdb_utils::kVekShape;
  // The size is tested first because valueSize - 4 would wrap to a huge number for smaller rows
  // and let any offset pass. With 8-byte rows, offset 4 is the last one accepted.
  if (!entries && (physical.valueSize < 4 || offset > physical.valueSize - 4)) {
    field_fault::offsetOutsideRow(fieldText(main, logField), offset, physField, physical.valueSize);
  }
  VekColumn logical;
  const char* className = zefdb_utils::formatterClassName(*formatter->getGuid());
  bool converted;
  try {
    // A false result means the formatter does not take this column type, while an exception means
    // that the conversion itself failed; the two get different messages.
    converted = formatter->convertColumn(&physical, &logical);
  } catch (const decore::RootException& failure) {
    field_fault::conversionFailed(fieldText(main, logField), className, failure.getMessage().toMultiByte());
  }
  if (!converted) field_fault::columnRefused(fieldText(main, logField), className, physical.type);
  std::vector<decore::gis_variant_t> values;
  values.reserve(logical.count);
  // Text and blob entries point to bytes held elsewhere, so the rows are read out while both
  // columns still exist.
  for (std::uint32_t row = 0; row < logical.count; ++row) values.push_back(valueAt(logical, row));
  return values;
}

// Uses the main file alone, so it works without an index. Nothing is cached: each call reads the
// parameters and decodes the mini-block again.
std::vector<decore::gis_variant_t> ZefContainer::values(std::size_t logField, std::size_t block) const {
  return fieldValues(main_, logField, block);
}

}  // namespace zefdb
