/*
 * Exercises the SQLite-backed B-tree index, and the named sections kept in the same file, with
 * string and 64-bit integer keys. The usual path is to build a BTreeEntry on a file, call
 * loadRootPage, change the tree with BInsert and BDelete, then read it back with BFind or a BNext
 * walk and compare with a list held in memory. Later tests damage the closed file's bytes, kill a
 * forked child while it writes, or inject write faults, and then reopen the file to see what is
 * left. Trees meet through the file, so inner scopes close the handles before a test alters its
 * bytes.
 */
#include "platform/rereri/btree.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "container/tests/temp_folder.h"
#include "platform/rereri/btree_file.h"
#include "platform/rereri/storage.h"
#include "platform/rereri/tests/child_process.h"
#include "platform/rereri/tests/sqlite_fault_vfs.h"

namespace zefdb_index {
namespace {

using StringTree = BTreeEntry<key_string_t>;
using LongTree = BTreeEntry<key_long_t>;
using Bytes = std::vector<std::uint8_t>;

// A u8 literal has char8_t elements and no longer converts to std::string by itself, so the bytes
// are viewed as char. The text ends at its first zero byte.
std::string fromUtf8(const char8_t* text) { return std::string(reinterpret_cast<const char*>(text)); }

// Every entry from the key on, in the order the tree hands them out.
template <typename Key>
std::vector<std::pair<Key, std::uint32_t>> walkFrom(BTreeEntry<Key>& tree, Key key) {
  // The key is both input and output: it names where the walk starts, and BNext then overwrites it
  // with the entry found. That is why it is taken by value.
  std::vector<std::pair<Key, std::uint32_t>> entries;
  std::uint32_t value = 0;
  // Freed also when a damaged file fails the walk.
  struct Walk {
    iter_handle_t handle = nullptr;
    ~Walk() { BTreeEntry<Key>::BNextFreeIter(handle); }
  } walk;
  while (tree.BNext(key, value, walk.handle)) entries.emplace_back(key, value);
  return entries;
}

std::vector<std::string> keysOf(const std::vector<std::pair<key_string_t, std::uint32_t>>& entries) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : entries) keys.push_back(key.text);
  return keys;
}

// Drops the values, so that a test can compare the order of a walk with a plain list of numbers.
std::vector<std::int64_t> keysOf(const std::vector<std::pair<key_long_t, std::uint32_t>>& entries) {
  std::vector<std::int64_t> keys;
  for (const auto& [key, value] : entries) keys.push_back(key.value);
  return keys;
}

class BTreeTest : public zefdb_utils::TempFolderTest {
 protected:
  // The path in the string type the trees take. Calls to sqlite3 and chmod use native("index.blk")
  // for the same file.
  decore::str_t file() const { return path("index.blk"); }

  // Every file of the folder with its bytes.
  std::map<std::string, Bytes> snapshot() const {
    // Keyed by file name, so comparing two snapshots finds a file added or removed, such as a
    // leftover journal, as well as changed bytes.
    std::map<std::string, Bytes> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
      const std::string name = entry.path().filename().string();
      files[name] = contents(name);
    }
    return files;
  }
};

TEST_F(BTreeTest, StringKeysWalkInByteOrderAcrossInsertsAndDeletes) {
  // Narrow texts in byte order: a prefix first, quotes and non-ASCII text by
  // their UTF-8 bytes, long keys by their bytes too.
  std::vector<std::string> keys = {
      "", "1", "1.1", "1.10", "1.2", "10", "2", "A", "a", "a\"b", "a'b", "a b", "Z",
      fromUtf8(u8"\u00e4"), fromUtf8(u8"\u65e5\u672c"), fromUtf8(u8"\U0001F600"),
      std::string(300, 'x'), std::string(300, 'x') + "y", std::string(5000, 'x'),
  };
  std::vector<std::string> order = keys;
  // A fixed seed, so a failing insertion order comes back on the next run.
  std::mt19937 random(20);
  std::shuffle(order.begin(), order.end(), random);
  StringTree tree(file(), u"Blocks", kKeyKindString);
  ASSERT_TRUE(tree.loadRootPage());
  // The value is the position in the shuffled order, which the sorted list no longer knows. The
  // delete loop below therefore asks BFind for the value before it calls BDelete.
  for (std::size_t i = 0; i < order.size(); ++i) ASSERT_EQ(tree.BInsert(key_string_t(order[i]), i), kDone) << i;
  // std::string compares its chars as unsigned bytes, so UTF-8 text such as the bytes C3 A4 sorts
  // after all ASCII keys. The tree must agree with this order.
  std::sort(keys.begin(), keys.end());
  // A default key is the empty text, the smallest there is, so the walk also returns the stored ""
  // entry.
  EXPECT_EQ(keysOf(walkFrom(tree, key_string_t())), keys);

  // Deleting every other key and inserting longer ones keeps the order.
  std::vector<std::string> kept;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    std::uint32_t value = 0;
    ASSERT_TRUE(tree.BFind(key_string_t(keys[i]), value));
    if (i % 2 == 0) {
      ASSERT_EQ(tree.BDelete(key_string_t(keys[i]), value), kDone) << i;
    } else {
      kept.push_back(keys[i]);
    }
  }
  // Both land between survivors and not at an end. 4000 x's and an "a" sort before 5000 x's,
  // because "a" is less than "x" at that place; "1.1999..." sorts after "1.10" and before "1.2".
  for (const std::string& extra : {std::string(4000, 'x') + "a", std::string("1.1") + std::string(700, '9')}) {
    ASSERT_EQ(tree.BInsert(key_string_t(extra), 1), kDone);
    kept.push_back(extra);
  }
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(keysOf(walkFrom(tree, key_string_t())), kept);
}

