// The memory table of a block: cells, the row index, sorting, and the
// column accessor through which a compressor reads a column.
#include "sources/compress/MemoryTable.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Compressor/compressor_guids.h"
#include "Compressor/factory.h"
#include "core/exception.h"
#include "core/tests/test_text.h"
#include "sources/compress/tests/failures.h"
#include "core/variant_compare.h"
#include "core/variant_visitors.h"
#include "platform/rereri/column_decoders.h"
#include "testsupport/kind_columns.h"
#include "testsupport/streams.h"

using decore::gis_variant_t;

using compress_tests::failureOf;

namespace {

// Nulls are caught before the visitor runs and get a word of their own, so a null cell can be told
// from an empty text.
std::string textOf(const gis_variant_t& cell) {
  if (cell.IsNull()) return "null";
  utils::StringVisitor text;
  cell.Accept(text);
  return decore::toUtf8(text.text.c_str());
}

// Column `column` in logical row order.
std::vector<std::string> columnOf(const MemoryTable& table, std::uint32_t column) {
  std::vector<std::string> cells;
  for (std::uint32_t row = 0; row < table.getRowCount(); ++row) cells.push_back(textOf(table.getValue(column, row)));
  return cells;
}

// The outer vector holds columns, not rows. The row count comes from the first column, so at least
// one column is required. A shorter later column leaves nulls at its end, and a longer one makes
// putValue fail.
MemoryTable tableOf(const std::vector<std::vector<gis_variant_t>>& columns) {
  MemoryTable table;
  table.resize(static_cast<std::uint32_t>(columns.size()), static_cast<std::uint32_t>(columns.front().size()));
  for (std::uint32_t c = 0; c < columns.size(); ++c) {
    for (std::uint32_t r = 0; r < columns[c].size(); ++r) table.putValue(c, r, columns[c][r]);
  }
  return table;
}

TEST(MemoryTable, AccessBeyondTheTableFailsAndChangesNothing) {
  MemoryTable table;
  // Three columns without rows is a valid shape, yet it has no cell, so even column 0, row 0 is
  // out of range.
  EXPECT_EQ(table.resize(3, 0), 0u);
  EXPECT_EQ(table.getRowCount(), 0u);
  // Reading through a const reference picks the const overload of getValue. The two overloads
  // report different texts, which tells the two failures below apart.
  const MemoryTable& readOnly = table;
  EXPECT_EQ(failureOf([&] { readOnly.getValue(0, 0); }), "MemoryTable::getValue parameter is out of range");
  EXPECT_EQ(failureOf([&] { table.getValue(0, 0); }), "MemoryTable::getValue (2) parameter is out of range");

  table.resize(2, 2);
  table.putValue(1, 1, gis_variant_t(7));
  // With two columns and two rows the first invalid index is 2. Column and row are tried
  // separately, so a missing check on either side would show.
  EXPECT_EQ(failureOf([&] { table.putValue(2, 0, gis_variant_t(1)); }), "MemoryTable::putValue parameter is out of range");
  EXPECT_EQ(failureOf([&] { table.putValue(0, 2, gis_variant_t(1)); }), "MemoryTable::putValue parameter is out of range");
  EXPECT_EQ(failureOf([&] { readOnly.getValue(1, 2); }), "MemoryTable::getValue parameter is out of range");
  // The refused writes must leave no trace: the 7 at column 1, row 1 is still the one cell that
  // isn't null.
  EXPECT_EQ(columnOf(table, 0), (std::vector<std::string>{"null", "null"}));
  EXPECT_EQ(columnOf(table, 1), (std::vector<std::string>{"null", "7"}));

  table.resize(0, 5);
  EXPECT_EQ(table.getRowCount(), 0u) << "no column, no rows";
}

TEST(MemoryTable, ResizingKeepsCellsAndUndoesTheSort) {
  MemoryTable table = tableOf({{gis_variant_t(3), gis_variant_t(1), gis_variant_t(4), gis_variant_t(2)},
                               {gis_variant_t(30), gis_variant_t(10), gis_variant_t(40), gis_variant_t(20)}});
  const std::uint32_t key[] = {0};
  // The keys 3 1 4 2 sort to stored rows 1, 3, 0, 2. The sort changes the row index and not the
  // cells, which is what lets the resize below bring back the first order.
  table.sortRows(key, nullptr, 1);
  EXPECT_EQ(columnOf(table, 1), (std::vector<std::string>{"10", "20", "30", "40"}));
  table.putValue(1, 0, gis_variant_t(11));  // logical row 0 is stored row 1
  // The size stays the same, but the call still resets the row index. The 11 written to logical
  // row 0 then appears at row 1, where it is stored.
  table.resize(2, 4);
  EXPECT_EQ(columnOf(table, 0), (std::vector<std::string>{"3", "1", "4", "2"}));
  EXPECT_EQ(columnOf(table, 1), (std::vector<std::string>{"30", "11", "40", "20"}));

  // Shrinking and growing again must not bring the old 4 back: the third row returns as null.
  table.resize(2, 2);
  table.resize(2, 3);
  EXPECT_EQ(columnOf(table, 0), (std::vector<std::string>{"3", "1", "null"})) << "cells beyond a shrink are gone";

  table.sortRows(key, nullptr, 1);
  // Unlike resize, addRow keeps the sorted order and puts the new row behind it. The null
  // therefore stays last until the next sort moves it to the front, beside the other null.
  table.addRow();
  EXPECT_EQ(table.getRowCount(), 4u);
  EXPECT_EQ(columnOf(table, 0), (std::vector<std::string>{"null", "1", "3", "null"})) << "a new row comes last";
  table.sortRows(key, nullptr, 1);
  EXPECT_EQ(columnOf(table, 0), (std::vector<std::string>{"null", "null", "1", "3"}));
}

// Mixed alternatives order by type code whatever the direction, nulls
// first; equal keys keep the rows' order.
TEST(MemoryTable, SortsMixedCellsWithNullsStablyBothWays) {
  // The short 9 comes before the int 3, and the double 2.0 after the int 5, which an order by
  // numeric value would not give. The pairs of nulls and of fives test stability.
  const std::vector<gis_variant_t> key = {gis_variant_t(5),   gis_variant_t(),     gis_variant_t(decore::str_t(u"a")),
                                          gis_variant_t(3),   gis_variant_t(),     gis_variant_t(2.0),
                                          gis_variant_t(5),   gis_variant_t(short{9})};
  // The second column numbers the rows, so reading it after a sort shows where each row went, even
  // among equal keys.
  std::vector<gis_variant_t> ids;
  for (int i = 0; i < 8; ++i) ids.emplace_back(i);
  struct Case {
    std::int32_t descending;
    std::vector<std::string> ids;
  };
  const Case cases[] = {
      {0, {"1", "4", "7", "3", "0", "6", "5", "2"}},  // null, short 9, ints 3 5 5, double 2, text
      {1, {"1", "4", "7", "0", "6", "3", "5", "2"}},  // the ints run 5 5 3; the alternatives keep their order
  };
  for (const Case& c : cases) {
    // Built anew for each direction, so the second sort starts from the original order and not
    // from the result of the first.
    MemoryTable table = tableOf({key, ids});
    const std::uint32_t keys[] = {0};
    table.sortRows(keys, &c.descending, 1);
    EXPECT_EQ(columnOf(table, 1), c.ids) << "descending " << c.descending;
  }
}

// Sort routines often handle short ranges by insertion, which is stable anyway, so a small table
// could hide an unstable sort. Here 60 nulls, 80 equal texts and 160 integers make long runs of
// equal keys.
TEST(MemoryTable, RowsOfEqualKeysKeepTheirOrderInALargeTable) {
  std::vector<gis_variant_t> key, ids;
  for (int i = 0; i < 300; ++i) {
    key.push_back(i % 5 == 0 ? gis_variant_t() : i % 3 == 0 ? gis_variant_t(decore::str_t(u"t")) : gis_variant_t(i % 4));
    ids.emplace_back(i);
  }
  for (std::int32_t descending : {0, 1}) {
    MemoryTable table = tableOf({key, ids});
    const std::uint32_t keys[] = {0};
    table.sortRows(keys, &descending, 1);
    for (std::uint32_t row = 1; row < table.getRowCount(); ++row) {
      const gis_variant_t &before = table.getValue(0, row - 1), &cell = table.getValue(0, row);
      // The type index is compared first, so isEqual gets two cells of the same alternative. Two
      // nulls count as the same key without being compared by value.
      bool sameKey = before.TypeIndex() == cell.TypeIndex() && (cell.IsNull() || decore::isEqual(before, cell));
      if (sameKey) {
        // Row numbers were given in ascending order, so within a run of equal keys they must still
        // rise. That holds for the descending sort too, which must not reverse ties.
        ASSERT_LT(table.getValue(1, row - 1).Get<int>(), table.getValue(1, row).Get<int>())
            << "row " << row << ", descending " << descending;
      }
    }
  }
}

TEST(MemoryTable, LaterKeysDecideOnlyBetweenEqualValues) {
  MemoryTable table = tableOf({{gis_variant_t(), gis_variant_t(1), gis_variant_t(), gis_variant_t(1), gis_variant_t(0)},
                               {gis_variant_t(9), gis_variant_t(2), gis_variant_t(1), gis_variant_t(3), gis_variant_t(5)},
                               {gis_variant_t(0), gis_variant_t(1), gis_variant_t(2), gis_variant_t(3), gis_variant_t(4)}});
  const std::uint32_t keys[] = {0, 1};
  // There is one flag for each key, in the same order: the first column ascends and the second
  // descends. Row 4 with key 0 comes after the nulls. Rows 1 and 3 tie on 1, and the second key
  // puts 3 before 2, so row 3 precedes row 1.
  const std::int32_t flags[] = {0, 1};
  table.sortRows(keys, flags, 2);
  EXPECT_EQ(columnOf(table, 2), (std::vector<std::string>{"0", "2", "4", "3", "1"}))
      << "two nulls are equal whatever the second key holds";

  MemoryTable untouched = tableOf({{gis_variant_t(2), gis_variant_t(1)}});
  // The count decides how many keys are used, so with 0 the arrays are passed but the order stays.
  untouched.sortRows(keys, flags, 0);
  EXPECT_EQ(columnOf(untouched, 0), (std::vector<std::string>{"2", "1"})) << "no keys";
  MemoryTable single = tableOf({{gis_variant_t(2)}});
  // A null pointer for the flags sorts ascending, and a single row is a valid table to sort.
  single.sortRows(keys, nullptr, 1);
  EXPECT_EQ(columnOf(single, 0), std::vector<std::string>{"2"});
}

TEST(MemoryTable, TheAccessorWalksTheLogicalRows) {
  MemoryTable table = tableOf({{gis_variant_t(3), gis_variant_t(), gis_variant_t(1)}});
  const std::uint32_t key[] = {0};
  table.sortRows(key, nullptr, 1);
  // Allocated with new because the last release deletes the accessor. It starts with a reference
  // count of one, held by this test.
  auto* accessor = new CMemoryTableAccessor(table, 0);
  EXPECT_EQ(accessor->getCount(), 3u);
  accessor->reset();
  std::vector<std::string> seen;
  std::vector<bool> nulls;
  std::vector<bool> more;
  for (int i = 0; i < 3; ++i) {
    // Starts with a value other than null, so reading a null row must overwrite it as well as
    // return true.
    gis_variant_t value(42);
    nulls.push_back(accessor->getValue(&value));
    seen.push_back(textOf(value));
    // Returns whether there is a further row to read. The third call returns false and leaves the
    // accessor past the end, where the next read fails with the table's own message.
    more.push_back(accessor->next());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"null", "1", "3"}));
  EXPECT_EQ(nulls, (std::vector<bool>{true, false, false}));
  EXPECT_EQ(more, (std::vector<bool>{true, true, false}));
  gis_variant_t past;
  EXPECT_EQ(failureOf([&] { accessor->getValue(&past); }), "MemoryTable::getValue parameter is out of range");
  EXPECT_EQ(accessor->addRef(), 2u);
  EXPECT_EQ(accessor->release(), 1u);
  EXPECT_EQ(accessor->release(), 0u);  // deleted: the sanitizer build checks
}

