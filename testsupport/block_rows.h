// What the block-reading tests and the block-record benchmark share:
// blocks of a table written through the connection's writing queries, and
// the rows the host stand-in holds, read straight from the korvane's SQLite
// storage, as texts to compare the values read through the connection with.
//
// Both sides become one text per value: null "null"; integers in decimal;
// singles and doubles exactly (%a); text as UTF-8 in quotes; dates as
// "Y-M-D h:m:s.ms"; GUIDs in their braced form; shapes and blobs as their
// bytes in hexadecimal; rasters as their ID (managed) or name.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/str.h"
#include "core/variant.h"
#include "dataconn/connection.h"
#include "platform/host/catalog.h"
#include "platform/host/korvane.h"
#include "platform/host/sqlite_db.h"

namespace testsupport {

// Block name -> the record IDs it holds.
using BlockRecords = std::map<decore::str_t, std::vector<std::uint32_t>>;

// Makes the blocking index at the path (QUERY_CREATE_BLOCKINGINFO) and moves
// each block's records into it from no block (QUERY_WRITE_BLOCKINFO).
// Throws decore::Exception with a failed query's text.
void writeBlocks(gpzef::IConnection& connection, const decore::str_t& table, const decore::str_t& blockingFile,
                 const BlockRecords& blocks);

// The text of a value read through the connection.
std::string readText(const decore::gis_variant_t& value);

// The stored rows of a dataset: the object ID and the fields named, in that
// order.
class StoredRows {
 public:
  StoredRows(std::shared_ptr<host::Korvane> korvane, const host::DatasetInfo& dataset,
             const std::vector<std::u16string>& fields);

  // Every object ID, ascending.
  std::vector<std::uint32_t> objectIds();
  // Makes the row of the object ID current; false when the table has none.
  bool find(std::int64_t oid);
  // The text of the current row's value of the i-th field named.
  std::string text(std::size_t field) const;

 private:
  std::shared_ptr<host::Korvane> korvane_;
  host::DatasetInfo dataset_;
  std::vector<int> positions_;
  host::Statement row_;
};

}  // namespace testsupport
