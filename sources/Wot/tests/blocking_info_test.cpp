// The block queries that create and change blocking information: creating
// an index (and never replacing a file that is no index), committing,
// moving records, merging to a level, and splitting blocks by an attribute.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "core/tool_utils.h"
#include "dataconn/GpZefBlockingIndex.h"
#include "dataconn/value_results.h"
#include "platform/win/window_messages.h"
#include "sources/Wot/tests/block_fixture.h"

using gpzef::RefPtr;
using wot_test::expectOutcome;
using wot_test::idRange;

namespace {

// Each record's new block: its n, ten times its ID, picks a name; the
// values it was given and the blocks it was told of are kept.
class TestNamer : public gpzef::RefCounterImpl<gpzef::IBlockNamer> {
 public:
  // The value is kept before the null test, so null values are counted too, and that test must
  // come before Get<int>, which needs a number. With n at ten times the ID, odd and even IDs part:
  // ID 3 gives 30, and 30 % 20 is 10, so Genève.南; ID 4 gives 40, remainder 0, so Zürich.北.
  decore::str_t makeBlockName(const decore::gis_variant_t& value) override {
    values.push_back(value);
    if (value.IsNull()) return u"ohne";
    return value.Get<int>() % 20 == 0 ? u"Zürich.北" : u"Genève.南";
  }
  void beginBlock(const decore::str_t& block) override { blocks.emplace_back(block.c_str()); }

