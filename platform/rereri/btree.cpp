/*
 * Keeps each named tree as one SQLite table of keys and values in a file that several trees and
 * walks can share. loadRootPage must succeed first: it finds the tree's table and prepares the
 * lookup, insert and delete statements, and until then lookups and walks give false and changes
 * give kFailed. Inserts and deletes run through applyChange, between the file's beginChange and
 * endChange. A walk has a statement of its own and compares the file's change count on each call
 * to learn whether it must query again.
 */
#include "platform/rereri/btree.h"

#include <sqlite3.h>

#include "platform/rereri/btree_file.h"
#include "platform/win/codepage.h"
#include "platform/win/file_io.h"

namespace zefdb_index {

using detail::BTreeFile;
using detail::StatementUse;

// The bytes depend on the calling thread's code page, so threads with different code pages can
// make different keys from the same wide text.
key_string_t::key_string_t(const decore::str_t& wide)
    : text(win::fromUtf16(std::u16string_view(wide.c_str(), wide.length()), CP_THREAD_ACP)) {}

namespace {

// How a key kind sits in its table's key column.
template <typename Key>
struct KeyColumn;

template <>
struct KeyColumn<key_long_t> {
  static constexpr int kKind = kKeyKindLong;
  // INTEGER PRIMARY KEY makes the key the table's rowid, which SQLite keeps in signed numeric
  // order.
  static constexpr const char* kTable = "(key INTEGER PRIMARY KEY, value INTEGER NOT NULL)";

  static void bind(sqlite3_stmt* statement, int index, const key_long_t& key, bool = false) {
    sqlite3_bind_int64(statement, index, key.value);
  }
  static bool read(sqlite3_stmt* statement, int column, key_long_t& key) {
    key.value = sqlite3_column_int64(statement, column);
    return true;
  }
};

template <>
struct KeyColumn<key_string_t> {
  static constexpr int kKind = kKeyKindString;
  // SQLite compares blobs byte by byte with a prefix first, which gives the tree its key order; a
  // text column could bring in a collation.
  static constexpr const char* kTable = "(key BLOB PRIMARY KEY, value INTEGER NOT NULL) WITHOUT ROWID";

  // The empty text binds as a zero-length blob, never as NULL. A statement
  // that outlives the key (a walk) binds a copy.
  static void bind(sqlite3_stmt* statement, int index, const key_string_t& key, bool copy = false) {
    sqlite3_bind_blob(statement, index, key.text.data(), static_cast<int>(key.text.size()),
                      copy ? SQLITE_TRANSIENT : SQLITE_STATIC);
  }
  // False for a key of another type, which no insert stores.
  static bool read(sqlite3_stmt* statement, int column, key_string_t& key) {
    if (sqlite3_column_type(statement, column) != SQLITE_BLOB) return false;
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, column));
    // SQLite returns a null pointer for a zero-length blob, which here is the valid empty key.
    key.text.assign(bytes ? bytes : "", static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
    return true;
  }
};

// A value the tree cannot hold is a damaged file, as is a failed step.
std::uint32_t readValue(sqlite3_stmt* statement, int column, const BTreeFile& file, const std::string& tree) {
  const std::int64_t value = sqlite3_column_int64(statement, column);
  // A column declared INTEGER can still hold text or a blob, so the type is tested besides the
  // range. 4294967295 passes; -1 and 4294967296 do not.
  if (sqlite3_column_type(statement, column) != SQLITE_INTEGER || value < 0 || value > 0xFFFFFFFF) file.fail(tree);
  return static_cast<std::uint32_t>(value);
}

}  // namespace

// A walk keeps its statement stepping between calls; it starts again after
// its last key when the file changed meanwhile.
struct BTreeIteration {
  // Virtual because BNextFreeIter deletes through this base, while the derived part holds the key.
  // The shared file pointer keeps the file alive for this call even when the tree is gone.
  virtual ~BTreeIteration() { file->giveBackCursor(cursorSql, cursor); }

  std::shared_ptr<BTreeFile> file;
  std::string cursorSql;
  sqlite3_stmt* cursor = nullptr;
  std::int64_t changesSeen = 0;
  bool started = false;
};

namespace {

template <typename Key>
struct KeyedIteration : BTreeIteration {
  // The start key until the first entry is read, then the key handed out last.
  Key last;
};

}  // namespace

template <typename Key>
BTreeEntry<Key>::BTreeEntry(const decore::str_t& path, const decore::str_t& treeName, int keyKind)
    : path_(path),
      treeName_(win::fromUtf16(std::u16string_view(treeName.c_str(), treeName.length()))),
      keyKind_(keyKind) {}

template <typename Key>
BTreeEntry<Key>::~BTreeEntry() {
  // The result of ending the group is lost here; a caller that needs it ends grouping through
  // setLogging first. The statements go while the tree still holds the file.
  endGroup();
  finalizeStatements();
}

template <typename Key>
void BTreeEntry<Key>::finalizeStatements() {
  for (sqlite3_stmt** statement : {&find_, &insert_, &delete_}) {
    // Finalizing a null statement does nothing, so this also cleans up after only some of the
    // three were prepared.
    sqlite3_finalize(*statement);
    *statement = nullptr;
  }
}

