// gpzef::GpZefBlockingIndex: the blocking index file (".blk"), which assigns
// every record of a table to a named block. It is a B-tree file of the
// database library holding
//   "Blocks"   string keys: block name -> block number
//   "Records"  64-bit keys: block number << 32 | record id -> record id
//   "attributeBlockingMetadata"  a storage section (type 258) listing the
//              attributes the records were blocked by (GpZefBlockingMetadata.cpp)
// so that walking "Records" in key order visits the records block by block,
// each block's records in ascending record id. Block names are dotted texts
// (3.1.2), the level of a name being its number of dots; block numbers are
// handed out from 1 by the index. The path has no length limit.
//
// A created index gathers its changes into one transaction, which commits
// when it is closed; an opened one commits them in batches as they come and
// when it is closed. A killed process leaves the file as its last commit
// left it, never broken.
//
// Failures throw: std::runtime_error for the file ("Can't create Blocking
// file.", "Can't open Blocking file. ..."), decore::Exception for a record
// that cannot be moved.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/path.h"
#include "core/str.h"
#include "platform/rereri/btree.h"

namespace gpzef {

class GpZefBlockingIndex {
 public:
  using BlockTree = zefdb_index::BTreeEntry<zefdb_index::key_string_t>;
  using RecordTree = zefdb_index::BTreeEntry<zefdb_index::key_long_t>;

  // The library's walk, shared by the copies of an iterator and freed when
  // the last of them lets go.
  struct Cursor {
    zefdb_index::iter_handle_t handle = nullptr;
    ~Cursor() { BlockTree::BNextFreeIter(handle); }
  };

  // Walks "Blocks" in key order. At its end when its key is null; two
  // iterators are equal when they share a cursor (or are both at the end).
  class BlockIterator {
   public:
    bool atEnd() const { return !key_; }
    void nextBlock();
    // The current name in the thread's code page, at most 255 characters.
    decore::str_t blockName() const;
    bool operator==(const BlockIterator& other) const { return cursor_ == other.cursor_; }

   private:
    friend class GpZefBlockingIndex;

    GpZefBlockingIndex* index_ = nullptr;
    std::shared_ptr<Cursor> cursor_;
    std::optional<zefdb_index::key_string_t> key_;
  };

  // Walks the records of one block in ascending record id.
  class RecordIterator {
   public:
    bool atEnd() const { return !key_; }
    void nextRecord();
    std::uint32_t currentRecordId() const { return recordId_; }
    bool operator==(const RecordIterator& other) const { return cursor_ == other.cursor_; }

   private:
    friend class GpZefBlockingIndex;
    bool step();

    GpZefBlockingIndex* index_ = nullptr;
    std::shared_ptr<Cursor> cursor_;
    std::optional<zefdb_index::key_long_t> key_;
    std::uint32_t recordId_ = 0;
    std::uint32_t blockNumber_ = 0;
  };

  GpZefBlockingIndex() = default;
  ~GpZefBlockingIndex();
  GpZefBlockingIndex(const GpZefBlockingIndex&) = delete;
  GpZefBlockingIndex& operator=(const GpZefBlockingIndex&) = delete;

  // Replaces any file at the path with an empty index.
  void create(const decore::path_t& path);
  void open(const decore::path_t& path);
  // Commits a created index; throws when that fails (the file then holds
  // the index as it was before).
  void close();
  // Recreates an open index empty at its path.
  void reset();
  const decore::path_t& path() const { return path_; }

  std::uint32_t getHighestBlockNumber();
  std::uint64_t getRecordCount();
  // Moves a record from one block to another, creating the new block and
  // removing an emptied old one; a record without a block comes from the
  // empty name. Equal names (compared with case) change nothing.
  void moveRecord(std::uint32_t recordId, const decore::str_t& oldBlockName, const decore::str_t& newBlockName);
  // Brings the records of every block under its ancestor of the level: the
  // name cut before its (level + 1)-th dot. Level 0 empties the index; a
  // negative level cuts no name.
  void mergeToLevel(int level);

  BlockIterator& firstBlock();
  // A name that is not in "Blocks" gives an iterator at its end.
  RecordIterator& firstRecordOfBlock(const decore::str_t& blockName);
  // The records after recordId; 0xFFFFFFFF gives all of them.
  RecordIterator& recordsOfBlockAfter(const decore::str_t& blockName, std::uint32_t recordId);
  BlockIterator& blockIterator() { return blockIterator_; }
  RecordIterator& recordIterator() { return recordIterator_; }

 private:
  void openTrees(const decore::path_t& path, bool grouped);
  bool findBlock(const zefdb_index::key_string_t& name, std::uint32_t& number);
  void insertBlock(const zefdb_index::key_string_t& name, std::uint32_t number);
  void deleteBlock(const zefdb_index::key_string_t& name, std::uint32_t number);
  bool blockHasRecords(std::uint32_t number);
  void insertRecord(std::uint32_t number, std::uint32_t recordId);
  void deleteRecord(std::uint32_t number, std::uint32_t recordId);
  RecordIterator& startRecords(const decore::str_t& blockName, std::uint32_t firstRecordId, int tries);

  decore::path_t path_;
  std::unique_ptr<BlockTree> blocks_;
  std::unique_ptr<RecordTree> records_;
  BlockIterator blockIterator_;
  RecordIterator recordIterator_;
  // Negative when it must be recomputed: -1 after construction, -2 after
  // close, -3 after a change that may lower it.
  std::int32_t highestBlockNumber_ = -1;
  // "Blocks" as far as this index has looked names up (a number, or none),
  // so that moving many records costs no lookup per record. Like the
  // highest number, it holds while the file is not changed behind it.
  std::unordered_map<std::string, std::optional<std::uint32_t>> knownBlocks_;
};

// Where a block name is cut for a level: before its (level + 1)-th dot, so
// that level 1 keeps 3.1 of 3.1.4; npos when the name has no such dot or
// the level is negative.
template <typename Char>
std::size_t blockNameCut(std::basic_string_view<Char> name, int level) {
  if (level < 0) return std::basic_string_view<Char>::npos;
  std::int64_t dotsToPass = std::int64_t{level} + 1;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (name[i] == Char('.') && --dotsToPass == 0) return i;
  }
  return std::basic_string_view<Char>::npos;
}

// The attribute names of the index's file, in stored order; empty when the
// file has no storage or no section. A section that breaks its layout
// throws std::runtime_error.
std::vector<decore::str_t> readAttributeBlockingMetadata(const GpZefBlockingIndex& index);
// Appends the name unless the list holds it already (compared without case).
void addAttributeBlockingMetadata(const GpZefBlockingIndex& index, const decore::str_t& attributeName);

}  // namespace gpzef
