// The block queries' tests: tables of numbered rows, blocking indexes made
// through the writing queries, and the helpers that run the block kinds and
// read their rows.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/exception.h"
#include "dataconn/query_kinds.h"
#include "dataconn/record_results.h"
#include "platform/win/codepage.h"
#include "sources/Wot/tests/wot_fixture.h"
#include "testsupport/block_rows.h"

namespace wot_test {

inline std::vector<std::uint32_t> idRange(std::uint32_t first, std::uint32_t last) {
  std::vector<std::uint32_t> ids;
  for (std::uint32_t id = first; id <= last; ++id) ids.push_back(id);
  return ids;
}

class BlockTest : public WotTest {
 protected:
  // A table of count rows: OBJECTID 1 to count and n, ten times the ID.
  void addNumbers(const char16_t* name, int count) {
    host::DatasetInfo numbers;
    numbers.name = name;
    numbers.type = host::kTableType;
    host::FieldInfo oid, n;
    oid.name = u"OBJECTID";
    oid.type = host::kFieldOID;
    oid.nullable = false;
    n.name = u"n";
    n.type = host::kFieldInteger;
    numbers.fields = {oid, n};
    host::Transaction transaction(korvane->db());
    std::int64_t id = korvane->addDataset(numbers);
    host::Statement(korvane->db(),
                    "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < ?1) "
                    "INSERT INTO " +
                        host::Korvane::rowsTable(id) + " SELECT x, 10 * x FROM c")
        .bind(1, std::int64_t{count})
        .run();
    transaction.commit();
  }

  void deleteRows(const char16_t* table, const std::vector<std::uint32_t>& ids) {
    host::Transaction transaction(korvane->db());
    host::Statement remove(korvane->db(),
                           "DELETE FROM " + host::Korvane::rowsTable(dataset(table).id) + " WHERE oid = ?1");
    for (std::uint32_t id : ids) {
      remove.reset();
      remove.bind(1, std::int64_t{id}).run();
    }
    transaction.commit();
  }

  decore::str_t file(const char* name = "blocks.blk") const { return (scratch / name).u16string().c_str(); }

  void makeBlocks(const decore::str_t& table, const decore::str_t& blockingFile,
                  const testsupport::BlockRecords& blocks) {
    testsupport::writeBlocks(*connection, table, blockingFile, blocks);
  }

  template <class Kind>
  RefPtr<Kind> query(const char* kind) {
    RefPtr<Kind> typed(create(kind));
    EXPECT_TRUE(typed) << kind;
    return typed;
  }

  // A record query over the table's columns, from the index given (empty:
  // the table in order).
  RefPtr<gpzef::IQueryGetBlockRecords> records(const decore::str_t& table, const decore::str_t& blockingFile,
                                               const std::vector<decore::str_t>& columns) {
    auto records = query<gpzef::IQueryGetBlockRecords>("QUERY_GET_BLOCKRECORDS");
    records->setTableName(table);
    records->setColumns(blockingFile, columns);
    return records;
  }

  static RefPtr<gpzef::IResultGetBlockRecords> rowsOf(gpzef::IQuery& query) {
    return RefPtr<gpzef::IResultGetBlockRecords>(query.getResult());
  }

  // The record IDs next delivers until it answers false.
  static std::vector<std::uint32_t> readIds(gpzef::IResultGetBlockRecords& rows) {
    std::vector<std::uint32_t> ids;
    while (rows.next()) ids.push_back(rows.getRecordId());
    return ids;
  }

  // The blocks QUERY_GET_EXISTINGBLOCKS lists at the level.
  std::vector<std::u16string> existingBlocks(const decore::str_t& table, const decore::str_t& blockingFile, int level) {
    auto existing = query<gpzef::IQueryGetExistingBlocks>("QUERY_GET_EXISTINGBLOCKS");
    existing->setTableName(table);
    existing->setBlockingFile(blockingFile);
    existing->setLevel(level);
    existing->execute();
    RefPtr<gpzef::IResultGetExistingBlocks> blocks(existing->getResult());
    EXPECT_TRUE(blocks->isSucceeded()) << win::fromUtf16(blocks->getErrorText());
    std::vector<std::u16string> names;
    decore::gis_variant_t name;
    while (blocks->next()) {
      EXPECT_TRUE(blocks->getValue(name));
      names.emplace_back(name.Get<decore::str_t>().c_str());
    }
    return names;
  }

  // Every record of the block, read in one run.
  std::vector<std::uint32_t> blockIds(const decore::str_t& table, const decore::str_t& blockingFile,
                                      const decore::str_t& block) {
    auto query = records(table, blockingFile, {u"OBJECTID"});
    query->setBlock(block, true);
    query->execute();
    auto rows = rowsOf(*query);
    EXPECT_TRUE(rows->isSucceeded()) << win::fromUtf16(rows->getErrorText());
    return readIds(*rows);
  }
};

}  // namespace wot_test