TEST_F(BTreeTest, WideTextKeysAreTheThreadsNarrowText) {
  EXPECT_EQ(key_string_t(decore::str_t(u"1.2")).text, "1.2");
  // The last character is two UTF-16 units but one sequence of four UTF-8 bytes, so converting
  // unit by unit would give a different text.
  EXPECT_EQ(key_string_t(decore::str_t(u"\u00e4\"\U0001F600")).text, fromUtf8(u8"\u00e4\"\U0001F600"));
}

TEST_F(BTreeTest, LongKeysWalkInNumericOrder) {
  // Listed in ascending order, with neighbours on both sides of the 32-bit limits. An order that
  // looked at the low half alone would put 0x100000000 level with 0, and an unsigned order would
  // put -1 last.
  const std::vector<std::int64_t> keys = {INT64_MIN, -0x100000000, -1, 0, 1, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF,
                                          0x100000000, 0x100000007, 0x7FFFFFFF00000000, INT64_MAX};
  LongTree tree(file(), u"Records", kKeyKindLong);
  ASSERT_TRUE(tree.loadRootPage());
  // Inserted from the largest down, so the ascending walk cannot come from the insertion order.
  // The value is the key's index in the list, which the last loop checks.
  for (std::size_t i = keys.size(); i-- > 0;) ASSERT_EQ(tree.BInsert(key_long_t(keys[i]), std::uint32_t(i)), kDone);
  EXPECT_EQ(keysOf(walkFrom(tree, key_long_t(INT64_MIN))), keys);
  // From a key between two entries, and from an entry itself.
  EXPECT_EQ(keysOf(walkFrom(tree, key_long_t(0x80000001))), std::vector<std::int64_t>(keys.begin() + 7, keys.end()));
  // The start is inclusive: 0 is stored at index 3 and comes first. 0x80000001 is not stored, so
  // the walk above starts at the next larger key, 0xFFFFFFFF at index 7.
  EXPECT_EQ(keysOf(walkFrom(tree, key_long_t(0))), std::vector<std::int64_t>(keys.begin() + 3, keys.end()));
  const auto entries = walkFrom(tree, key_long_t(INT64_MIN));
  for (std::size_t i = 0; i < entries.size(); ++i) EXPECT_EQ(entries[i].second, i);
}

TEST_F(BTreeTest, InsertOfATakenKeyAndDeleteOfAMissingEntryAreNegative) {
  StringTree tree(file(), u"Blocks", kKeyKindString);
  ASSERT_TRUE(tree.loadRootPage());
  ASSERT_EQ(tree.BInsert(key_string_t("1.2"), 5), kDone);
  // Keys are unique whatever their value, and a refused insert must leave the old value: the
  // lookup below still finds 5.
  EXPECT_EQ(tree.BInsert(key_string_t("1.2"), 6), kKeyTaken);
  EXPECT_EQ(tree.BDelete(key_string_t("1.3"), 5), kKeyMissing);
  EXPECT_EQ(tree.BDelete(key_string_t("1.2"), 6), kKeyMissing);  // another value
  std::uint32_t value = 0;
  ASSERT_TRUE(tree.BFind(key_string_t("1.2"), value));
  EXPECT_EQ(value, 5u);
  // "1" is only a prefix of the stored "1.2"; a lookup matches whole keys.
  EXPECT_FALSE(tree.BFind(key_string_t("1"), value));
  EXPECT_EQ(tree.BDelete(key_string_t("1.2"), 5), kDone);
  EXPECT_FALSE(tree.BFind(key_string_t("1.2"), value));
}

