// zefdb_index::BTreeEntry: one named tree of a B-tree file (the file's
// layout opens btree_file.h). A tree maps unique keys to 32-bit values and
// walks them in key order:
//   key_string_t (kind 6)  the key's narrow text, in byte order, a prefix
//                          before its extensions: "1" < "1.1" < "1.10" < "1.2"
//   key_long_t   (kind 3)  a signed 64-bit number, in numeric order
// Constructing a tree touches nothing; loadRootPage opens the file and the
// tree, creating either when missing. Failures are results: false, or a
// negative count (kKeyTaken, kKeyMissing, kFailed); only a lookup or a walk
// that meets a damaged or unreadable file throws std::runtime_error, since
// its false would say "not there" or "the end".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/str.h"

struct sqlite3_stmt;

namespace zefdb_index {

namespace detail {
class BTreeFile;
}

enum : int {
  kKeyKindLong = 3,
  kKeyKindString = 6,
};

// Results of BInsert and BDelete.
enum : int {
  kDone = 0,
  kKeyTaken = -1,    // BInsert: the key holds an entry already
  kKeyMissing = -1,  // BDelete: no entry with this key and value
  kFailed = -2,      // the file cannot be read or written (read-only, corrupt, not loaded)
};

// A key built from wide text; its first field is the text as narrow
// characters of the thread's code page.
struct key_string_t {
  std::string text;

  key_string_t() = default;
  explicit key_string_t(const decore::str_t& wide);
  explicit key_string_t(std::string narrow) : text(std::move(narrow)) {}
  explicit key_string_t(const char* narrow) : text(narrow) {}
};

struct key_long_t {
  std::int64_t value = 0;

  key_long_t() = default;
  explicit key_long_t(std::int64_t number) : value(number) {}
};

// The state of one walk, owned by the caller between BNext calls and freed
// with BNextFreeIter. Null before the walk starts.
struct BTreeIteration;
using iter_handle_t = BTreeIteration*;

template <typename Key>
class BTreeEntry {
 public:
  BTreeEntry(const decore::str_t& path, const decore::str_t& treeName, int keyKind);
  ~BTreeEntry();
  BTreeEntry(const BTreeEntry&) = delete;
  BTreeEntry& operator=(const BTreeEntry&) = delete;

  // Opens the file and the tree; false when the file is no B-tree file, is
  // corrupt, or cannot be created (a missing folder), when the tree holds
  // keys of another kind, or when the kind is not the one of Key. A
  // read-only file opens for reading.
  bool loadRootPage();

  // Every call is a commit point of the file's changes (btree_file.h).
  // flushToDisk: commits wait until the disk holds them (else they only
  // reach the operating system, which is safe against a crash of the
  // process but not of the machine). groupChanges: nothing commits before
  // grouping ends (here, or when the tree is destroyed), so that the
  // changes of every handle of the file made meanwhile commit all together
  // or not at all: once one of them fails in the file, the group's changes
  // are rolled back and its later ones fail (kFailed). False when a commit
  // since the last commit point failed, or the group ending here failed,
  // which leaves the file as the commit before it left it.
  bool setLogging(bool flushToDisk, bool groupChanges);

  bool BFind(const Key& key, std::uint32_t& value);
  int BInsert(const Key& key, std::uint32_t value);
  // Deletes the entry only when it holds this value.
  int BDelete(const Key& key, std::uint32_t value);

  // A null handle starts a walk at the first entry not below the key (an
  // empty string key: the first entry); every call hands out the next
  // entry in key order, also when entries were inserted or deleted since
  // the last call, and gives false at the end.
  bool BNext(Key& key, std::uint32_t& value, iter_handle_t& handle);
  // Ends a walk; the handle becomes null. A handle outlives its tree.
  static void BNextFreeIter(iter_handle_t& handle);

 private:
  bool endGroup();
  void finalizeStatements();
  int applyChange(sqlite3_stmt* statement, const Key& key, std::uint32_t value);

  decore::str_t path_;
  std::string treeName_;
  int keyKind_;
  std::shared_ptr<detail::BTreeFile> file_;
  std::string startSql_;
  std::string resumeSql_;
  sqlite3_stmt* find_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  bool grouping_ = false;
};

extern template class BTreeEntry<key_string_t>;
extern template class BTreeEntry<key_long_t>;

}  // namespace zefdb_index