// A sorted column through its accessor into NUMLEN32, read back by the
// stream reader in both layouts.
TEST(MemoryTable, HandsASortedColumnToACompressor) {
  std::vector<gis_variant_t> values;
  std::vector<std::optional<std::int32_t>> expected;
  for (int i = 0; i < 1000; ++i) {
    // 7919 and 1000 share no factor, so the remainders run through 0 to 999 once each and the
    // values through -500 to 499. For i = 1 the remainder is 919 and the value 419.
    int value = (i * 7919) % 1000 - 500;
    values.push_back(i % 10 == 0 ? gis_variant_t() : gis_variant_t(value));
    // Nulls sort first, so the 100 expected nulls go in ahead of the values.
    if (i % 10 == 0) expected.push_back(std::nullopt);
  }
  // Builds the expected order by searching for each value in turn rather than by sorting, so it
  // doesn't depend on the code under test.
  for (int v = -500; v < 500; ++v) {
    for (int i = 0; i < 1000; ++i) {
      if (i % 10 != 0 && (i * 7919) % 1000 - 500 == v) expected.push_back(v);
    }
  }
  MemoryTable table = tableOf({values});
  const std::uint32_t key[] = {0};
  table.sortRows(key, nullptr, 1);

  for (testsupport::Layout layout : testsupport::kLayouts) {
    SCOPED_TRACE(testsupport::layoutName(layout));
    // Each layout gets a new compressor, so no state from the first stream reaches the second.
    testsupport::CompressorPtr compressor(zefdb_utils::createCompressor(zefdb_utils::kNumlen32CompressorGuid));
    compressor->getParamSet()->intNullValue = 0x7FFFFFFF;  // its "zvalue": V2 marks nulls by it
    // This accessor lives on the stack, so the compressor must give back no more references than
    // it takes. If the count fell to zero, release would delete an object that new never made.
    CMemoryTableAccessor column(table, 0);
    testsupport::Bytes stream = testsupport::compressed(*compressor, &column, layout);
    zefdb_utils::VekColumn decoded;
    const zefdb::ColumnKind* kind = zefdb::findColumnKind(testsupport::storedGuid(zefdb_utils::kNumlen32CompressorGuid));
    // Stops the test here if no reader is registered for the GUID, since the next line
    // dereferences the pointer.
    ASSERT_NE(kind, nullptr);
    kind->decode(stream, expected.size(), testsupport::readerLayout(layout), decoded);
    ASSERT_EQ(decoded.count, expected.size());
    for (std::uint32_t row = 0; row < decoded.count; ++row) {
      // Stays empty for a null, so one comparison checks both the null mark and the value of a
      // row.
      std::optional<std::int32_t> got;
      if (!decoded.isNull(row)) got = zefdb_utils::loadValue<std::int32_t>(decoded.values() + row * decoded.valueSize);
      ASSERT_EQ(got, expected[row]) << "row " << row;
    }
  }
}

}  // namespace