TEST_F(BTreeTest, AWalkGoesOnAfterItsKeyWhenTheTreeChangesUnderIt) {
  LongTree tree(file(), u"Records", kKeyKindLong);
  ASSERT_TRUE(tree.loadRootPage());
  for (std::int64_t k = 10; k <= 50; k += 10) ASSERT_EQ(tree.BInsert(key_long_t(k), std::uint32_t(k)), kDone);
  key_long_t key(0);
  std::uint32_t value = 0;
  iter_handle_t handle = nullptr;
  std::vector<std::int64_t> seen;
  while (tree.BNext(key, value, handle)) {
    seen.push_back(key.value);
    // With 20 as the current key, the walk must go on to the smallest key above 20 in the changed
    // tree. 30 is gone and 35 is new, so 35 comes next, while 5 lies behind and is not seen.
    if (key.value == 20) {
      ASSERT_EQ(tree.BDelete(key_long_t(20), 20), kDone);  // the current entry
      ASSERT_EQ(tree.BDelete(key_long_t(30), 30), kDone);  // the next one
      ASSERT_EQ(tree.BInsert(key_long_t(35), 35), kDone);
      ASSERT_EQ(tree.BInsert(key_long_t(5), 5), kDone);  // behind the walk
      ASSERT_TRUE(tree.setLogging(false, false));        // a commit while the walk is paused
    }
  }
  // Freeing also sets the caller's handle to null, as the next line checks.
  LongTree::BNextFreeIter(handle);
  EXPECT_EQ(handle, nullptr);
  EXPECT_EQ(seen, (std::vector<std::int64_t>{10, 20, 35, 40, 50}));
}

TEST_F(BTreeTest, TreesAndSectionsOfOneFileAreSharedByEveryHandle) {
  {
    StringTree blocks(file(), u"Blocks", kKeyKindString);
    LongTree records(file(), u"Records", kKeyKindLong);
    // A second handle on the same tree name, to show that a change made through one is seen
    // through the other.
    StringTree sameBlocks(file(), u"Blocks", kKeyKindString);
    ASSERT_TRUE(blocks.loadRootPage() && records.loadRootPage() && sameBlocks.loadRootPage());
    ASSERT_EQ(blocks.BInsert(key_string_t("1"), 1), kDone);
    ASSERT_EQ(records.BInsert(key_long_t(0x100000007), 7), kDone);
    std::uint32_t value = 0;
    EXPECT_TRUE(sameBlocks.BFind(key_string_t("1"), value));
    // The Records entry must not turn up here either: a key belongs to its tree, although both
    // trees live in one file.
    EXPECT_FALSE(sameBlocks.BFind(key_string_t(""), value));  // trees stay apart

    // A section written while the trees are open, and grouped with them.
    ASSERT_TRUE(blocks.setLogging(false, true));
    // Opened while three tree handles are in use and a group is under way. It has to join them,
    // since a separate writer would meet the group's lock.
    storage_t* storage = storageOpen(file());
    ASSERT_NE(storage, nullptr);
    section_t* section = storageCreateSection(storage, 258, u"attributeBlockingMetadata");
    ASSERT_NE(section, nullptr);
    memses_t blob;
    blob.write("abc", 3);
    EXPECT_TRUE(writeSectionBlob(section, blob));
    storageClose(storage);
    // Inserted through the other handle after the storage was closed: the group is still open, and
    // the entry is visible to blocks before the group commits.
    ASSERT_EQ(sameBlocks.BInsert(key_string_t("2"), 2), kDone);
    EXPECT_TRUE(blocks.BFind(key_string_t("2"), value));
    EXPECT_TRUE(blocks.setLogging(false, false));
  }
  // Everything is kept after the last handle closed.
  StringTree blocks(file(), u"Blocks", kKeyKindString);
  ASSERT_TRUE(blocks.loadRootPage());
  EXPECT_EQ(keysOf(walkFrom(blocks, key_string_t())), (std::vector<std::string>{"1", "2"}));
  storage_t* storage = storageOpen(file());
  memses_t blob;
  ASSERT_TRUE(readSectionBlob(storageGetSection(storage, u"attributeBlockingMetadata"), blob));
  storageClose(storage);
  char bytes[4] = {};
  // Asks for one byte more than was written, so a blob that came back too long would show. The
  // zeroed fourth byte ends the text for the comparison below.
  EXPECT_EQ(blob.read(bytes, 4), 3u);
  EXPECT_EQ(std::string(bytes), "abc");
}

