// The block reading queries: the existing blocks of an index cut to a
// level, the count of a block or a table, and the extent of a block or a
// table.
#include <gtest/gtest.h>

#include <cfloat>
#include <thread>

#include "core/tool_utils.h"
#include "dataconn/value_results.h"
#include "sources/Wot/tests/block_fixture.h"

using gpzef::RefPtr;
using wot_test::expectOutcome;
using wot_test::idRange;

namespace {

// Passed as the blocking file where a query is to run without an index.
const decore::str_t kNoFile;

// Asks to stop at the first check, so a query that polls it ends before it has united a box.
class Cancelled : public gpzef_utils::CancelChecker {
 public:
  bool isCancelled() override { return true; }
};

}  // namespace

class BlockQueriesTest : public wot_test::BlockTest {
 protected:
  // Returns the result whatever its outcome; callers check the code and text themselves, and a
  // failed count can still carry a number.
  RefPtr<gpzef::IResultCount> count(const decore::str_t& table, const decore::str_t& blockingFile,
                                    const decore::str_t& block, bool flag = false) {
    auto count = query<gpzef::IQueryCountBlockRecords>("QUERY_COUNT_BLOCKRECORDS");
    count->setTableName(table);
    count->setBlocking(blockingFile, block, flag);
    connection->execute(RefPtr<gpzef::IQuery>(count.get()));
    return RefPtr<gpzef::IResultCount>(count->getResult());
  }

  // The tag goes to the query as a plain integer. The cancellation test sends the address of a
  // checker through it; the other tests leave it 0.
  RefPtr<gpzef::IResultExtent> extent(const decore::str_t& table, const decore::str_t& blockingFile,
                                      const decore::str_t& block, std::intptr_t tag = 0) {
    auto extent = query<gpzef::IQueryGetBlockExtent>("QUERY_GET_BLOCKEXTENT");
    extent->setTableName(table);
    extent->setShapeColumn(blockingFile, u"SHAPE");
    extent->setBlock(block, false);
    extent->setTag(tag);
    connection->execute(RefPtr<gpzef::IQuery>(extent.get()));
    return RefPtr<gpzef::IResultExtent>(extent->getResult());
  }

  // Three lines with the boxes (0..10, 0..5) and (5..20, -3..2), and one
  // without a shape.
  void addTracks() {
    // One feature per line. The tests' blocks rely on the rows getting the IDs 1 to 3 in this
    // order, with the shapeless one as 3.
    importLines(u"tracks",
                R"({"type":"Feature","properties":{},"geometry":{"type":"LineString","coordinates":[[0,0],[10,5]]}})"
                "\n"
                R"({"type":"Feature","properties":{},"geometry":{"type":"LineString","coordinates":[[5,2],[20,-3]]}})"
                "\n"
                R"({"type":"Feature","properties":{},"geometry":null})"
                "\n");
  }
};

