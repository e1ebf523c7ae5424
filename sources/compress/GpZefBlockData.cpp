// A block's data on its way from the records read into the memory table to
// the compressed bytes of each physical field: sorting, normalising,
// packing, the FIXED precision and the column compressions.
#include <algorithm>
#include <cmath>

#include "Compressor/compressor_guids.h"
#include "core/exception.h"
#include "sources/compress/GpZefDataCompressor.h"
#include "sources/compress/GpZefDataCompressorErrors.h"
#include "sources/compress/GpZefFieldGroupPacking.h"
#include "sources/compress/GpZefValueNormalization.h"

namespace gpzefcompress {

namespace {

// The largest magnitude a FIXED column stores in 32 bits.
constexpr double kFixedLimit = 2147483647.0;
// The range of a column without values: it lowers the precision to -242.
constexpr double kNoValuesMin = 1e250;
// The ends start the wrong way round, so the first value between them replaces both: after a lone
// 5.0 the range is 5 to 5.
constexpr double kNoValuesMax = -1e250;

// The column's smallest and largest value over the block's records; every
// value must be a double.
DoubleRange getColumnRange(const gpzefparams::PhysicalField& field, std::uint32_t column, const BlockInfo& block,
                           const MemoryTable& table) {
  DoubleRange range{kNoValuesMin, kNoValuesMax};
  // The table may hold more or fewer rows than the block announces; the smaller count keeps the
  // reads inside both.
  const std::uint32_t rows = std::min(block.recordCount, table.getRowCount());
  for (std::uint32_t r = 0; r < rows; ++r) {
    const decore::gis_variant_t& cell = table.getValue(column, r);
    if (cell.IsNull()) continue;
    const double* value = cell.GetPtr<double>();
    // This call must not return, because the null pointer would be dereferenced next. A NaN passes
    // the check but leaves the range as it is, since its comparisons are false.
    if (!value) data_fault::invalidDouble(field.getLogicalField(0).getName(), cell.TypeIndex());
    range.min = std::min(range.min, *value);
    range.max = std::max(range.max, *value);
  }
  return range;
}

}  // namespace

// Turns the sorting fields of the first dataset into column numbers by counting its logical
// fields. That dataset starts at column 0, so the count is the table column. It has to run before
// packFieldGroups, which renumbers the columns.
void CGpZefDataCompressor::sortRows(MemoryTable& table) {
  const gpzefparams::CompressParameters& parameters = parametersOf(0);
  std::vector<std::uint32_t> keys;
  std::vector<std::int32_t> descending;
  for (std::size_t s = 0; s < parameters.getSortingFieldCount(); ++s) {
    const gpzefparams::SortingField& sorting = parameters.getSortingField(s);
    std::uint32_t column = 0;
    gpzefparams::ConstLogicalFieldIterator fields(parameters);
    for (; fields.current(); fields.next(), ++column) {
      if (fields.current()->getName().equals(sorting.getName(), true)) break;
    }
    // A sorting field that matches no logical field is skipped, and the remaining keys still
    // apply.
    if (!fields.current()) continue;
    keys.push_back(column);
    descending.push_back(sorting.isAscending() ? 0 : 1);
  }
  if (!keys.empty()) table.sortRows(keys.data(), descending.data(), static_cast<std::uint32_t>(keys.size()));
}

// The running column number is right only while this walk has the order in which readBlock filled
// the table: dataset, physical field, logical field.
void CGpZefDataCompressor::normalizeValues(const FieldStates& fieldStates, const BlockInfo& block, MemoryTable& table) {
  std::uint32_t column = 0;
  for (std::size_t d = 0; d < driver_->getDatasetCount(); ++d) {
    const gpzefparams::CompressParameters& parameters = parametersOf(d);
    for (std::size_t g = 0; g < parameters.getPhysicalFieldCount(); ++g) {
      driver_->checkCancel();
      const gpzefparams::PhysicalField& field = parameters.getPhysicalField(g);
      const ValueKind kind = valueKindOf(field.getCompressor().getGuid());
      for (std::size_t j = 0; j < field.getLogicalFieldCount(); ++j, ++column) {
        for (std::uint32_t r = 0; r < table.getRowCount(); ++r) {
          // Sorting has moved the rows, so the stored row leads back to the source record: with
          // firstRecord 500, a row stored at 7 is reported as 507.
          RecordPosition where{block.name, block.firstRecord + table.getStoredRow(r)};
          normalizeValue(table.getValue(column, r), kind, field.getLogicalField(j), fieldStates[d][g], where);
        }
      }
    }
  }
}

// Leaves one column per physical field. Groups of 1, 3 and 1 logical fields start at inputs 0, 1
// and 4 and end in outputs 0, 1 and 2.
void CGpZefDataCompressor::packFieldGroups(MemoryTable& table) {
  std::uint32_t input = 0, output = 0;
  for (std::size_t d = 0; d < driver_->getDatasetCount(); ++d) {
    const gpzefparams::CompressParameters& parameters = parametersOf(d);
    for (std::size_t g = 0; g < parameters.getPhysicalFieldCount(); ++g) {
      driver_->checkCancel();
      const gpzefparams::PhysicalField& field = parameters.getPhysicalField(g);
      const auto m = static_cast<std::uint32_t>(field.getLogicalFieldCount());
      // A single column already in its place needs no work; a single one behind a packed group
      // must still move down.
      if (m >= 2 || input != output) packFieldGroup(table, input, output, field, *getCompressor(d, g)->getParamSet());
      input += m;
      ++output;
    }
  }
}

// Lowers the precision of a FIXED column until the block's largest magnitude fits 32 bits, and
// never raises it. It must come before compressColumn for the same field, which compresses with
// these parameters.
void CGpZefDataCompressor::adjustFixedPrecision(std::size_t dataset, std::size_t field, std::uint32_t column,
                                                const BlockInfo& block, const MemoryTable& table) {
  const gpzefparams::PhysicalField& physical = parametersOf(dataset).getPhysicalField(field);
  if (!IsEqualGUID(physical.getCompressor().getGuid(), zefdb_utils::kFixedCompressorGuid)) return;
  DoubleRange range = getColumnRange(physical, column, block, table);
  const double largest = std::max(std::fabs(range.min), std::fabs(range.max));
  // An infinite value is the compressor's to refuse; no precision fits it.
  if (!std::isfinite(largest)) return;
  // For a largest value of 1000 the negated logarithm is about 6.33, which gives 6 - 1 = 5, and
  // 1000 scaled by 10^5 is well inside the limit. Zero is handled apart because its logarithm is
  // infinite.
  const auto precision =
      largest == 0 ? 0 : static_cast<std::int32_t>(std::floor(-std::log10(largest / kFixedLimit)) - 1.0);
  zefdb_utils::VekParamSet& parameters = *getCompressor(dataset, field)->getParamSet();
  // The field is unsigned but carries negative precisions: -242 is stored as 4294967054, and the
  // cast back restores the sign before comparing.
  if (static_cast<std::int32_t>(parameters.precision) > precision) {
    parameters.precision = static_cast<std::uint32_t>(precision);
  }
}

// The accessor is released by hand on each way out, so a new exit needs its own release.
decore::blob_t CGpZefDataCompressor::compressColumn(std::size_t dataset, std::size_t field, std::uint32_t column,
                                                    const MemoryTable& table, std::uint32_t version) {
  auto* accessor = new CMemoryTableAccessor(table, column);
  zefdb_utils::IVekCompressor* compressor = getCompressor(dataset, field);
  // The stream is shared by successive columns, so each starts it afresh.
  bitStream_->rewind();
  try {
    compressor->compress(accessor, zefdb_utils::layoutOfFormatVersion(version), bitStream_);
  } catch (const char* text) {
    accessor->release();
    data_fault::compressionError(getFieldGroupName(dataset, field), text);
  } catch (const decore::RootException&) {
    // Caught ahead of the general handler so that the original exception goes on unchanged and is
    // not reported as an unknown error.
    accessor->release();
    throw;
  } catch (...) {
    accessor->release();
    data_fault::unknownCompressionError(getFieldGroupName(dataset, field));
  }
  accessor->release();
  return decore::blob_t(bitStream_->getData(), bitStream_->getFinalLength());
}

}  // namespace gpzefcompress