TEST_F(BTreeTest, ATreeOpensOnlyWithItsOwnKindAndKeyType) {
  {
    StringTree tree(file(), u"Blocks", kKeyKindString);
    ASSERT_TRUE(tree.loadRootPage());
  }
  // The name already belongs to a string tree in the file, so the stored kind refuses this handle.
  LongTree otherKind(file(), u"Blocks", kKeyKindLong);
  EXPECT_FALSE(otherKind.loadRootPage());
  // No tree named Records exists yet, so this refusal comes from the handle itself, whose key type
  // is long while its kind says string.
  LongTree wrongKeyType(file(), u"Records", kKeyKindString);
  EXPECT_FALSE(wrongKeyType.loadRootPage());
  std::uint32_t value = 0;
  // On a tree that did not load, calls report failure through their results and do not throw.
  EXPECT_FALSE(otherKind.BFind(key_long_t(1), value));
  EXPECT_EQ(otherKind.BInsert(key_long_t(1), 1), kFailed);
}

TEST_F(BTreeTest, AHandleOutlivesItsTree) {
  iter_handle_t handle = nullptr;
  {
    LongTree tree(file(), u"Records", kKeyKindLong);
    ASSERT_TRUE(tree.loadRootPage());
    ASSERT_EQ(tree.BInsert(key_long_t(1), 1), kDone);
    ASSERT_EQ(tree.BInsert(key_long_t(2), 2), kDone);
    key_long_t key;
    std::uint32_t value = 0;
    ASSERT_TRUE(tree.BNext(key, value, handle));
  }
  // The tree is already destroyed here. BNextFreeIter is static and must be able to release the
  // handle without it.
  LongTree::BNextFreeIter(handle);
  EXPECT_EQ(handle, nullptr);
}

// Files that are no B-tree file of ours, or cannot be written: a null or
// negative result, and every byte on disk as it was.
TEST_F(BTreeTest, BadFilesGiveNullOrFalseAndStayAsTheyWere) {
  put("text.blk", Bytes{'n', 'o', 't', ' ', 'a', ' ', 'b', '-', 't', 'r', 'e', 'e', '\n'});
  put("empty.blk", {});
  {
    StringTree tree(path("valid.blk"), u"Blocks", kKeyKindString);
    ASSERT_TRUE(tree.loadRootPage());
    // Enough entries to spread over many pages, so that the damage below hits tree pages.
    for (int i = 0; i < 2000; ++i) ASSERT_EQ(tree.BInsert(key_string_t(std::to_string(i)), i), kDone);
  }
  Bytes corruptHeader = contents("valid.blk");
  // Breaks the signature at the start of an SQLite file, so the file is no longer taken for a
  // database.
  corruptHeader[0] ^= 0xFF;
  put("corrupt-header.blk", corruptHeader);
  Bytes corruptPages = contents("valid.blk");
  // Starts at the second 4096-byte page: the header and the schema on the first one stay whole, so
  // the file may still open and fail only when its tree is read.
  for (std::size_t i = 4096; i < corruptPages.size(); i += 7) corruptPages[i] = 0xA5;
  put("corrupt-pages.blk", corruptPages);
  // A database of another program.
  {
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(native("foreign.blk").c_str(), &other), SQLITE_OK);
    // A sound SQLite file without this index's own tables. It must be refused, and must not have
    // those tables added.
    ASSERT_EQ(sqlite3_exec(other, "CREATE TABLE t (x); INSERT INTO t VALUES (1);", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(other);
  }
  std::filesystem::remove(folder_ / "valid.blk");
  const auto before = snapshot();

  for (const char* name : {"text.blk", "corrupt-header.blk", "foreign.blk", "missing/index.blk"}) {
    SCOPED_TRACE(name);
    StringTree tree(path(name), u"Blocks", kKeyKindString);
    EXPECT_FALSE(tree.loadRootPage());
    EXPECT_EQ(tree.BInsert(key_string_t("1"), 1), kFailed);
    EXPECT_EQ(storageOpen(path(name)), nullptr);
  }
  {
    // The damage shows where the tree reads it, as a failure.
    StringTree tree(path("corrupt-pages.blk"), u"Blocks", kKeyKindString);
    // Either outcome of loading is accepted. If the tree does load, reading it must throw, since a
    // quiet end would pass for an empty or shorter tree.
    if (tree.loadRootPage()) {
      std::uint32_t value = 0;
      EXPECT_THROW(walkFrom(tree, key_string_t()), std::runtime_error);
      EXPECT_THROW(tree.BFind(key_string_t("1999"), value), std::runtime_error);
    }
  }
  EXPECT_EQ(storageOpen(path("empty.blk")), nullptr);  // an empty file holds no storage
  // Unlike a tree, which creates its file, storageOpen must not: a new none.blk would show in the
  // snapshot below.
  EXPECT_EQ(storageOpen(path("none.blk")), nullptr);
  EXPECT_EQ(snapshot(), before);
}

// The pages of a tree's table in a closed file, leaves or inner pages.
std::vector<std::int64_t> pagesOf(const std::string& file, const std::string& table, const char* type) {
  sqlite3* db = nullptr;
  std::vector<std::int64_t> pages;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* query = nullptr;
    // dbstat is SQLite's virtual table of page usage and exists only in builds that enable it.
    // Without it the prepare fails and the list is empty, which the caller's check on the leaf
    // count catches.
    const std::string sql = "SELECT pageno FROM dbstat WHERE name = ?1 AND pagetype = ?2 ORDER BY pageno";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &query, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(query, 1, table.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(query, 2, type, -1, SQLITE_STATIC);
      while (sqlite3_step(query) == SQLITE_ROW) pages.push_back(sqlite3_column_int64(query, 0));
    }
    sqlite3_finalize(query);
  }
  // Runs after a failed open too, because SQLite usually hands out a connection even then, and it
  // has to be closed.
  sqlite3_close(db);
  return pages;
}