  std::vector<decore::gis_variant_t> values;
  std::vector<std::u16string> blocks;
};

// Answers yes from the first poll on, so a query that heeds it stops before it has moved a record.
class Cancelled : public gpzef_utils::CancelChecker {
 public:
  bool isCancelled() override { return true; }
};

// Binary mode keeps line ends as they are on disk, so the comparison is byte for byte. A file that
// cannot be opened reads as an empty string, the same as an empty file.
std::string contentOf(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

// The helpers work on a table called "numbers", which a test has to add before it calls them.
class BlockingInfoTest : public wot_test::BlockTest {
 protected:
  RefPtr<gpzef::IResult> runCreate(const decore::str_t& path) {
    auto create = query<gpzef::IQueryCreateBlockingInfo>("QUERY_CREATE_BLOCKINGINFO");
    create->setTableName(u"numbers");
    create->setBlockingFile(path, true);
    create->execute();
    // The value is false after a successful creation as well as after a failed one, so callers
    // must judge by the error code and text of the returned result.
    RefPtr<gpzef::IResultBool> created(create->getResult());
    EXPECT_FALSE(created->getValue());
    return create->getResult();
  }

  // Sets no table name: the merge is told only of the index file and the level, and rewrites that
  // file in place.
  RefPtr<gpzef::IResult> runClean(const decore::str_t& path, int level) {
    auto clean = query<gpzef::IQueryCleanBlockingInfo>("QUERY_CLEAN_BLOCKINGINFO");
    clean->setBlockingFile(path);
    clean->setLevel(level);
    clean->execute();
    return clean->getResult();
  }

  // Block name -> its records, as the queries read them back.
  std::map<std::u16string, std::vector<std::uint32_t>> readBack(const decore::str_t& path) {
    std::map<std::u16string, std::vector<std::uint32_t>> blocks;
    // Two queries work together here: one lists the block names, the other fetches the records of
    // each name. In the tests, indexing the returned map with a name that is not there gives an
    // empty list, so a lost block shows up as a failed comparison.
    for (const std::u16string& block : existingBlocks(u"numbers", path, INT32_MAX)) {
      blocks[block] = blockIds(u"numbers", path, block.c_str());
    }
    return blocks;
  }

  // Only prepares the split. The caller executes it, which leaves room to set a tag first, and
  // keeps its own reference to the namer, passed here as a bare pointer, until the run is over.
  RefPtr<gpzef::IQueryWriteAttributeBlockInfo> attributeQuery(const decore::str_t& source, const decore::str_t& output,
                                                              const decore::str_t& attribute,
                                                              gpzef::IBlockNamer* namer) {
    auto split = query<gpzef::IQueryWriteAttributeBlockInfo>("QUERY_WRITE_ATTRIBUTEBLOCKINFO");
    split->setTableName(u"numbers");
    split->setBlockingFile(output);
    split->setSourceBlockingFile(source);
    split->setAttributeName(attribute);
    split->setBlockNamer(namer);
    return split;
  }
};

TEST_F(BlockingInfoTest, CreatingOpensAnIndexThatIsThereAndMakesOneWhereNoFileIs) {
  addNumbers(u"numbers", 4);
  makeBlocks(u"numbers", file(), {{u"a", {1, 2}}, {u"b", {3}}});
  expectOutcome(*runCreate(file()), 0, u"");
  EXPECT_EQ(readBack(file()), (std::map<std::u16string, std::vector<std::uint32_t>>{{u"a", {1, 2}}, {u"b", {3}}}));

  expectOutcome(*runCreate(file("new.blk")), 0, u"");
  // The table has four records, but the new index names no block for them; such an index reads
  // back as one block with an empty name, which stands for the whole table.
  EXPECT_EQ(existingBlocks(u"numbers", file("new.blk"), INT32_MAX), std::vector<std::u16string>{u""});
}

TEST_F(BlockingInfoTest, CreatingInAFolderThatIsNotThereOrWithoutAPathFails) {
  addNumbers(u"numbers", 1);
  const std::filesystem::path missing = scratch / "missing";
  expectOutcome(*runCreate((missing / "comp.blk").u16string().c_str()), 3,
                u"Cannot write file - destination folder does not exist (" + missing.u16string() + u")");
  // The refusal must not create the folder on the way; the message names the folder and not the
  // file.
  EXPECT_FALSE(std::filesystem::exists(missing));
  // A bare file name has no folder part, so it is refused with empty parentheses and is not taken
  // as relative to the working directory, where the next line looks for a stray file.
  expectOutcome(*runCreate(u"comp.blk"), 3, u"Cannot write file - destination folder does not exist ()");
  EXPECT_FALSE(std::filesystem::exists("comp.blk"));
  // An empty path fails earlier, as a connection that cannot open: code 1, not 3.
  expectOutcome(*runCreate(u""), 1, u"Can not open connection");
}

// Creating used to replace any file that did not open as an index with an
// empty one: a file of the user's was lost.
TEST_F(BlockingInfoTest, CreatingOverAFileThatIsNoIndexReportsItAndLeavesItAsItWas) {
  addNumbers(u"numbers", 1);
  const std::filesystem::path path = scratch / "notes.blk";
  // The stream is a temporary, closed at the end of this statement, so the text is on disk before
  // the query looks at the file.
  std::ofstream(path, std::ios::binary) << "not a blocking index";
  expectOutcome(*runCreate(path.u16string().c_str()), 2004,
                u"Can't open Blocking file. The file is not a blocking index file or cannot be read.");
  EXPECT_EQ(contentOf(path), "not a blocking index");
}

TEST_F(BlockingInfoTest, CommittingChecksTheConnectionAlone) {
  auto commit = query<gpzef::IQueryCommitBlockingInfo>("QUERY_COMMIT_BLOCKINGINFO");
  commit->setTableName(u"numbers");
  // No index was made at this path; the commit succeeds all the same and must not create one.
  commit->setBlockingFile(file("commit.blk"));
  commit->execute();
  expectOutcome(*commit->getResult(), 0, u"");
  EXPECT_FALSE(std::filesystem::exists(scratch / "commit.blk"));
}

TEST_F(BlockingInfoTest, WritingMovesEachRecordWithTheLastNameServingTheRestAndReportsProgress) {
  addNumbers(u"numbers", 10);
  makeBlocks(u"numbers", file(), {{u"a", {7, 8, 9}}, {u"z", {1}}});
  auto write = query<gpzef::IQueryWriteBlockInfo>("QUERY_WRITE_BLOCKINFO");
  // The result is fetched before the run because the sink below reads it while records are moving.
  // The same object serves the second run further down.
  RefPtr<gpzef::IResultCount> moved(write->getResult());
  std::vector<int> progress;
  // The message's own arguments are ignored; what is recorded is the progress the result shows at
  // the moment of each post.
  win::setMessageSink([&](HWND, UINT, WPARAM, LPARAM) { progress.push_back(moved->getProgress()); });
  moved->setProgressNotify(reinterpret_cast<HWND>(1), 1, 0, 0);
  write->setTableName(u"numbers");
  // Three records but two new names: 7 goes to b, 8 to c, and 9 to c again because the list has
  // run out. The single old name a serves all three in the same way.
  write->setRecordMoves(file(), {u"a"}, {u"b", u"c"}, {7, 8, 9});
  write->execute();
  // The sink holds references to locals of this test, so it is removed before they go out of
  // scope.
  win::setMessageSink({});
  expectOutcome(*moved, 0, u"");
  EXPECT_EQ(moved->getCount(), 3);
  // The completion posts the progress once more.
  EXPECT_EQ(progress, (std::vector<int>{0, 1, 2, 3, 3}));
  EXPECT_EQ(readBack(file()),
            (std::map<std::u16string, std::vector<std::uint32_t>>{{u"b", {7}}, {u"c", {8, 9}}, {u"z", {1}}}));

  // Equal names move nothing, and count every record.
  write->setRecordMove(file(), u"c", u"c", {8, 9});
  write->execute();
  expectOutcome(*moved, 0, u"");
  // Two and not five: the count starts afresh with each execution.
  EXPECT_EQ(moved->getCount(), 2);
  EXPECT_EQ(readBack(file())[u"c"], (std::vector<std::uint32_t>{8, 9}));
}

TEST_F(BlockingInfoTest, AWriteThatFailsKeepsTheMovesMadeBeforeAndTheirCount) {
  addNumbers(u"numbers", 10);
  makeBlocks(u"numbers", file(), {{u"a", {1, 2}}});
  auto write = query<gpzef::IQueryWriteBlockInfo>("QUERY_WRITE_BLOCKINFO");
  RefPtr<gpzef::IResultCount> moved(write->getResult());
  write->setTableName(u"numbers");
  write->setRecordMove(file(), u"a", u"b", {1, 5, 2});  // 5 is in no block a
  write->execute();
  expectOutcome(*moved, 2000, u"Blocking index record deletion failed\nFile: dataconn\\GpZefBlockingIndex");
  EXPECT_EQ(moved->getCount(), 1);
  // Record 5 is in b although its move failed and was not counted: the new entry is written before
  // the old one is deleted, and stays when the deletion fails. Record 2 comes after the failure
  // and is not moved.
  EXPECT_EQ(readBack(file())[u"b"], (std::vector<std::uint32_t>{1, 5}));

  // The query object is used again, and each run's outcome replaces the one before. Here the list
  // of old names is empty while there is a record to move.
  write->setRecordMoves(file(), {}, {u"b"}, {2});
  write->execute();
  expectOutcome(*moved, 2000,
                u"Records are to be moved, but no block names are given\nFile: sources\\Wot\\WotBlockFaults");
  write->setRecordMove(file("missing.blk"), u"a", u"b", {1});
  write->execute();
  expectOutcome(*moved, 2004, u"Can't open Blocking file. Blocking index file doesn't exist.");
}

TEST_F(BlockingInfoTest, MergingToALevelBringsEveryBlockUnderItsAncestorAtEachLevel) {
  addNumbers(u"numbers", 8);
  using Blocks = std::map<std::u16string, std::vector<std::uint32_t>>;
  // Level n keeps the first n + 1 parts of a name, for n from 1 up. The deepest names here have
  // three parts, so level 2 is already deep enough to leave them alone.
  makeBlocks(u"numbers", file(),
             {{u"1.1.1", {1, 2}}, {u"1.1.2", {3}}, {u"1.2", {4}}, {u"1.2.1", {5}}, {u"2.1.1", {6}}, {u"3", {7, 8}}});
  const Blocks start = readBack(file());
  // The default level, and -1, cut nothing.
  for (int level : {INT32_MAX, -1, 2}) {
    // Each merge works on the file the last one left, so the levels that cut nothing have to run
    // before those that do.
    expectOutcome(*runClean(file(), level), 0, u"");
    EXPECT_EQ(readBack(file()), start) << level;
  }
  expectOutcome(*runClean(file(), 1), 0, u"");
  // 1.1.1 and 1.1.2 join in a new block 1.1; 1.2 exists already and takes in record 5 from 1.2.1;
  // 2.1.1 is merely shortened; 3 has too few parts to be cut.
  EXPECT_EQ(readBack(file()), (Blocks{{u"1.1", {1, 2, 3}}, {u"1.2", {4, 5}}, {u"2.1", {6}}, {u"3", {7, 8}}}));
  // Level 0 leaves no block: the whole table is one.
  expectOutcome(*runClean(file(), 0), 0, u"");
  // Level 0 does not follow on as blocks 1, 2 and 3. The index then reads like a newly created
  // one, a single block with an empty name.
  EXPECT_EQ(readBack(file()), (Blocks{{u"", idRange(1, 8)}}));
  expectOutcome(*runClean(file("missing.blk"), 1), 2004,
                u"Can't open Blocking file. Blocking index file doesn't exist.");
}

TEST_F(BlockingInfoTest, SplittingByAnAttributeWritesBlocksWithNonAsciiNamesAndTheirMetadata) {
  addNumbers(u"numbers", 8);
  makeBlocks(u"numbers", file("source.blk"), {{u"1", idRange(1, 4)}, {u"2", idRange(5, 8)}});
  RefPtr<TestNamer> namer(new TestNamer, gpzef::adoptRef);
  auto split = attributeQuery(file("source.blk"), file("split.blk"), u"n", namer.get());
  split->execute();
  RefPtr<gpzef::IResultCount> moved(split->getResult());
  expectOutcome(*moved, 0, u"");
  EXPECT_EQ(moved->getCount(), 8);
  // The namer is told of each source block once, in order, though the source names do not appear
  // in the output.
  EXPECT_EQ(namer->blocks, (std::vector<std::u16string>{u"1", u"2"}));
  // An assertion that stops the test, since the next line reads the first element.
  ASSERT_EQ(namer->values.size(), 8u);
  EXPECT_EQ(namer->values[0].Get<int>(), 10);
  EXPECT_EQ(readBack(file("split.blk")), (std::map<std::u16string, std::vector<std::uint32_t>>{
                                             {u"Genève.南", {1, 3, 5, 7}}, {u"Zürich.北", {2, 4, 6, 8}}}));
  gpzef::GpZefBlockingIndex index;
  // The index is opened directly to read its metadata, which holds the name of the attribute it
  // was split by.
  index.open(file("split.blk"));
  EXPECT_EQ(gpzef::readAttributeBlockingMetadata(index), std::vector<decore::str_t>{u"n"});

  // Split in place: the source blocks give way to the new ones.
  RefPtr<TestNamer> again(new TestNamer, gpzef::adoptRef);
  attributeQuery(file("source.blk"), file("source.blk"), u"n", again.get())->execute();
  // Equal maps also prove that the source blocks 1 and 2 are gone from the file.
  EXPECT_EQ(readBack(file("source.blk")), readBack(file("split.blk")));
}

TEST_F(BlockingInfoTest, SplittingWithoutAnAttributeGivesTheNamerNullValues) {
  addNumbers(u"numbers", 3);
  makeBlocks(u"numbers", file("source.blk"), {{u"1", idRange(1, 3)}});
  RefPtr<TestNamer> namer(new TestNamer, gpzef::adoptRef);
  auto split = attributeQuery(file("source.blk"), file("split.blk"), u"", namer.get());
  split->execute();
  expectOutcome(*split->getResult(), 0, u"");
  // Without this check the loop below would pass on an empty list.
  ASSERT_EQ(namer->values.size(), 3u);
  for (const decore::gis_variant_t& value : namer->values) EXPECT_TRUE(value.IsNull());
  EXPECT_EQ(readBack(file("split.blk"))[u"ohne"], idRange(1, 3));
}

TEST_F(BlockingInfoTest, ASplitEndsWithTheFailureOfItsNestedQueriesItsCancelOrAMissingNamer) {
  addNumbers(u"numbers", 3);
  makeBlocks(u"numbers", file("source.blk"), {{u"1", idRange(1, 3)}});
  RefPtr<TestNamer> namer(new TestNamer, gpzef::adoptRef);

  auto missingSource = attributeQuery(file("missing.blk"), file("split.blk"), u"n", namer.get());
  missingSource->execute();
  // The missing index is reported as 2000 with a source file added, where merging and writing
  // report the same text as 2004.
  expectOutcome(
      *missingSource->getResult(), 2000,
      u"Can't open Blocking file. Blocking index file doesn't exist.\nFile: sources\\Wot\\WotQueryBlockingInfo");

  // A null namer is accepted when set and reported only by the run.
  auto noNamer = attributeQuery(file("source.blk"), file("split.blk"), u"n", nullptr);
  noNamer->execute();
  expectOutcome(*noNamer->getResult(), 2000, u"No block namer is set\nFile: sources\\Wot\\WotBlockFaults");

  Cancelled cancelled;
  auto stopped = attributeQuery(file("source.blk"), file("split.blk"), u"n", namer.get());
  // The tag carries the checker's address as an integer, so the checker has to outlive the
  // execution.
  stopped->setTag(reinterpret_cast<std::intptr_t>(&cancelled));
  stopped->execute();
  RefPtr<gpzef::IResultCount> moved(stopped->getResult());
  expectOutcome(*moved, 10000, u"Operation was cancelled");
  EXPECT_EQ(moved->getCount(), 0);
}
