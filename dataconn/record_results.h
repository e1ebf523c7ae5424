// The results that hand out rows: a row's values by position or name, the
// step to the next row, and, for the records of a table or block
// (QUERY_GET_BLOCKRECORDS, QUERY_GET_BLOCKRECORDSEXTENTS), the host object
// ID of the current row. QUERY_GET_EXISTINGBLOCKS answers with one row per
// block.
//
// The caller reads: isSucceeded, then next and the getters until next
// answers false. Before the first next, and after the last, the getters
// answer with the last row read.
#pragma once

#include <cstdint>

#include "core/variant.h"
#include "dataconn/description_results.h"

namespace gpzef {

class IResultGetValue : public IResultTableDescription {
 public:
  // The only column's value.
  virtual bool getValue(decore::gis_variant_t& value) = 0;
  // Names compared with case.
  virtual bool getValueByName(const WCHAR* name, decore::gis_variant_t& value) = 0;
  virtual bool getValueAt(unsigned index, decore::gis_variant_t& value) = 0;
};

class IResultFetchable : public IResultGetValue {
 public:
  // False when no row remains.
  virtual bool next() = 0;
};

class IResultGetBlockRecords : public IResultFetchable {
 public:
  // -1 before the first row of a window.
  virtual int getCurrentRecordId() = 0;

  std::uint32_t getRecordId() { return static_cast<std::uint32_t>(getCurrentRecordId()); }
};

class IResultGetExistingBlocks : public IResultFetchable {};

}  // namespace gpzef