// Whether SQLite's own check finds the file damaged.
bool integrityFails(const std::string& file) {
  sqlite3* db = nullptr;
  // Starts as damaged, so a file that cannot be opened or checked counts as damaged too.
  bool damaged = true;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr) == SQLITE_OK &&
        sqlite3_step(check) == SQLITE_ROW) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
      // A sound file gives exactly one row, "ok". The text is compared before the next step,
      // because stepping ends the life of the column's pointer.
      damaged = !text || std::string(text) != "ok" || sqlite3_step(check) != SQLITE_DONE;
    }
    sqlite3_finalize(check);
  }
  sqlite3_close(db);
  return damaged;
}

// A leaf of the tree overwritten in the middle of the file: the walk and
// the lookups that reach it fail with the file, the tree and SQLite's
// reason, where they used to end early (a short count) or find nothing.
TEST_F(BTreeTest, ADamagedPageFailsTheWalkAndTheLookupThatReachIt) {
  constexpr int kEntries = 3000;
  {
    LongTree tree(file(), u"Records", kKeyKindLong);
    ASSERT_TRUE(tree.loadRootPage());
    for (int i = 0; i < kEntries; ++i) ASSERT_EQ(tree.BInsert(key_long_t(i), i), kDone);
  }
  const std::vector<std::int64_t> leaves = pagesOf(native("index.blk"), "btree_1", "leaf");
  // With three or more leaves, the middle one is neither the first nor the last, so there are good
  // entries on both sides of the damage.
  ASSERT_GE(leaves.size(), 3u);
  Bytes bytes = contents("index.blk");
  // SQLite numbers pages from 1, so page 5 starts at byte 4096 * 4 = 16384.
  const std::size_t page = 4096 * std::size_t(leaves[leaves.size() / 2] - 1);
  std::fill(bytes.begin() + page, bytes.begin() + page + 4096, 0xA5);
  put("index.blk", bytes);
  ASSERT_TRUE(integrityFails(native("index.blk")));

  LongTree tree(file(), u"Records", kKeyKindLong);
  // Loading must still work: only a leaf is damaged, and the failure belongs to the calls that
  // read it.
  ASSERT_TRUE(tree.loadRootPage());
  try {
    walkFrom(tree, key_long_t());
    ADD_FAILURE() << "the walk ended without the damage";
  } catch (const std::runtime_error& e) {
    // Compared up to the colon only; the reason after it is SQLite's own text.
    EXPECT_NE(std::string(e.what()).find("B-tree file \"" + native("index.blk") +
                                         "\", tree \"Records\" is damaged or cannot be read: "),
              std::string::npos)
        << e.what();
  }
  // Each of the 3000 keys was stored, so a lookup may give the right value or throw. Answering
  // "not found" would be a silent loss.
  int failedLookups = 0;
  for (int i = 0; i < kEntries; ++i) {
    std::uint32_t value = 0;
    try {
      if (tree.BFind(key_long_t(i), value)) EXPECT_EQ(value, std::uint32_t(i));
      else ADD_FAILURE() << "key " << i << " lost without a failure";
    } catch (const std::runtime_error&) {
      ++failedLookups;
    }
  }
  EXPECT_GT(failedLookups, 0);
}

