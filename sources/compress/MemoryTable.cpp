#include "sources/compress/MemoryTable.h"

#include <algorithm>
#include <numeric>

#include "core/exception.h"
#include "core/variant_compare.h"

namespace {
[[noreturn]] void throwOutOfRange(const WCHAR* message) {
  decore::src_location_t(u"sources\\compress\\MemoryTable", __LINE__).raise(message);
}
}  // namespace

std::uint32_t MemoryTable::resize(std::uint32_t columnCount, std::uint32_t rowCount) {
  columns_.resize(columnCount);
  for (auto& column : columns_) column.resize(rowCount);
  rowIndex_.resize(rowCount);
  std::iota(rowIndex_.begin(), rowIndex_.end(), 0u);
  return rowCount;
}

void MemoryTable::addRow() {
  for (auto& column : columns_) column.emplace_back();
  rowIndex_.push_back(static_cast<std::uint32_t>(rowIndex_.size()));
}

std::uint32_t MemoryTable::getRowCount() const {
  return columns_.empty() ? 0 : static_cast<std::uint32_t>(columns_.front().size());
}

bool MemoryTable::contains(std::uint32_t column, std::uint32_t row) const {
  return column < columns_.size() && row < getRowCount();
}

const decore::gis_variant_t& MemoryTable::getValue(std::uint32_t column, std::uint32_t row) const {
  if (!contains(column, row)) throwOutOfRange(u"MemoryTable::getValue parameter is out of range");
  return columns_[column][rowIndex_[row]];
}

decore::gis_variant_t& MemoryTable::getValue(std::uint32_t column, std::uint32_t row) {
  if (!contains(column, row)) throwOutOfRange(u"MemoryTable::getValue (2) parameter is out of range");
  return columns_[column][rowIndex_[row]];
}

void MemoryTable::putValue(std::uint32_t column, std::uint32_t row, const decore::gis_variant_t& value) {
  if (!contains(column, row)) throwOutOfRange(u"MemoryTable::putValue parameter is out of range");
  columns_[column][rowIndex_[row]] = value;
}

void MemoryTable::sortRows(const std::uint32_t* keyColumns, const std::int32_t* descending, std::uint32_t keyCount) {
  if (keyCount == 0) return;
  std::vector<int> keys(keyColumns, keyColumns + keyCount);
  std::vector<std::int32_t> flags = descending ? std::vector<std::int32_t>(descending, descending + keyCount)
                                               : std::vector<std::int32_t>(keyCount, 0);
  std::stable_sort(rowIndex_.begin(), rowIndex_.end(), decore::gis_variant_t::rowLess(*this, keys, flags));
}

std::uint32_t CMemoryTableAccessor::release() {
  std::uint32_t left = --refCount_;
  if (left == 0) delete this;
  return left;
}

bool CMemoryTableAccessor::getValue(decore::gis_variant_t* out) {
  *out = table_.getValue(column_, cursor_);
  return out->IsNull() != nullptr;
}