template <typename Key>
bool BTreeEntry<Key>::loadRootPage() {
  if (file_) return true;
  if (keyKind_ != KeyColumn<Key>::kKind) return false;
  auto file = BTreeFile::open(win::nativePath(path_.c_str()), BTreeFile::Mode::kOpenOrCreate);
  if (!file) return false;
  const std::int64_t id = file->treeId(treeName_, keyKind_, KeyColumn<Key>::kTable);
  if (id < 0) return false;
  const std::string table = "btree_" + std::to_string(id);
  find_ = file->prepare("SELECT value FROM " + table + " WHERE key = ?1");
  insert_ = file->prepare("INSERT INTO " + table + " (key, value) VALUES (?1, ?2)");
  delete_ = file->prepare("DELETE FROM " + table + " WHERE key = ?1 AND value = ?2");
  if (!find_ || !insert_ || !delete_) {
    finalizeStatements();
    return false;
  }
  startSql_ = "SELECT key, value FROM " + table + " WHERE key >= ?1 ORDER BY key";
  resumeSql_ = "SELECT key, value FROM " + table + " WHERE key > ?1 ORDER BY key";
  // Set last, so a failed load leaves file_ null and loadRootPage can be called again.
  file_ = std::move(file);
  return true;
}

template <typename Key>
bool BTreeEntry<Key>::setLogging(bool flushToDisk, bool groupChanges) {
  // Without a loaded file the settings are dropped, not kept for a later load.
  if (!file_) return true;
  file_->setSynchronous(flushToDisk);
  if (groupChanges) {
    if (grouping_) return true;
    grouping_ = true;
    return file_->joinGroup();
  }
  return grouping_ ? endGroup() : file_->commit();
}

template <typename Key>
bool BTreeEntry<Key>::endGroup() {
  if (!grouping_) return true;
  // Cleared before leaving, whatever the result, so that each join is matched by one leave and the
  // destructor does not leave again.
  grouping_ = false;
  return file_->leaveGroup();
}

template <typename Key>
bool BTreeEntry<Key>::BFind(const Key& key, std::uint32_t& value) {
  if (!file_) return false;
  StatementUse use(find_);
  KeyColumn<Key>::bind(find_, 1, key);
  const int rc = sqlite3_step(find_);
  if (rc == SQLITE_DONE) return false;
  if (rc != SQLITE_ROW) file_->fail(treeName_);
  value = readValue(find_, 0, *file_, treeName_);
  return true;
}

template <typename Key>
int BTreeEntry<Key>::BInsert(const Key& key, std::uint32_t value) {
  return applyChange(insert_, key, value);
}

template <typename Key>
int BTreeEntry<Key>::BDelete(const Key& key, std::uint32_t value) {
  return applyChange(delete_, key, value);
}

// Runs an insert or a delete of one entry as one change of the file.
template <typename Key>
int BTreeEntry<Key>::applyChange(sqlite3_stmt* statement, const Key& key, std::uint32_t value) {
  if (!file_ || !file_->beginChange()) return kFailed;
  int rc;
  {
    StatementUse use(statement);
    KeyColumn<Key>::bind(statement, 1, key);
    sqlite3_bind_int64(statement, 2, value);
    rc = sqlite3_step(statement);
  }
  // The change count belongs to the last completed statement, so it counts only when this one
  // finished, and it is read before endChange can run others.
  const bool changed = rc == SQLITE_DONE && sqlite3_changes(file_->db()) == 1;
  file_->endChange(changed, rc);
  if (changed) return kDone;
  // A taken key fails the insert's constraint; a missing entry deletes no row.
  if (rc == SQLITE_CONSTRAINT) return kKeyTaken;
  // With key 5 holding 10, inserting (5, 11) breaks the constraint and gives kKeyTaken, while
  // deleting (5, 11) finishes with no row changed and gives kKeyMissing.
  return rc == SQLITE_DONE ? kKeyMissing : kFailed;
}

template <typename Key>
bool BTreeEntry<Key>::BNext(Key& key, std::uint32_t& value, iter_handle_t& handle) {
  if (!file_) return false;
  if (!handle) {
    auto* walk = new KeyedIteration<Key>;
    walk->file = file_;
    // The caller's key matters only on this first call; later calls go on from `last`.
    walk->last = key;
    handle = walk;
  }
  auto* walk = static_cast<KeyedIteration<Key>*>(handle);
  if (!walk->started || walk->changesSeen != file_->changeCount()) {
    file_->giveBackCursor(walk->cursorSql, walk->cursor);
    // With keys 1, 3, 5, a start at 2 finds 3 by >=, and a restart after 3 finds 5 by >, even if 3
    // was deleted meanwhile.
    walk->cursorSql = walk->started ? resumeSql_ : startSql_;
    walk->cursor = file_->takeCursor(walk->cursorSql);
    if (!walk->cursor) file_->fail(treeName_);
    // Bound as a copy because reading a row overwrites `last` while the statement is still
    // stepping.
    KeyColumn<Key>::bind(walk->cursor, 1, walk->last, true);
    walk->started = true;
  }
  const int rc = sqlite3_step(walk->cursor);
  if (rc != SQLITE_ROW) {
    // Ends the statement's read, so that changes made after it commit.
    sqlite3_reset(walk->cursor);
    // Sends the next call through the restart above. Stepping the reset statement instead would
    // begin again at its old bound key.
    walk->changesSeen = -1;
    // An error is not the end: a damaged file would walk as an empty tree.
    if (rc != SQLITE_DONE) file_->fail(treeName_);
    return false;
  }
  if (!KeyColumn<Key>::read(walk->cursor, 0, walk->last)) file_->fail(treeName_);
  walk->changesSeen = file_->changeCount();
  key = walk->last;
  value = readValue(walk->cursor, 1, *file_, treeName_);
  return true;
}

template <typename Key>
void BTreeEntry<Key>::BNextFreeIter(iter_handle_t& handle) {
  delete handle;
  handle = nullptr;
}

// The member definitions are visible only here, so another key type needs its own KeyColumn and an
// instantiation in this place.
template class BTreeEntry<key_string_t>;
template class BTreeEntry<key_long_t>;

}  // namespace zefdb_index