// Files damaged at random places, as far as SQLite's check finds them
// damaged: a walk gives every entry or fails, never a short count.
TEST_F(BTreeTest, RandomlyDamagedFilesNeverWalkShort) {
  constexpr int kEntries = 2000;
  {
    LongTree tree(file(), u"Records", kKeyKindLong);
    ASSERT_TRUE(tree.loadRootPage());
    for (int i = 0; i < kEntries; ++i) ASSERT_EQ(tree.BInsert(key_long_t(i * 7919LL), i), kDone);
  }
  const Bytes valid = contents("index.blk");
  std::mt19937 random(4118);
  int damaged = 0;
  for (int trial = 0; trial < 60; ++trial) {
    Bytes bytes = valid;
    // Past the header page, a few bytes or a run of them.
    for (int k = 0; k < 4; ++k) {
      // Keeps 16 bytes free at the end, so the longest run stays inside the file: the largest
      // start is size - 17, and its run ends at size - 2.
      const std::size_t at = 4096 + random() % (bytes.size() - 4096 - 16);
      const std::size_t length = random() % 2 ? 1 : 16;
      for (std::size_t i = 0; i < length; ++i) bytes[at + i] = static_cast<std::uint8_t>(random());
    }
    put("damaged.blk", bytes);
    // Some changes fall where SQLite's check does not notice them. Those trials say nothing about
    // damage and are not counted.
    if (!integrityFails(native("damaged.blk"))) continue;
    ++damaged;
    LongTree tree(path("damaged.blk"), u"Records", kKeyKindLong);
    if (!tree.loadRootPage()) continue;
    try {
      const std::size_t walked = walkFrom(tree, key_long_t()).size();
      // Refusing to load and throwing are both fine; only a walk that ends normally has to deliver
      // all 2000 entries.
      EXPECT_EQ(walked, std::size_t(kEntries)) << "trial " << trial;
    } catch (const std::runtime_error&) {
    }
  }
  // Guards against a test that passes because hardly any trial was damaged.
  EXPECT_GT(damaged, 10);
}

TEST_F(BTreeTest, AReadOnlyFileOpensForReadingOnly) {
  {
    StringTree tree(file(), u"Blocks", kKeyKindString);
    ASSERT_TRUE(tree.loadRootPage());
    ASSERT_EQ(tree.BInsert(key_string_t("1"), 1), kDone);
    storage_t* storage = storageOpen(file());
    memses_t blob;
    blob.write("abc", 3);
    ASSERT_TRUE(writeSectionBlob(storageCreateSection(storage, 258, u"s"), blob));
    storageClose(storage);
  }
  ASSERT_EQ(chmod(native("index.blk").c_str(), 0444), 0);
  // Others may enter and list the folder but not create files in it, so the child without root's
  // rights cannot add a journal either.
  std::filesystem::permissions(folder_, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                            std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                                            std::filesystem::perms::others_exec);
  const auto before = snapshot();
  // Each check is one exit code; 0 when all hold.
  const int failed = test_process::runInChild([&] {
    if (!test_process::dropRoot()) return 10;
    StringTree tree(file(), u"Blocks", kKeyKindString);
    if (!tree.loadRootPage()) return 11;
    std::uint32_t value = 0;
    if (!tree.BFind(key_string_t("1"), value) || value != 1) return 12;
    if (tree.BInsert(key_string_t("2"), 2) != kFailed) return 13;
    if (tree.BDelete(key_string_t("1"), 1) != kFailed) return 14;
    // A tree name the file does not hold would have to be created, so loading it fails, while the
    // existing tree above loads.
    StringTree newTree(file(), u"Other", kKeyKindString);
    if (newTree.loadRootPage()) return 15;
    storage_t* storage = storageOpen(file());
    if (!storage) return 16;
    section_t* section = storageGetSection(storage, u"s");
    memses_t blob;
    if (!readSectionBlob(section, blob) || blob.size() != 3) return 17;
    if (writeSectionBlob(section, memses_t())) return 18;
    if (storageCreateSection(storage, 258, u"t")) return 19;
    storageClose(storage);
    return 0;
  });
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(snapshot(), before);
}

TEST_F(BTreeTest, TreeAndSectionNamesWithQuotesAndNonAsciiText) {
  // Names are data, never SQL: pasted unescaped into a statement, the first would end a
  // double-quoted name and the second a single-quoted text.
  const decore::str_t names[] = {u"a\"b", u"a'b; DROP TABLE btree_trees; --", u"\u65e5\u672c \u00e4"};
  for (const decore::str_t& name : names) {
    StringTree tree(file(), name, kKeyKindString);
    ASSERT_TRUE(tree.loadRootPage());
    ASSERT_EQ(tree.BInsert(key_string_t(name), 1), kDone);
  }
  storage_t* storage = storageOpen(file());
  for (const decore::str_t& name : names) ASSERT_NE(storageCreateSection(storage, 7, name), nullptr);
  EXPECT_EQ(storageCreateSection(storage, 7, names[0]), nullptr);  // taken
  // "a" is the start of the first two names, but a section is found by its whole name.
  EXPECT_EQ(storageGetSection(storage, u"a"), nullptr);
  EXPECT_EQ(sectionType(storageGetSection(storage, names[2])), 7u);
  storageClose(storage);
  for (const decore::str_t& name : names) {
    StringTree tree(file(), name, kKeyKindString);
    ASSERT_TRUE(tree.loadRootPage());
    // Each tree holds exactly the one key equal to its own name, so no two of these names share a
    // table.
    EXPECT_EQ(keysOf(walkFrom(tree, key_string_t())), std::vector<std::string>{key_string_t(name).text});
  }
}

