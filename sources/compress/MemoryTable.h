// MemoryTable: the records of one block (or of the analysis sample) in
// memory, one column of variant cells per field. Every operation takes a
// logical row, which a row index maps onto a stored row, so that sorting
// moves 32-bit row numbers and never a cell.
//
// CMemoryTableAccessor hands one column to a column compressor in logical
// row order: a sorted table gives its columns in key order.
#pragma once

#include <cstdint>
#include <vector>

#include "Compressor/zeftypes.h"
#include "core/variant.h"

class MemoryTable {
 public:
  // Exactly columnCount columns of rowCount cells: cells below rowCount
  // keep their values, new cells are null. The row index becomes the
  // identity again, which undoes a sort. Returns rowCount.
  std::uint32_t resize(std::uint32_t columnCount, std::uint32_t rowCount);
  // A null cell at the end of every column; the new row is the last
  // logical row, also after a sort.
  void addRow();
  // The first column's length; 0 without columns.
  std::uint32_t getRowCount() const;
  std::uint32_t getColumnCount() const { return static_cast<std::uint32_t>(columns_.size()); }

  // A column or row beyond the table throws decore::Exception
  // "MemoryTable::getValue parameter is out of range" (read-only),
  // "MemoryTable::getValue (2) parameter is out of range" (writable),
  // "MemoryTable::putValue parameter is out of range"; nothing changes.
  const decore::gis_variant_t& getValue(std::uint32_t column, std::uint32_t row) const;
  decore::gis_variant_t& getValue(std::uint32_t column, std::uint32_t row);
  void putValue(std::uint32_t column, std::uint32_t row, const decore::gis_variant_t& value);

  // Orders the rows by the key columns, most significant first; a non-zero
  // flag makes its key descending (no flags: all ascending). Cells of
  // different alternatives order by type code whatever the direction, and
  // two nulls make the rows equal (decore::orderByKey); rows that no key
  // decides keep their order. REQUIRES: key columns below the count.
  void sortRows(const std::uint32_t* keyColumns, const std::int32_t* descending, std::uint32_t keyCount);

  // The row's position in the order the rows were added (before any sort).
  // REQUIRES: row below the count.
  std::uint32_t getStoredRow(std::uint32_t row) const { return rowIndex_[row]; }

  // For gis_variant_t::rowLess.
  const decore::gis_variant_t& getStoredValue(int column, std::uint32_t storedRow) const {
    return columns_[static_cast<std::size_t>(column)][storedRow];
  }

 private:
  bool contains(std::uint32_t column, std::uint32_t row) const;

  std::vector<std::vector<decore::gis_variant_t>> columns_;
  std::vector<std::uint32_t> rowIndex_;
};

class CMemoryTableAccessor : public zefdb_utils::IVekDataAccessor {
 public:
  // The table must outlive the accessor.
  CMemoryTableAccessor(const MemoryTable& table, std::uint32_t column) : table_(table), column_(column) {}

  std::uint32_t addRef() override { return ++refCount_; }
  std::uint32_t release() override;
  std::uint32_t getCount() override { return table_.getRowCount(); }
  void reset() override { cursor_ = 0; }
  bool next() override { return ++cursor_ < table_.getRowCount(); }
  // Copies the cell at the cursor; true when it is null. Past the last row
  // it throws the table's getValue text.
  bool getValue(decore::gis_variant_t* out) override;

 private:
  std::uint32_t refCount_ = 1;
  const MemoryTable& table_;
  std::uint32_t column_;
  std::uint32_t cursor_ = 0;
};
