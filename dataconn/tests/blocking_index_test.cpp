/*
 * Drives the blocking index through its public calls and checks what is stored by reading the two
 * trees of the same file directly: block names to numbers, and packed block-and-record keys to
 * record ids. The base fixture turns those trees into plain maps and lists that compare with
 * literals. Tests that look into the file while the index is open begin with createOpen, because a
 * created index reaches its path only when it is closed. Faults are caught as text by two helpers,
 * one for each exception family. A derived fixture reads and writes the raw bytes of the attribute
 * section, past the index.
 */
#include "dataconn/GpZefBlockingIndex.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "container/tests/temp_folder.h"
#include "core/exception.h"
#include "core/tests/test_text.h"
#include "platform/rereri/storage.h"
#include "platform/rereri/tests/child_process.h"
#include "platform/rereri/tests/sqlite_fault_vfs.h"
#include "platform/win/file_io.h"

namespace gpzef {
namespace {

using zefdb_index::key_long_t;
using zefdb_index::key_string_t;
using Bytes = std::vector<std::uint8_t>;
using Blocks = std::map<std::string, std::uint32_t>;
using Records = std::vector<std::pair<std::uint32_t, std::uint32_t>>;  // (block number, record id)

// Gives the text of a std::runtime_error that run throws, or "(no fault)" if it returns. An
// exception of another type passes through and fails the test, so choosing between this helper and
// systemFault also checks the exception family.
template <typename Run>
std::string standardFault(Run run) {
  try {
    run();
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "(no fault)";
}

// The counterpart of standardFault for the library's own exceptions. Their message is UTF-16 and
// is converted to UTF-8, so that it compares with narrow literals.
template <typename Run>
std::string systemFault(Run run) {
  try {
    run();
  } catch (const decore::RootException& e) {
    return decore::toUtf8(e.getMessage().c_str());
  }
  return "(no fault)";
}

// The iterator comes by value, but copies share one walk, so the caller's iterator is moved to the
// end as well.
std::vector<std::uint32_t> recordIdsOf(GpZefBlockingIndex::RecordIterator it) {
  std::vector<std::uint32_t> ids;
  for (; !it.atEnd(); it.nextRecord()) ids.push_back(it.currentRecordId());
  return ids;
}

class BlockingIndexTest : public zefdb_utils::TempFolderTest {
 protected:
  decore::path_t file() const { return path("comp.blk"); }

  // The two trees as the file holds them, read through the library.
  template <typename Tree, typename Key>
  std::vector<std::pair<Key, std::uint32_t>> entries(const char16_t* tree, int kind) const {
    // This reader opens the path by itself, so it sees what the file holds and not what an open
    // index still keeps in the new file beside it.
    Tree reader(file(), tree, kind);
    // A fatal ASSERT can't be used in a function that returns a value, so a failed load is only
    // recorded here.
    EXPECT_TRUE(reader.loadRootPage());
    std::vector<std::pair<Key, std::uint32_t>> found;
    Key key;
    std::uint32_t value = 0;
    // The walk's position lives in this cursor; a new one starts before the first key.
    GpZefBlockingIndex::Cursor walk;
    while (reader.BNext(key, value, walk.handle)) found.emplace_back(key, value);
    return found;
  }
  Blocks blocks() const {
    Blocks names;
    for (const auto& [name, number] :
         entries<GpZefBlockingIndex::BlockTree, key_string_t>(u"Blocks", zefdb_index::kKeyKindString))
      names[name.text] = number;
    return names;
  }
  // A record key packs the block number into the upper 32 bits and the record id into the lower
  // 32, so record 99 of block 2 has the key 0x0000000200000063. Key order is therefore block
  // number first, then record id. The tree's value repeats the id, which is checked for each
  // entry.
  Records records() const {
    Records found;
    for (const auto& [key, recordId] :
         entries<GpZefBlockingIndex::RecordTree, key_long_t>(u"Records", zefdb_index::kKeyKindLong)) {
      EXPECT_EQ(key.value & 0xFFFFFFFF, recordId);
      found.emplace_back(std::uint32_t(key.value >> 32), recordId);
    }
    return found;
  }

  static std::vector<std::string> blockNames(GpZefBlockingIndex& index) {
    std::vector<std::string> names;
    for (auto& it = index.firstBlock(); !it.atEnd(); it.nextBlock()) names.push_back(decore::toUtf8(it.blockName().c_str()));
    return names;
  }
  static std::vector<std::uint32_t> recordIds(GpZefBlockingIndex::RecordIterator it) { return recordIdsOf(it); }

  // An empty index at file(), opened: its changes are in the file at once
  // (a created one is built beside it until it is closed).
  void createOpen(GpZefBlockingIndex& index) const {
    index.create(file());
    index.close();
    index.open(file());
  }

  // One record per block, numbered 1, 2, ... in the order of the names.
  void makeBlocks(GpZefBlockingIndex& index, const std::vector<const char16_t*>& names) {
    std::uint32_t recordId = 10;
    for (const char16_t* name : names) {
      // An empty old name means that the record comes from no block, so nothing has to be deleted.
      // In a new index with distinct names, block n ends up holding record 10 * n; the tests below
      // count on this.
      index.moveRecord(recordId, u"", name);
      recordId += 10;
    }
  }
};

TEST_F(BlockingIndexTest, MovingARecordCreatesTheNewBlockAndRemovesTheEmptiedOne) {
  GpZefBlockingIndex index;
  createOpen(index);
  index.moveRecord(7, u"", u"1");
  EXPECT_EQ(blocks(), (Blocks{{"1", 1}}));
  EXPECT_EQ(records(), (Records{{1, 7}}));
  index.moveRecord(7, u"1", u"2");
  // The new block is numbered while the old one still exists, so it becomes 2 although block 1 is
  // gone after the move.
  EXPECT_EQ(blocks(), (Blocks{{"2", 2}}));
  EXPECT_EQ(records(), (Records{{2, 7}}));
  // Equal names, compared with case, change nothing.
  index.moveRecord(7, u"2", u"2");
  // Record 8 is in no block and x does not exist, so the equal names alone must be enough to leave
  // both trees as they are.
  index.moveRecord(8, u"x", u"x");
  EXPECT_EQ(blocks(), (Blocks{{"2", 2}}));
  EXPECT_EQ(records(), (Records{{2, 7}}));
  index.moveRecord(7, u"2", u"two");
  index.moveRecord(7, u"two", u"TWO");
  // A change of case is a real move: "two" took number 3, and "TWO" took 4 before "two" was
  // removed.
  EXPECT_EQ(blocks(), (Blocks{{"TWO", 4}}));
  EXPECT_EQ(index.getRecordCount(), 1u);
  index.close();
}

TEST_F(BlockingIndexTest, AMovedRecordThatIsNotInItsOldBlockFailsAfterItsInsertion) {
  GpZefBlockingIndex index;
  createOpen(index);
  makeBlocks(index, {u"a", u"b"});
  // Record 99 was never in a. The insertion into b comes before the deletion from a and is not
  // undone when the deletion fails, so the record stays in b.
  EXPECT_EQ(systemFault([&] { index.moveRecord(99, u"a", u"b"); }), "Blocking index record deletion failed");
  EXPECT_EQ(records(), (Records{{1, 10}, {2, 20}, {2, 99}}));
  // Record 10 is already in a, so its key exists and the insertion itself fails.
  EXPECT_EQ(systemFault([&] { index.moveRecord(10, u"", u"a"); }), "Blocking index record insertion failed");
}

TEST_F(BlockingIndexTest, TheHighestNumberIsRecomputedAfterTheHighestBlockIsEmptied) {
  GpZefBlockingIndex index;
  createOpen(index);
  makeBlocks(index, {u"a", u"b"});
  EXPECT_EQ(index.getHighestBlockNumber(), 2u);
  // Taking the last record out of b removes the block and its number 2, which leaves 1 as the
  // highest.
  index.moveRecord(20, u"b", u"a");
  EXPECT_EQ(index.getHighestBlockNumber(), 1u);
  index.moveRecord(30, u"", u"c");
  // A new block gets the highest number in use plus one, so c takes the 2 that b gave up.
  EXPECT_EQ(blocks(), (Blocks{{"a", 1}, {"c", 2}}));
}

TEST_F(BlockingIndexTest, MergingToALevelBringsDescendantsUnderTheirAncestors) {
  GpZefBlockingIndex index;
  createOpen(index);
  makeBlocks(index, {u"1", u"1.1", u"1.2", u"2.1.1", u"1.1.1", u"1.1.2"});
  ASSERT_EQ(blocks(), (Blocks{{"1", 1}, {"1.1", 2}, {"1.2", 3}, {"2.1.1", 4}, {"1.1.1", 5}, {"1.1.2", 6}}));
  // Level 1 allows names of two parts. 1.1.1 and 1.1.2 are cut to 1.1, so their records 50 and 60
  // join record 20 in block 2, while 1 and 1.2 are short enough to stay.
  index.mergeToLevel(1);
  // 2.1.1 had no ancestor block: its records go to the new number 7, which
  // is registered under the cut name 2.1 so that walks by name reach them.
  EXPECT_EQ(blocks(), (Blocks{{"1", 1}, {"1.1", 2}, {"1.2", 3}, {"2.1", 7}}));
  EXPECT_EQ(records(), (Records{{1, 10}, {2, 20}, {2, 50}, {2, 60}, {3, 30}, {7, 40}}));
  EXPECT_EQ(recordIds(index.firstRecordOfBlock(u"2.1")), std::vector<std::uint32_t>{40});
  EXPECT_EQ(index.getHighestBlockNumber(), 7u);

  // The default level and -1 cut nothing; level 0 empties the index.
  index.mergeToLevel(2147483647);
  index.mergeToLevel(-1);
  EXPECT_EQ(blocks().size(), 4u);
  index.mergeToLevel(0);
  EXPECT_TRUE(blockNames(index).empty());
  EXPECT_EQ(index.getRecordCount(), 0u);
  index.moveRecord(1, u"", u"x");  // still open, on the new index
  // Which replaces the file when it is closed.
  EXPECT_EQ(blocks().size(), 4u);
  index.close();
  EXPECT_EQ(blocks(), (Blocks{{"x", 1}}));
  EXPECT_EQ(records(), (Records{{1, 1}}));
}

TEST_F(BlockingIndexTest, DescendantsWithoutAnAncestorShareOneNewNamedBlock) {
  GpZefBlockingIndex index;
  createOpen(index);
  makeBlocks(index, {u"x1", u"x2", u"x3", u"2.1.1", u"2.1.2"});
  // The id gives the digit of the old name, so 20 moves out of x2. Afterwards x1 to x3 are emptied
  // and gone, 2.1.1 holds 10, 20, 30 and 40, and 2.1.2 holds 50.
  for (std::uint32_t recordId : {10, 20, 30}) index.moveRecord(recordId, decore::str_t(u"x") + char16_t(u'0' + recordId / 10), u"2.1.1");
  ASSERT_EQ(blocks(), (Blocks{{"2.1.1", 4}, {"2.1.2", 5}}));
  index.mergeToLevel(1);
  // Both names are cut to 2.1, and no such block exists. The first free number after 5 is taken
  // once and shared, not once for each descendant.
  EXPECT_EQ(blocks(), (Blocks{{"2.1", 6}}));
  EXPECT_EQ(recordIds(index.firstRecordOfBlock(u"2.1")), (std::vector<std::uint32_t>{10, 20, 30, 40, 50}));
  // A later block gets a number of its own, never the merged one.
  index.moveRecord(60, u"", u"3");
  EXPECT_EQ(blocks(), (Blocks{{"2.1", 6}, {"3", 7}}));
}

TEST_F(BlockingIndexTest, MergingDeletesLongAndNonAsciiNamesByTheirStoredKeys) {
  // Read back through a 1000-character buffer or a 16-bit UTF-8 decoder,
  // these names would be missed and stay behind as empty blocks.
  const std::u16string longName = u"1.2." + std::u16string(1200, u'7');
  GpZefBlockingIndex index;
  createOpen(index);
  // U+1F600 is a surrogate pair in UTF-16 and four bytes in UTF-8, which a decoder limited to 16
  // bits can't give back. The last name adds quotes to a non-ASCII letter.
  makeBlocks(index, {u"1.2", longName.c_str(), u"1.2.\U0001F600", u"1.2.\u00e4\"'"});
  index.mergeToLevel(1);
  EXPECT_EQ(blocks(), (Blocks{{"1.2", 1}}));
  EXPECT_EQ(recordIds(index.firstRecordOfBlock(u"1.2")), (std::vector<std::uint32_t>{10, 20, 30, 40}));
}

TEST_F(BlockingIndexTest, BlockWalkListsNamesInKeyOrderCutTo255Characters) {
  const std::u16string longName = u"1." + std::u16string(300, u'9');
  GpZefBlockingIndex index;
  index.create(file());
  makeBlocks(index, {u"2", u"10", u"1.2", longName.c_str(), u"\u00e4\"'q", u"1"});
  const std::vector<std::string> names = blockNames(index);
  // The order is that of the text, not of the numbers: 10 comes before 2, and "1.9..." before 10
  // because a dot sorts below the digits. The long name has 302 characters and is listed as "1."
  // and 253 nines, 255 in all.
  EXPECT_EQ(names, (std::vector<std::string>{"1", "1.2", "1." + std::string(253, '9'), "10", "2",
                                             decore::toUtf8(u"\u00e4\"'q")}));
  // The cut name is no block: walks by it are at their end at once.
  EXPECT_TRUE(index.firstRecordOfBlock(decore::str_t(names[2].c_str())).atEnd());
  // Only the listing is cut. The whole name still finds its block, which was made fourth and so
  // holds record 40.
  EXPECT_EQ(recordIds(index.firstRecordOfBlock(longName.c_str())), std::vector<std::uint32_t>{40});
  EXPECT_EQ(recordIds(index.firstRecordOfBlock(u"\u00e4\"'q")), std::vector<std::uint32_t>{50});
}

TEST_F(BlockingIndexTest, RecordWalksOfABlock) {
  GpZefBlockingIndex index;
  index.create(file());
  // The ids go in unsorted and come out ascending as unsigned numbers; read as signed, 0xFFFFFFFE
  // would come first.
  for (std::uint32_t recordId : {5u, 1u, 0xFFFFFFFEu, 3u}) index.moveRecord(recordId, u"", u"b");
  index.moveRecord(2, u"", u"a");
  index.moveRecord(4, u"", u"c");
  const std::vector<std::uint32_t> all = {1, 3, 5, 0xFFFFFFFE};
  EXPECT_EQ(recordIds(index.firstRecordOfBlock(u"b")), all);
  // 0xFFFFFFFF gives the whole block instead of an empty rest, so it can stand for "no record
  // yet".
  EXPECT_EQ(recordIds(index.recordsOfBlockAfter(u"b", 0xFFFFFFFF)), all);
  EXPECT_EQ(recordIds(index.recordsOfBlockAfter(u"b", 3)), (std::vector<std::uint32_t>{5, 0xFFFFFFFE}));
  // The given id need not be in the block. Record 2 belongs to a, and the walk of b goes on at the
  // next higher id, 3.
  EXPECT_EQ(recordIds(index.recordsOfBlockAfter(u"b", 2)), (std::vector<std::uint32_t>{3, 5, 0xFFFFFFFE}));
  // After the highest id the walk ends and does not run on into block c, whose keys come next in
  // the tree.
  EXPECT_TRUE(index.recordsOfBlockAfter(u"b", 0xFFFFFFFE).atEnd());
  EXPECT_TRUE(index.firstRecordOfBlock(u"nope").atEnd());
  EXPECT_EQ(recordIds(index.firstRecordOfBlock(u"c")), std::vector<std::uint32_t>{4});
  EXPECT_EQ(index.getRecordCount(), 6u);

  // Copies share the walk: equal while they share it, both at the end equal.
  GpZefBlockingIndex::RecordIterator& own = index.firstRecordOfBlock(u"b");
  GpZefBlockingIndex::RecordIterator copy = own;
  EXPECT_TRUE(copy == own);
  EXPECT_TRUE(&own == &index.recordIterator());
  copy.nextRecord();
  // The shared walk stood at 1, the copy moves it to 3, and the step through own then moves it on
  // to 5.
  EXPECT_EQ(copy.currentRecordId(), 3u);
  own.nextRecord();  // the shared walk went on
  EXPECT_EQ(own.currentRecordId(), 5u);
  // This call starts a new walk in the index's own iterator. The copy keeps the earlier walk, so
  // the two differ.
  GpZefBlockingIndex::RecordIterator other = index.firstRecordOfBlock(u"a");
  EXPECT_FALSE(other == copy);
  EXPECT_TRUE(index.firstRecordOfBlock(u"nope") == index.recordsOfBlockAfter(u"x", 1));
}

TEST_F(BlockingIndexTest, TwoIndexesOnOneFileSeeEachOthersChanges) {
  GpZefBlockingIndex writer;
  createOpen(writer);
  makeBlocks(writer, {u"1", u"2"});
  GpZefBlockingIndex reader;
  reader.open(file());  // before the writer has committed its changes
  EXPECT_EQ(blockNames(reader), (std::vector<std::string>{"1", "2"}));
  // Record 10 was the only one in block 1, so the reader must see that block vanish as well as
  // block 3 appear, without opening the file again.
  writer.moveRecord(10, u"1", u"3");
  EXPECT_EQ(blockNames(reader), (std::vector<std::string>{"2", "3"}));
  EXPECT_EQ(recordIds(reader.firstRecordOfBlock(u"3")), std::vector<std::uint32_t>{10});

  // An iterator kept past its index's close ends at its next step.
  GpZefBlockingIndex::BlockIterator kept = reader.firstBlock();
  reader.close();
  kept.nextBlock();
  EXPECT_TRUE(kept.atEnd());
  writer.close();
  EXPECT_EQ(blocks(), (Blocks{{"2", 2}, {"3", 3}}));
}

TEST_F(BlockingIndexTest, ACreatedIndexCommitsWhenClosedAndOpensAgain) {
  {
    GpZefBlockingIndex index;
    index.create(file());
    makeBlocks(index, {u"1", u"2"});
    index.close();
  }
  GpZefBlockingIndex index;
  index.open(file());
  EXPECT_EQ(blockNames(index), (std::vector<std::string>{"1", "2"}));
  // Block 1 is found again by its stored name after the reopening, so record 30 joins record 10
  // there.
  index.moveRecord(30, u"", u"1");
  index.close();
  index.open(file());
  EXPECT_EQ(recordIds(index.firstRecordOfBlock(u"1")), (std::vector<std::uint32_t>{10, 30}));
  // Creating again replaces the file with an empty index.
  index.create(file());
  EXPECT_TRUE(blockNames(index).empty());
}

TEST_F(BlockingIndexTest, BadFilesThrowTheFilesTextsAndStayAsTheyWere) {
  EXPECT_EQ(standardFault([&] { GpZefBlockingIndex().open(file()); }),
            "Can't open Blocking file. Blocking index file doesn't exist.");
  // A folder at the path is reported in the same words as a missing file.
  EXPECT_EQ(standardFault([&] { GpZefBlockingIndex().open(decore::path_t(folder_.string().c_str())); }),
            "Can't open Blocking file. Blocking index file doesn't exist.");
  EXPECT_EQ(standardFault([&] { GpZefBlockingIndex().create(path("missing/comp.blk")); }),
            "Can't create Blocking file.");
  const Bytes text = {'1', '.', '2', '\n'};
  put("text.blk", text);
  EXPECT_EQ(standardFault([&] { GpZefBlockingIndex().open(path("text.blk")); }),
            "Can't open Blocking file. The file is not a blocking index file or cannot be read.");
  EXPECT_EQ(contents("text.blk"), text);
  // Neither the failed creation nor the failed opens left an entry beside text.blk.
  EXPECT_EQ(entryCount(), 1u);
  // A missing folder, a text file or no file give no attributes.
  EXPECT_TRUE(readAttributeBlockingMetadata(GpZefBlockingIndex()).empty());
  GpZefBlockingIndex index;
  // The index object stays unopened after this fault.
  EXPECT_NE(standardFault([&] { index.open(path("text.blk")); }), "(no fault)");
  // On an index that is not open, adding a name throws nothing and must not touch the file.
  addAttributeBlockingMetadata(index, u"Roads");
  EXPECT_EQ(contents("text.blk"), text);
}

TEST_F(BlockingIndexTest, AReadOnlyIndexReadsButMovesNothing) {
  {
    GpZefBlockingIndex index;
    index.create(file());
    makeBlocks(index, {u"1"});
    index.close();
  }
  ASSERT_EQ(chmod(native("comp.blk").c_str(), 0444), 0);
  // The child runs as another user, who needs read and search rights on the folder to reach the
  // file at all.
  std::filesystem::permissions(folder_, std::filesystem::perms::others_read | std::filesystem::perms::others_exec,
                               std::filesystem::perm_options::add);
  const Bytes before = contents("comp.blk");
  // Root ignores permission bits, so the checks run in a child process that gives up its rights;
  // the test process keeps its own. An expectation that failed in the child would not be counted
  // here, so each check returns its own exit code instead.
  EXPECT_EQ(test_process::runInChild([&] {
              if (!test_process::dropRoot()) return 10;
              GpZefBlockingIndex index;
              index.open(file());
              if (recordIds(index.firstRecordOfBlock(u"1")) != std::vector<std::uint32_t>{10}) return 11;
              if (systemFault([&] { index.moveRecord(11, u"", u"1"); }) != "Blocking index record insertion failed")
                return 12;
              // A move that would have to create the block first fails with the same text as one
              // into an existing block.
              if (systemFault([&] { index.moveRecord(12, u"", u"2"); }) != "Blocking index record insertion failed")
                return 13;
              // Unlike a move, adding an attribute name to a read-only index reports no fault; it
              // just stores nothing.
              addAttributeBlockingMetadata(index, u"Roads");
              if (!readAttributeBlockingMetadata(index).empty()) return 14;
              index.close();
              return 0;
            }),
            0);
  EXPECT_EQ(contents("comp.blk"), before);
  EXPECT_EQ(entryCount(), 1u);
}

TEST_F(BlockingIndexTest, APathLongerThan259CharactersIsUsedWhole) {
  std::filesystem::path deep = folder_;
  // Six folder names of 60 characters, each with its separator, add 366 characters to the path,
  // while each single name stays below the usual file system limit of 255.
  for (int i = 0; i < 6; ++i) deep /= std::string(60, char('a' + i));
  std::filesystem::create_directories(deep);
  const std::string native = (deep / "comp.blk").string();
  ASSERT_GT(native.size(), 400u);
  const decore::path_t longPath(native.c_str());
  {
    GpZefBlockingIndex index;
    index.create(longPath);
    index.moveRecord(1, u"", u"1");
    addAttributeBlockingMetadata(index, u"Roads");
    index.close();
  }
  // Checked through the standard library, so that a cut made alike in writing and reading can't
  // hide.
  EXPECT_TRUE(std::filesystem::exists(deep / "comp.blk"));
  GpZefBlockingIndex index;
  index.open(longPath);
  EXPECT_EQ(blockNames(index), std::vector<std::string>{"1"});
  ASSERT_EQ(readAttributeBlockingMetadata(index).size(), 1u);
  // Cut at 259 characters the path would name another file.
  EXPECT_EQ(standardFault([&] { GpZefBlockingIndex().open(decore::str_t(native.substr(0, 259).c_str())); }),
            "Can't open Blocking file. Blocking index file doesn't exist.");
}

// The index before a creation over it, as the tests below write it: two
// blocks with their records and one attribute name.
void writeOldIndex(const decore::path_t& file) {
  GpZefBlockingIndex index;
  index.create(file);
  index.moveRecord(10, u"", u"1");
  index.moveRecord(20, u"", u"2");
  addAttributeBlockingMetadata(index, u"Roads");
  index.close();
}

void expectOldIndex(const decore::path_t& file) {
  GpZefBlockingIndex index;
  index.open(file);
  // Two records tell the old index from the new ones that the tests below write over it, which
  // hold 50000, 1 or 2000.
  EXPECT_EQ(index.getRecordCount(), 2u);
  EXPECT_EQ(recordIdsOf(index.firstRecordOfBlock(u"2")), std::vector<std::uint32_t>{20});
  ASSERT_EQ(readAttributeBlockingMetadata(index).size(), 1u);
}

// A creation over an index that is killed, whose commit fails or whose
// file cannot be moved into place leaves the old index whole, and the next
// creation replaces what the killed one left beside it.
TEST_F(BlockingIndexTest, AFailedCreationLeavesTheOldIndexWhole) {
  writeOldIndex(file());
  // The child is killed once it calls ready, which it does before any close. The new index is then
  // unfinished and still lies in comp.blk.new.
  ASSERT_TRUE(test_process::killWhenReady([&](const auto& ready) {
    GpZefBlockingIndex index;
    index.create(file());
    for (std::uint32_t recordId = 0; recordId < 50000; ++recordId)
      index.moveRecord(recordId, u"", decore::str_t(std::to_string(recordId % 1000).c_str()));
    ready();
  }));
  expectOldIndex(file());
  EXPECT_TRUE(exists("comp.blk.new"));

  {
    GpZefBlockingIndex index;
    index.create(file());
    index.moveRecord(5, u"", u"9");
    // The new file can be written here and only its move onto the old one fails. Unlike the killed
    // process, this close can tidy up, so comp.blk.new must be gone afterwards.
    win::failNextRename(ERROR_ACCESS_DENIED);
    EXPECT_EQ(standardFault([&] { index.close(); }), "Can't write Blocking file. Its changes were not saved.");
  }
  expectOldIndex(file());
  EXPECT_FALSE(exists("comp.blk.new"));

  // A full disk or an I/O error at each write of the commit in turn.
  test_sqlite::FaultVfs vfs;
  int failed = 0;
  // Round n makes write n of the commit fail. The loop ends with the first round in which the
  // commit needs fewer than n writes, so the number of writes need not be known.
  for (std::uint64_t write = 1;; ++write) {
    SCOPED_TRACE("write " + std::to_string(write));
    std::string fault;
    {
      GpZefBlockingIndex index;
      index.create(file());
      for (std::uint32_t recordId = 0; recordId < 2000; ++recordId)
        index.moveRecord(recordId, u"", decore::str_t(std::to_string(recordId % 50).c_str()));
      // Armed only after the moves, so that the failing write is one of the close. Odd rounds give
      // an I/O error, even ones a full disk.
      vfs.arm(write, write % 2 ? test_sqlite::FaultVfs::Fault::ioError : test_sqlite::FaultVfs::Fault::diskFull);
      fault = standardFault([&] { index.close(); });
    }
    const bool fired = vfs.fired();
    // Disarmed before the checks, which open the index and may write the old one again.
    vfs.arm(0, test_sqlite::FaultVfs::Fault::diskFull);
    EXPECT_FALSE(exists("comp.blk.new"));
    // A close without a fault must have put the complete new index in place, even if a write was
    // made to fail on the way. In that case the old index is written again, because the next round
    // expects to find it.
    if (fault == "(no fault)") {
      GpZefBlockingIndex index;
      index.open(file());
      EXPECT_EQ(index.getRecordCount(), 2000u);
      if (!fired) break;
      writeOldIndex(file());
      continue;
    }
    EXPECT_EQ(fault, "Can't write Blocking file. Its changes were not saved.");
    expectOldIndex(file());
    ++failed;
  }
  // Without this check the test would also pass if the armed faults never made a commit fail.
  EXPECT_GT(failed, 0);
}

// A file damaged where its records lie fails the count and the walks that
// reach the damage, where it used to count short (often 0).
TEST_F(BlockingIndexTest, ADamagedFileFailsItsCountAndWalks) {
  {
    GpZefBlockingIndex index;
    index.create(file());
    // Enough records to spread the trees over many pages, so that there is something to damage
    // past the first three.
    for (std::uint32_t recordId = 0; recordId < 5000; ++recordId)
      index.moveRecord(recordId, u"", decore::str_t(std::to_string(recordId % 7).c_str()));
    index.close();
  }
  Bytes bytes = contents("comp.blk");
  // Every page but the first three (the schema and the tree list).
  for (std::size_t i = 3 * 4096; i < bytes.size(); i += 4096) bytes[i] ^= 0x5A;
  put("comp.blk", bytes);
  GpZefBlockingIndex index;
  // Opening still succeeds, since the pages it needs are intact; the damage shows when records are
  // read.
  index.open(file());
  const std::string count = standardFault([&] { index.getRecordCount(); });
  EXPECT_NE(count.find("is damaged or cannot be read"), std::string::npos) << count;
  const std::string walk = standardFault([&] { recordIdsOf(index.firstRecordOfBlock(u"3")); });
  EXPECT_NE(walk.find("is damaged or cannot be read"), std::string::npos) << walk;
}

// ---------------------------------------------------------------------------
// Attribute metadata

class BlockingMetadataTest : public BlockingIndexTest {
 protected:
  // The index is created, closed and opened again, so that names added through it are in the file
  // when the helpers below read the section.
  void SetUp() override {
    BlockingIndexTest::SetUp();
    createOpen(index_);
  }

  // Reads the section through a storage handle of its own, so the bytes are those in the file and
  // not what index_ reports. The section's type number is checked along the way.
  Bytes sectionBytes() const {
    zefdb_index::storage_t* storage = zefdb_index::storageOpen(file());
    zefdb_index::memses_t blob;
    EXPECT_TRUE(zefdb_index::readSectionBlob(zefdb_index::storageGetSection(storage, u"attributeBlockingMetadata"), blob));
    EXPECT_EQ(zefdb_index::sectionType(zefdb_index::storageGetSection(storage, u"attributeBlockingMetadata")), 258u);
    zefdb_index::storageClose(storage);
    Bytes bytes(blob.size());
    blob.read(bytes.data(), bytes.size());
    return bytes;
  }
  // Writes the section without going through the index, so that a test can store layouts which
  // adding names would not produce. The section is created at the first call and overwritten by
  // later ones.
  void putSection(const Bytes& bytes) const {
    zefdb_index::storage_t* storage = zefdb_index::storageOpen(file());
    zefdb_index::section_t* section = zefdb_index::storageGetSection(storage, u"attributeBlockingMetadata");
    if (!section) section = zefdb_index::storageCreateSection(storage, 258, u"attributeBlockingMetadata");
    zefdb_index::memses_t blob;
    blob.write(bytes.data(), bytes.size());
    EXPECT_TRUE(zefdb_index::writeSectionBlob(section, blob));
    zefdb_index::storageClose(storage);
  }
  std::vector<std::string> names() const {
    std::vector<std::string> texts;
    for (const decore::str_t& name : readAttributeBlockingMetadata(index_)) texts.push_back(decore::toUtf8(name.c_str()));
    return texts;
  }

  GpZefBlockingIndex index_;
};

TEST_F(BlockingMetadataTest, NamesAreAddedOnceWithoutCaseInTheirLayout) {
  EXPECT_TRUE(names().empty());
  addAttributeBlockingMetadata(index_, u"Roads");
  // Matches Roads when case is ignored, so nothing is added and the first spelling stays.
  addAttributeBlockingMetadata(index_, u"ROADS");
  addAttributeBlockingMetadata(index_, u"Id");
  EXPECT_EQ(names(), (std::vector<std::string>{"Roads", "Id"}));
  // A 4-byte little-endian count, one 4-byte length for each name, then the names in UTF-16 with a
  // zero unit after each. The lengths leave out the zero unit: 5 for Roads, which takes 12 bytes.
  EXPECT_EQ(sectionBytes(), (Bytes{2, 0, 0, 0, 5, 0, 0, 0, 2, 0, 0, 0,                //
                                   'R', 0, 'o', 0, 'a', 0, 'd', 0, 's', 0, 0, 0,     //
                                   'I', 0, 'd', 0, 0, 0}));
  addAttributeBlockingMetadata(index_, u"\u00c4rger \"q\"");
  // An empty name is stored like any other.
  addAttributeBlockingMetadata(index_, u"");
  EXPECT_EQ(names(), (std::vector<std::string>{"Roads", "Id", decore::toUtf8(u"\u00c4rger \"q\""), ""}));
}

TEST_F(BlockingMetadataTest, ANameEndsAtItsFirstZeroAndTheNextStartsAfterItsStoredLength) {
  // The first name's units start at offset 12 and have the stored length 3. Reading stops at the
  // zero after a, but the next name starts at 12 + (3 + 1) * 2 = 20, so b is skipped and c is
  // found.
  putSection({2, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 'a', 0, 0, 0, 'b', 0, 0, 0, 'c', 0, 0, 0});
  EXPECT_EQ(names(), (std::vector<std::string>{"a", "c"}));
  // A section without bytes means no names and is not a broken layout.
  putSection({});
  EXPECT_TRUE(names().empty());
}

TEST_F(BlockingMetadataTest, ASectionThatBreaksItsLayoutThrowsAndIsKept) {
  const std::string prefix = "Blocking file section \"attributeBlockingMetadata\": ";
  // In the second case 4294967295 lengths of 4 bytes need 17179869180 bytes, which only comes out
  // right in 64 bits. In the third, a name of 2 units needs (2 + 1) * 2 = 6 bytes from offset 8,
  // one more than there are. In the last, the unit after a name of length 1 lies at 8 + 2 = 10 and
  // holds b instead of zero.
  const std::vector<std::pair<Bytes, std::string>> cases = {
      {{1, 0}, "count 0 needs 4 bytes at offset 0, but the section ends at 2"},
      {{0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0}, "lengths of 4294967295 needs 17179869180 bytes at offset 4, but the section ends at 8"},
      {{1, 0, 0, 0, 2, 0, 0, 0, 'a', 0, 'b', 0, 0}, "name 0 needs 6 bytes at offset 8, but the section ends at 13"},
      {{1, 0, 0, 0, 1, 0, 0, 0, 'a', 0, 'b', 0}, "name 0 has no zero unit at offset 10"},
  };
  for (const auto& [bytes, text] : cases) {
    SCOPED_TRACE(text);
    putSection(bytes);
    EXPECT_EQ(standardFault([&] { readAttributeBlockingMetadata(index_); }), prefix + text);
    // Adding has to read the present names first, so it meets the same fault and must stop before
    // it writes; the bytes are compared afterwards.
    EXPECT_EQ(standardFault([&] { addAttributeBlockingMetadata(index_, u"Roads"); }), prefix + text);
    EXPECT_EQ(sectionBytes(), bytes);
  }
}

}  // namespace
}  // namespace gpzef
