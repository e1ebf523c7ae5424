/*
 * Keeps records assigned to named blocks in two B-trees of one file, one from name to block number
 * and one from number and record id to record id. Reads by name go through findBlock and its cache
 * to a number, then walk the record tree from a key built with that number. moveRecord and
 * mergeToLevel change both trees and must keep the cached names and the cached highest number in
 * step with them. create or open has to succeed before there is anything to read or change; close
 * drops the iterators, commits and forgets the caches.
 */
#include "dataconn/GpZefBlockingIndex.h"

#include <map>
#include <string>
#include <utility>

#include "dataconn/blocking_index_errors.h"
#include "platform/win/codepage.h"
#include "platform/win/file_io.h"

namespace gpzef {

using zefdb_index::key_long_t;
using zefdb_index::key_string_t;

namespace {

constexpr std::size_t kBlockNameUnits = 255;  // a 256-character buffer with its terminator
constexpr std::uint32_t kAfterNothing = 0xFFFFFFFF;

// Block numbers stay below 2^31 (the highest one is a signed 32-bit
// number), so the keys' signed order walks the blocks in ascending order.
key_long_t recordKey(std::uint32_t blockNumber, std::uint32_t recordId) {
  // Block 3, record 7 gives 3 x 2^32 + 7 = 12884901895, so a block's records lie together and sort
  // by id.
  return key_long_t(static_cast<std::int64_t>((std::uint64_t{blockNumber} << 32) | recordId));
}

std::uint32_t blockOf(const key_long_t& key) { return static_cast<std::uint32_t>(std::uint64_t(key.value) >> 32); }

// False for a directory as well as for a missing path.
bool isFile(const decore::path_t& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

// ---------------------------------------------------------------------------
// Iterators

void GpZefBlockingIndex::BlockIterator::nextBlock() {
  if (atEnd()) return;
  std::uint32_t number = 0;
  BlockTree* tree = index_->blocks_.get();
  if (!tree || !tree->BNext(*key_, number, cursor_->handle)) {
    // Both go together: atEnd looks at the key and equality at the cursor, so a finished iterator
    // equals a default one.
    cursor_.reset();
    key_.reset();
  }
}

decore::str_t GpZefBlockingIndex::BlockIterator::blockName() const {
  if (atEnd()) return {};
  std::u16string name = win::toUtf16(key_->text, CP_THREAD_ACP);
  // Cuts only the returned text; key_ keeps the whole name, from which the walk goes on.
  if (name.size() > kBlockNameUnits) name.resize(kBlockNameUnits);
  return decore::str_t(name.c_str());
}

void GpZefBlockingIndex::RecordIterator::nextRecord() {
  if (!atEnd() && !step()) {
    cursor_.reset();
    key_.reset();
  }
}

// One entry further; false at the end of the tree or of the block.
bool GpZefBlockingIndex::RecordIterator::step() {
  // BNext overwrites key_ and recordId_ even when it lands in the next block, so currentRecordId
  // means something only while atEnd is false.
  RecordTree* tree = index_->records_.get();
  if (!tree || !tree->BNext(*key_, recordId_, cursor_->handle)) return false;
  return blockOf(*key_) == blockNumber_;
}

// Restarts the index's single block iterator and returns a reference to it; a caller who needs two
// walks must copy it.
GpZefBlockingIndex::BlockIterator& GpZefBlockingIndex::firstBlock() {
  blockIterator_ = BlockIterator();
  blockIterator_.index_ = this;
  blockIterator_.cursor_ = std::make_shared<Cursor>();
  // An engaged key is what makes atEnd false; without it nextBlock would return at once.
  blockIterator_.key_.emplace();
  blockIterator_.nextBlock();
  return blockIterator_;
}

GpZefBlockingIndex::RecordIterator& GpZefBlockingIndex::firstRecordOfBlock(const decore::str_t& blockName) {
  // The walk takes one step more before it gives up on a block without
  // records.
  return startRecords(blockName, 0, 2);
}

GpZefBlockingIndex::RecordIterator& GpZefBlockingIndex::recordsOfBlockAfter(const decore::str_t& blockName,
                                                                             std::uint32_t recordId) {
  // After record 41 the walk starts at key 42 of the block. The special value starts it at 0.
  return startRecords(blockName, recordId == kAfterNothing ? 0 : recordId + 1, 1);
}

GpZefBlockingIndex::RecordIterator& GpZefBlockingIndex::startRecords(const decore::str_t& blockName,
                                                                     std::uint32_t firstRecordId, int tries) {
  recordIterator_ = RecordIterator();
  recordIterator_.index_ = this;
  std::uint32_t number = 0;
  if (!findBlock(key_string_t(blockName), number)) return recordIterator_;
  // Must be set before the first step, which compares each entry's block with it.
  recordIterator_.blockNumber_ = number;
  recordIterator_.cursor_ = std::make_shared<Cursor>();
  recordIterator_.key_ = recordKey(number, firstRecordId);
  for (int i = 0; i < tries; ++i) {
    if (recordIterator_.step()) return recordIterator_;
  }
  recordIterator_.cursor_.reset();
  recordIterator_.key_.reset();
  return recordIterator_;
}

// ---------------------------------------------------------------------------
// Opening and closing

GpZefBlockingIndex::~GpZefBlockingIndex() {
  try {
    close();
  } catch (...) {
    // A destructor cannot report it; callers that need to know call close.
  }
}

void GpZefBlockingIndex::openTrees(const decore::path_t& path, bool grouped) {
  blocks_ = std::make_unique<BlockTree>(path, u"Blocks", zefdb_index::kKeyKindString);
  records_ = std::make_unique<RecordTree>(path, u"Records", zefdb_index::kKeyKindLong);
  // Both trees or neither: create and open test only blocks_ afterwards.
  if (!blocks_->loadRootPage() || !records_->loadRootPage()) {
    blocks_.reset();
    records_.reset();
    return;
  }
  // Set only on success, and kept by close, so path() still names the last file opened.
  path_ = path;
  blocks_->setLogging(false, grouped);
  records_->setLogging(false, grouped);
}

void GpZefBlockingIndex::create(const decore::path_t& path) {
  close();
  // The close above comes first so that the index does not hold the file it is about to delete.
  if (isFile(path) && !DeleteFileW(path.c_str())) blocking_fault::cannotCreate();
  openTrees(path, true);
  if (!blocks_) {
    DeleteFileW(path.c_str());
    blocking_fault::cannotCreate();
  }
}

void GpZefBlockingIndex::open(const decore::path_t& path) {
  close();
  // Building the trees on a missing path makes a new file, as create relies on, so the check has
  // to come first.
  if (!isFile(path)) blocking_fault::fileMissing();
  openTrees(path, false);
  if (!blocks_) blocking_fault::notBlockingFile();
}

void GpZefBlockingIndex::close() {
  // Lets go of the index's own cursors while their trees still exist.
  blockIterator_ = BlockIterator();
  recordIterator_ = RecordIterator();
  // Commit points: of a created index, the second tree to leave the group
  // commits it.
  const bool blocksCommitted = !blocks_ || blocks_->setLogging(false, false);
  // Evaluated on its own, not joined to the first by &&, so the second tree also leaves the group
  // when the first one fails.
  const bool recordsCommitted = !records_ || records_->setLogging(false, false);
  blocks_.reset();
  records_.reset();
  knownBlocks_.clear();
  highestBlockNumber_ = -2;
  // Thrown last, when the trees and caches are already gone: the index is closed even if the
  // commit failed, and a second close does nothing.
  if (!blocksCommitted || !recordsCommitted) blocking_fault::cannotWrite();
}

void GpZefBlockingIndex::reset() {
  if (path_.isEmpty() || !blocks_ || !records_) return;
  const decore::path_t path = path_;
  // A failed commit throws here, before create deletes the file.
  close();
  create(path);
}

// ---------------------------------------------------------------------------
// Counting

std::uint32_t GpZefBlockingIndex::getHighestBlockNumber() {
  if (highestBlockNumber_ >= 0) return static_cast<std::uint32_t>(highestBlockNumber_);
  // Names are not sorted by number, so the whole tree is walked. An empty tree gives 0, and the
  // first block then gets number 1.
  std::uint32_t highest = 0;
  if (blocks_) {
    key_string_t name;
    std::uint32_t number = 0;
    Cursor walk;
    while (blocks_->BNext(name, number, walk.handle)) {
      if (number > highest) highest = number;
    }
  }
  highestBlockNumber_ = static_cast<std::int32_t>(highest);
  return highest;
}

// Walks every record on each call; nothing is cached.
std::uint64_t GpZefBlockingIndex::getRecordCount() {
  std::uint64_t count = 0;
  if (records_) {
    key_long_t key;
    std::uint32_t recordId = 0;
    Cursor walk;
    while (records_->BNext(key, recordId, walk.handle)) ++count;
  }
  return count;
}

// ---------------------------------------------------------------------------
// Changing

bool GpZefBlockingIndex::findBlock(const key_string_t& name, std::uint32_t& number) {
  if (!blocks_) return false;
  // A new entry starts as "no such block" and stays so if BFind fails, so misses are remembered
  // too. number is meaningful only when the result is true.
  auto [known, isNew] = knownBlocks_.try_emplace(name.text);
  if (isNew && blocks_->BFind(name, number)) known->second = number;
  if (!known->second) return false;
  number = *known->second;
  return true;
}

void GpZefBlockingIndex::insertBlock(const key_string_t& name, std::uint32_t number) {
  // A record under a number without a name could never be reached.
  if (!blocks_ || blocks_->BInsert(name, number) < 0) blocking_fault::recordInsertionFailed(__LINE__);
  // Replaces the miss that findBlock may have remembered for this name.
  knownBlocks_[name.text] = number;
}

void GpZefBlockingIndex::deleteBlock(const key_string_t& name, std::uint32_t number) {
  blocks_->BDelete(name, number);
  knownBlocks_[name.text].reset();
}

bool GpZefBlockingIndex::blockHasRecords(std::uint32_t number) {
  key_long_t key = recordKey(number, 0);
  std::uint32_t recordId = 0;
  Cursor walk;
  // The first entry from (number, 0) on decides: if block 3 is empty, the walk lands in a later
  // block or at the end. Callers have checked records_ before.
  return records_->BNext(key, recordId, walk.handle) && blockOf(key) == number;
}

void GpZefBlockingIndex::insertRecord(std::uint32_t number, std::uint32_t recordId) {
  if (!records_ || records_->BInsert(recordKey(number, recordId), recordId) < 0)
    blocking_fault::recordInsertionFailed(__LINE__);
}

void GpZefBlockingIndex::deleteRecord(std::uint32_t number, std::uint32_t recordId) {
  if (!records_ || records_->BDelete(recordKey(number, recordId), recordId) < 0)
    blocking_fault::recordDeletionFailed(__LINE__);
}

void GpZefBlockingIndex::moveRecord(std::uint32_t recordId, const decore::str_t& oldBlockName,
                                    const decore::str_t& newBlockName) {
  if (oldBlockName.equals(newBlockName)) return;
  const key_string_t newName(newBlockName);
  std::uint32_t newNumber = 0;
  if (!findBlock(newName, newNumber)) {
    newNumber = getHighestBlockNumber() + 1;
    insertBlock(newName, newNumber);
    // Updated only after insertBlock succeeded, since that throws on failure.
    highestBlockNumber_ = static_cast<std::int32_t>(newNumber);
  }
  // Inserted before the old entry is deleted, so a failed insertion leaves the record in its old
  // block.
  insertRecord(newNumber, recordId);

  const key_string_t oldName(oldBlockName);
  std::uint32_t oldNumber = 0;
  if (!findBlock(oldName, oldNumber)) return;
  deleteRecord(oldNumber, recordId);
  if (blockHasRecords(oldNumber)) return;
  deleteBlock(oldName, oldNumber);
  // With blocks 1, 2 and 3, deleting 3 forces a new walk that finds 2, and 3 is handed out again;
  // deleting 2 leaves the highest as it is.
  if (static_cast<std::int32_t>(oldNumber) == highestBlockNumber_) highestBlockNumber_ = -3;
}

void GpZefBlockingIndex::mergeToLevel(int level) {
  if (level == 0) {
    reset();
    return;
  }
  if (!blocks_ || !records_) return;

  // Which number every name ends up under, from one walk in key order: an
  // ancestor comes before its descendants, so they find it registered.
  std::uint32_t nextFree = getHighestBlockNumber() + 1;
  // Names that stay, and ancestors to be created, with their numbers. At level 1, 3.1 is
  // registered as it is and 3.1.4 maps to its number; 5.2.1 without a 5.2 registers 5.2 under
  // nextFree, and 5.2.3 then finds it.
  std::map<std::string, std::uint32_t> registered;
  std::map<std::uint32_t, std::uint32_t> newNumberOf;
  std::vector<std::pair<key_string_t, std::uint32_t>> mergedNames;
  std::vector<std::pair<key_string_t, std::uint32_t>> newNames;
  {
    key_string_t name;
    std::uint32_t number = 0;
    Cursor walk;
    while (blocks_->BNext(name, number, walk.handle)) {
      const std::size_t cut = blockNameCut(std::string_view(name.text), level);
      if (cut == std::string::npos) {
        registered[name.text] = number;
        continue;
      }
      const std::string ancestor = name.text.substr(0, cut);
      auto [found, isNew] = registered.try_emplace(ancestor, nextFree);
      if (isNew) {
        // Descendants without an ancestor block get one under the cut name,
        // so that walks by name still reach their records.
        newNames.emplace_back(key_string_t(ancestor), nextFree);
        ++nextFree;
      }
      newNumberOf[number] = found->second;
      mergedNames.emplace_back(name, number);
    }
  }

  // The walk over "Blocks" is finished before the tree is changed, and the new names exist before
  // records move under their numbers.
  for (const auto& [name, number] : newNames) insertBlock(name, number);
  for (const auto& [oldNumber, newNumber] : newNumberOf) {
    // The ids are gathered first so that the deletions do not disturb the walk. Target numbers
    // belong to names that were not cut, so no record moves twice.
    std::vector<std::uint32_t> recordIds;
    key_long_t key = recordKey(oldNumber, 0);
    std::uint32_t recordId = 0;
    Cursor walk;
    while (records_->BNext(key, recordId, walk.handle) && blockOf(key) == oldNumber) recordIds.push_back(recordId);
    for (std::uint32_t id : recordIds) {
      deleteRecord(oldNumber, id);
      insertRecord(newNumber, id);
    }
  }
  // By their stored keys, so that no name is missed however long it is.
  for (const auto& [name, number] : mergedNames) deleteBlock(name, number);
  // New names may have raised the highest number and deleted ones lowered it.
  highestBlockNumber_ = -3;
}

}  // namespace gpzef