TEST(MemsesTest, ChunkEdgesRoundTrip) {
  // Sizes on and around multiples of 4096, where a chunk is just short, exactly full or just
  // begun, and also the empty stream.
  for (std::size_t size : {0, 1, 4095, 4096, 4097, 3 * 4096 + 5}) {
    SCOPED_TRACE(size);
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = std::uint8_t(i * 31 + 7);
    memses_t stream;
    // Written in uneven pieces, read back in others.
    for (std::size_t at = 0; at < size;) {
      // Pieces of 1000 to 1002 bytes do not line up with the chunks: the writes start at 0, 1000,
      // 2001, 3001 and 4002, and the last of these crosses 4096 if enough bytes remain.
      const std::size_t piece = std::min<std::size_t>(size - at, 1000 + at % 3);
      stream.write(bytes.data() + at, piece);
      at += piece;
    }
    EXPECT_EQ(stream.size(), size);
    Bytes back(size + 10);
    std::size_t read = 0;
    while (std::size_t got = stream.read(back.data() + read, 777)) read += got;
    back.resize(read);
    EXPECT_EQ(back, bytes);
    Bytes copy;
    stream.forEachChunk([&](const BYTE* data, std::size_t length) { copy.insert(copy.end(), data, data + length); });
    EXPECT_EQ(copy, bytes);
  }
}

// ---------------------------------------------------------------------------
// Crashes: a child killed while it writes leaves the file before or after
// the change or group being written, never broken.

class BTreeCrashTest : public BTreeTest {
 protected:
  static constexpr int kCommitted = 100;

  // The first kCommitted keys, committed one by one.
  void writeCommitted() const {
    // Runs in the child. The tree goes out of scope at the end, and closing the last handle keeps
    // its inserts, so keys 0 to 99 are in the file before the caller opens its own handle.
    LongTree tree(file(), u"Records", kKeyKindLong);
    ASSERT_TRUE(tree.loadRootPage());
    for (int i = 0; i < kCommitted; ++i) ASSERT_EQ(tree.BInsert(key_long_t(i), i), kDone);
  }

  std::vector<std::int64_t> keysAfterCrash() const {
    LongTree tree(file(), u"Records", kKeyKindLong);
    // EXPECT and not ASSERT, because a fatal assertion cannot leave a function that returns a
    // value.
    EXPECT_TRUE(tree.loadRootPage());
    return keysOf(walkFrom(tree, key_long_t()));
  }

  static std::vector<std::int64_t> range(std::int64_t count) {
    std::vector<std::int64_t> keys(count);
    for (std::int64_t i = 0; i < count; ++i) keys[i] = i;
    return keys;
  }
};

TEST_F(BTreeCrashTest, KilledBetweenTwoCommittedChangesKeepsTheFirst) {
  ASSERT_TRUE(test_process::killWhenReady([&](const auto& ready) {
    writeCommitted();
    LongTree tree(file(), u"Records", kKeyKindLong);
    if (!tree.loadRootPage() || tree.BInsert(key_long_t(kCommitted), 1) != kDone) return;
    if (!tree.setLogging(false, false)) return;
    ready();
    // Not reached: ready() waits inside the child until the kill. If the child did run on, key 101
    // would appear in the walk and the comparison would fail.
    tree.BInsert(key_long_t(kCommitted + 1), 1);
    tree.setLogging(false, false);
  }));
  EXPECT_EQ(keysAfterCrash(), range(kCommitted + 1));
}

TEST_F(BTreeCrashTest, KilledWithinARunOfChangesKeepsItsFullBatches) {
  constexpr int kBatch = detail::BTreeFile::kChangesPerCommit;
  ASSERT_TRUE(test_process::killWhenReady([&](const auto& ready) {
    LongTree tree(file(), u"Records", kKeyKindLong);
    if (!tree.loadRootPage()) return;
    // The last 100 changes do not fill a batch. With batches of 1000, for example, 2100 keys are
    // inserted and 0 to 1999 survive.
    for (int i = 0; i < 2 * kBatch + 100; ++i) {
      if (tree.BInsert(key_long_t(i), i) != kDone) return;
    }
    ready();
  }));
  EXPECT_EQ(keysAfterCrash(), range(2 * kBatch));
}