TEST_F(BlockQueriesTest, ExistingBlocksAreTheIndexsNamesCutToTheLevelEachOnceInIndexOrder) {
  addNumbers(u"numbers", 6);
  // Level L keeps the first L + 1 parts of a name. At level 1, 1.1.1 and 1.1.2 both become 1.1,
  // which is listed once, while 3 has fewer parts and stays as it is. Level -1 and a level deeper
  // than the names leave them whole.
  makeBlocks(u"numbers", file(), {{u"1.1.1", {1}}, {u"1.1.2", {2, 3}}, {u"1.2.1", {4}}, {u"3", {5, 6}}});
  struct Case {
    int level;
    std::vector<std::u16string> blocks;
  } cases[] = {
      {1, {u"1.1", u"1.2", u"3"}},
      {2, {u"1.1.1", u"1.1.2", u"1.2.1", u"3"}},
      {-1, {u"1.1.1", u"1.1.2", u"1.2.1", u"3"}},
      {INT32_MAX, {u"1.1.1", u"1.1.2", u"1.2.1", u"3"}},
      // The whole table is one block.
      {0, {u""}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(existingBlocks(u"numbers", file(), c.level), c.blocks) << c.level;
  }
  // No index, and an index without blocks: one block, the table.
  EXPECT_EQ(existingBlocks(u"numbers", kNoFile, 1), std::vector<std::u16string>{u""});
  makeBlocks(u"numbers", file("empty.blk"), {});
  EXPECT_EQ(existingBlocks(u"numbers", file("empty.blk"), 1), std::vector<std::u16string>{u""});
  // Level 0 does not even open the index.
  EXPECT_EQ(existingBlocks(u"numbers", file("missing.blk"), 0), std::vector<std::u16string>{u""});
}

TEST_F(BlockQueriesTest, ExistingBlocksAnswerForTheirOneColumnAndFailForAMissingIndex) {
  addNumbers(u"numbers", 2);
  makeBlocks(u"numbers", file(), {{u"a", {1, 2}}});
  auto existing = query<gpzef::IQueryGetExistingBlocks>("QUERY_GET_EXISTINGBLOCKS");
  existing->setTableName(u"numbers");
  existing->setBlockingFile(file());
  existing->execute();
  RefPtr<gpzef::IResultGetExistingBlocks> blocks(existing->getResult());
  expectOutcome(*blocks, 0, u"");
  EXPECT_EQ(blocks->getFieldCount(), 1u);
  EXPECT_EQ(blocks->getFieldName(0), u"block");
  EXPECT_EQ(blocks->getFieldType(0), 5);
  EXPECT_EQ(blocks->getFieldWidth(0), 64);
  EXPECT_FALSE(blocks->isFieldNullable(0));
  ASSERT_TRUE(blocks->next());
  decore::gis_variant_t value;
  EXPECT_TRUE(blocks->getValueByName(u"block", value));
  EXPECT_EQ(value.Get<decore::str_t>(), u"a");
  // Column names are compared with their case, so "Block" does not find "block".
  EXPECT_FALSE(blocks->getValueByName(u"Block", value));
  EXPECT_FALSE(blocks->getValueAt(1, value));
  EXPECT_FALSE(blocks->next());

  // The same query runs again and refills the result fetched before, which is why blocks is
  // checked without another getResult.
  existing->setBlockingFile(file("missing.blk"));
  existing->execute();
  expectOutcome(*blocks, 2004, u"Can't open Blocking file. Blocking index file doesn't exist.");
}

TEST_F(BlockQueriesTest, ABlockIsCountedInTheIndexAndATableByTheHostOrItsIndexWhicheverIsSmaller) {
  addNumbers(u"numbers", 1234);
  // Against 1234 rows, the small index holds 1000 + 200 = 1200 records and the large one 1300, of
  // which 66 have no row. Counting the whole table takes the smaller number: 1200 with the first,
  // 1234 with the second.
  makeBlocks(u"numbers", file("small.blk"), {{u"a", idRange(1, 1000)}, {u"b", idRange(1001, 1200)}});
  makeBlocks(u"numbers", file("large.blk"), {{u"a", idRange(1, 1300)}});
  makeBlocks(u"numbers", file("empty.blk"), {});
  struct Case {
    const char* name;
    decore::str_t file;
    const char16_t* block;
    int count;
  } cases[] = {
      {"table", kNoFile, u"", 1234},
      {"table, smaller index", file("small.blk"), u"", 1200},
      {"table, larger index", file("large.blk"), u"", 1234},
      {"block", file("small.blk"), u"b", 200},
      {"block not in the index", file("small.blk"), u"c", 0},
      {"block without index", kNoFile, u"b", 1234},
      // An index without blocks stands for the whole table, as the
      // existing blocks read it: it used to count 0.
      {"table, empty index", file("empty.blk"), u"", 1234},
  };
  for (const Case& c : cases) {
    // The flag must not change a count, so each case runs with both values.
    for (bool flag : {false, true}) {
      RefPtr<gpzef::IResultCount> counted = count(u"numbers", c.file, c.block, flag);
      expectOutcome(*counted, 0, u"");
      EXPECT_EQ(counted->getCount(), c.count) << c.name;
    }
  }
  // The index alone counts a block: the table is not asked.
  host::script().startLog();
  EXPECT_EQ(count(u"numbers", file("small.blk"), u"a")->getCount(), 1000);
  // A line naming IHostTable would mean that the count had gone to the table after all.
  for (const std::string& line : host::script().log()) EXPECT_EQ(line.find("IHostTable"), std::string::npos) << line;
}

TEST_F(BlockQueriesTest, ACountThatFailsKeepsWhatItCounted) {
  addNumbers(u"numbers", 10);
  RefPtr<gpzef::IResultCount> missing = count(u"nowhere", kNoFile, u"");
  expectOutcome(*missing, 2, u"Can't open table");
  EXPECT_EQ(missing->getCount(), 0);
  RefPtr<gpzef::IResultCount> noIndex = count(u"numbers", file("missing.blk"), u"");
  expectOutcome(*noIndex, 2004, u"Can't open Blocking file. Blocking index file doesn't exist.");
  // The rows are counted before the index is opened, so the table's 10 stays in the result beside
  // the index error.
  EXPECT_EQ(noIndex->getCount(), 10);
  host::script().fail("IHostTable.get_RowCount", E_FAIL);
  expectOutcome(*count(u"numbers", kNoFile, u""), 2002, wot_test::kUnspecifiedComError);
}

TEST_F(BlockQueriesTest, ABlocksExtentUnitesTheNormalBoxesOfItsShapes) {
  addTracks();
  // The block "none" holds only row 3, the one without a shape, so it exists in the index but
  // contributes no box.
  makeBlocks(u"tracks", file(), {{u"all", {1, 2, 3}}, {u"none", {3}}});
  RefPtr<gpzef::IResultExtent> all = extent(u"tracks", file(), u"all");
  expectOutcome(*all, 0, u"");
  decore::bbox_t box = all->getExtent();
  // Only the low byte of state is compared with the kind of box; the higher bits are masked off.
  EXPECT_EQ(box.state & 0xFF, decore::bbox_t::kNormal);
  // Uniting 0..10 with 5..20 gives 0..20 in x, and 0..5 with -3..2 gives -3..5 in y.
  EXPECT_EQ(box.xmin, 0);
  EXPECT_EQ(box.xmax, 20);
  EXPECT_EQ(box.ymin, -3);
  EXPECT_EQ(box.ymax, 5);

  // No shape at all: the starting box, its minima above its maxima.
  RefPtr<gpzef::IResultExtent> none = extent(u"tracks", file(), u"none");
  // A block without shapes succeeds, so the outcome alone does not tell a caller that the box is
  // unusable; xmin above xmax does.
  expectOutcome(*none, 0, u"");
  EXPECT_EQ(none->getExtent().xmin, DBL_MAX);
  EXPECT_EQ(none->getExtent().xmax, -DBL_MAX);

  // A name the index lacks is an error here, whereas counting such a block succeeds with 0.
  expectOutcome(*extent(u"tracks", file(), u"other"), 2003, u"Block is empty");
  // The extent reports a missing index as 2000 with a file line appended; the count and the
  // existing blocks give 2004 and the bare text.
  expectOutcome(
      *extent(u"tracks", file("missing.blk"), u"all"), 2000,
      u"Can't open Blocking file. Blocking index file doesn't exist.\nFile: sources\\Wot\\WotResultGetBlockRecords");
}

TEST_F(BlockQueriesTest, AnExtentIsCancelledByItsTagsCancelChecker) {
  addTracks();
  makeBlocks(u"tracks", file(), {{u"all", {1, 2, 3}}});
  // The query reaches this local through the address in its tag, so it has to live until the run
  // is over.
  Cancelled cancelled;
  RefPtr<gpzef::IResultExtent> stopped = extent(u"tracks", file(), u"all", reinterpret_cast<std::intptr_t>(&cancelled));
  expectOutcome(*stopped, 10000, u"Operation was cancelled");
  EXPECT_EQ(stopped->getExtent().xmin, DBL_MAX);  // no box united
}

TEST_F(BlockQueriesTest, TheExtentOfATableIsItsStoredExtent) {
  addTracks();
  // With neither an index nor a block the extent is that of the table, and it matches the union of
  // the two lines' boxes.
  RefPtr<gpzef::IResultExtent> whole = extent(u"tracks", kNoFile, u"");
  expectOutcome(*whole, 0, u"");
  EXPECT_EQ(whole->getExtent().xmin, 0);
  EXPECT_EQ(whole->getExtent().ymax, 5);
  expectOutcome(*extent(u"flights", kNoFile, u""), 2, u"Can't open table");
  expectOutcome(*extent(u"nowhere", kNoFile, u""), 2, u"Can't open table");
}

TEST_F(BlockQueriesTest, EveryBlockKindReportsAConnectionThatDoesNotOpen) {
  // Opened only on the creating thread: any other sees it closed.
  for (const char* kind : {"QUERY_GET_EXISTINGBLOCKS", "QUERY_COUNT_BLOCKRECORDS", "QUERY_GET_BLOCKRECORDS",
                           "QUERY_GET_BLOCKRECORDSEXTENTS", "QUERY_GET_BLOCKEXTENT", "QUERY_CREATE_BLOCKINGINFO",
                           "QUERY_COMMIT_BLOCKINGINFO", "QUERY_WRITE_BLOCKINFO", "QUERY_WRITE_ATTRIBUTEBLOCKINFO"}) {
    SCOPED_TRACE(kind);
    // Each kind gets its own connection, so nothing an earlier kind did to the connection can
    // affect the next.
    RefPtr<wot_connection::CWotConnection> fresh = wot_test::connect(workspace.get());
    RefPtr<gpzef::IQuery> query;
    fresh->createQuery(query, wot_test::kindNamed(kind).guid, false);
    RefPtr<gpzef::IQueryTable>(query)->setTableName(u"numbers");
    // Joined at once: the lambda holds query by reference, and the result is read only after the
    // run has ended.
    std::thread([&] { query->execute(); }).join();
    RefPtr<gpzef::IResult> result = query->getResult();
    EXPECT_FALSE(result->isSucceeded());
    // This failure completes the result also for the record query, unlike a window that can't be
    // set up, which leaves it uncompleted.
    EXPECT_TRUE(result->isCompleted());
    EXPECT_EQ(result->getErrorCode(), 1);
    EXPECT_EQ(result->getErrorText(), std::u16string(u"Can not open connection"));
  }
}