TEST_F(BTreeCrashTest, KilledInsideAGroupKeepsTheFileAsBeforeTheGroup) {
  // Keys large enough that the group outgrows the page cache and reaches the
  // file before it commits: the journal must undo it.
  ASSERT_TRUE(test_process::killWhenReady([&](const auto& ready) {
    writeCommitted();
    StringTree tree(file(), u"Blocks", kKeyKindString);
    LongTree records(file(), u"Records", kKeyKindLong);
    if (!tree.loadRootPage() || !records.loadRootPage()) return;
    tree.setLogging(false, true);
    for (int i = 0; i < 30000; ++i) {
      // Each key is over 1000 bytes, so the group comes to more than 30 MB.
      if (tree.BInsert(key_string_t(std::to_string(i) + std::string(1000, 'k')), i) != kDone) return;
    }
    // The group covers both trees of the file: key 0 must be back after the crash, although it was
    // deleted through another handle.
    if (records.BDelete(key_long_t(0), 0) != kDone) return;
    ready();
  }));
  // Has to be checked before the file is opened again, since the next open plays the journal back
  // and removes it.
  EXPECT_TRUE(exists("index.blk-journal"));
  EXPECT_EQ(keysAfterCrash(), range(kCommitted));
  StringTree tree(file(), u"Blocks", kKeyKindString);
  ASSERT_TRUE(tree.loadRootPage());
  EXPECT_TRUE(walkFrom(tree, key_string_t()).empty());
  EXPECT_FALSE(exists("index.blk-journal"));
}

TEST_F(BTreeCrashTest, KilledAfterAGroupCommittedKeepsAllOfIt) {
  ASSERT_TRUE(test_process::killWhenReady([&](const auto& ready) {
    LongTree tree(file(), u"Records", kKeyKindLong);
    if (!tree.loadRootPage()) return;
    tree.setLogging(false, true);
    for (int i = 0; i < kCommitted; ++i) tree.BInsert(key_long_t(i), i);
    // Ends the first group. The second one, holding key 100, is still open at the kill and must
    // vanish as a whole.
    if (!tree.setLogging(false, false)) return;
    tree.setLogging(false, true);
    tree.BInsert(key_long_t(kCommitted), 1);
    ready();
  }));
  EXPECT_EQ(keysAfterCrash(), range(kCommitted));
}

// ---------------------------------------------------------------------------
// Faults in the file: a full disk or an I/O error at each write in turn
// while a group is written. The group is all or nothing, and its result
// says which.

TEST_F(BTreeTest, AGroupThatMeetsAFaultLeavesNothingOfIt) {
  constexpr int kFirst = 300, kGroup = 150;
  // The leading number scatters neighbouring keys over the tree: 1 gives "919.1", 2 gives "838.2".
  // The group thus changes pages everywhere, and the 200 extra bytes make for more pages and more
  // writes to fail.
  auto keyOf = [](int i) { return key_string_t(std::to_string(i * 7919 % 1000) + "." + std::to_string(i) +
                                               std::string(200, 'k')); };
  test_sqlite::FaultVfs vfs;
  int reached = 0;
  // No upper bound: each round lets the fault strike one write later, until a round finishes
  // without reaching it.
  for (std::uint64_t write = 1;; ++write) {
    SCOPED_TRACE("write " + std::to_string(write));
    std::filesystem::remove(folder_ / "index.blk");
    bool committed = false;
    {
      StringTree tree(file(), u"Blocks", kKeyKindString);
      ASSERT_TRUE(tree.loadRootPage());
      for (int i = 0; i < kFirst; ++i) ASSERT_EQ(tree.BInsert(keyOf(i), i), kDone);
      // Commits the first 300 entries before the fault is armed, so they are the state a failed
      // group must return to.
      ASSERT_TRUE(tree.setLogging(false, false));
      vfs.arm(write, write % 2 ? test_sqlite::FaultVfs::Fault::ioError : test_sqlite::FaultVfs::Fault::diskFull);
      ASSERT_TRUE(tree.setLogging(false, true));
      // Going on after failures, as a careless caller would.
      for (int i = kFirst; i < kFirst + kGroup; ++i) tree.BInsert(keyOf(i), i);
      committed = tree.setLogging(false, false);
    }
    // Read before arm is called again for the check below, which has to run without a fault.
    const bool fired = vfs.fired();
    vfs.arm(0, test_sqlite::FaultVfs::Fault::diskFull);
    StringTree tree(file(), u"Blocks", kKeyKindString);
    ASSERT_TRUE(tree.loadRootPage());
    const std::size_t entries = walkFrom(tree, key_string_t()).size();
    // The result of the commit decides what must be there: 450 entries after true, 300 after
    // false, and no count in between.
    EXPECT_EQ(entries, std::size_t(committed ? kFirst + kGroup : kFirst)) << "committed " << committed;
    EXPECT_FALSE(integrityFails(native("index.blk")));
    // The group made fewer writes than this round's number, so nothing failed and it must have
    // committed.
    if (!fired) {
      EXPECT_TRUE(committed);
      break;
    }
    ++reached;
  }
  EXPECT_GT(reached, 10);
}

}  // namespace
}  // namespace zefdb_index
