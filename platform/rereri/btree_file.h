// One B-tree file, as every handle of the process on it shares it: its trees
// (btree.h) and its storage sections (storage.h) go through one SQLite
// connection, so a change made through one handle is seen at once through
// the others. The file is one SQLite database:
//
//   table              columns                                  holds
//   btree_trees        id INTEGER PRIMARY KEY, name TEXT UNIQUE, one row per named tree
//                      kind INTEGER
//   btree_<id>         kind 3: key INTEGER PRIMARY KEY,          the tree's entries in key
//                              value INTEGER                     order
//                      kind 6: key BLOB PRIMARY KEY,
//                              value INTEGER, WITHOUT ROWID
//   storage_sections   name TEXT PRIMARY KEY, type INTEGER,      one row per section
//                      data BLOB
//
// A 64-bit key is the row id, in SQLite's signed order; a string key is its
// narrow text as a blob, ordered by its bytes (a prefix first). Names are
// UTF-8. The header's application id 0x475A4254 ("GZBT") and user version 1
// mark the file as ours: any other file is refused and left as it is.
//
// Example: the tree "Records" (kind 3) created first is row (1, "Records", 3)
// of btree_trees, and its entry 0x0000000100000007 -> 7 is the row
// (4294967303, 7) of btree_1; the tree "Blocks" (kind 6) created next is
// row (2, "Blocks", 6), and its entry "1.2" -> 5 is the row (x'312E32', 5)
// of btree_2.
//
// Changes commit in batches: a batch commits when it holds
// kChangesPerCommit changes, at every commit point a handle sets (commit),
// and when the last handle of the file closes, so that a long run of
// changes costs one commit per batch rather than one per change. While a
// handle groups the changes (joinGroup), nothing commits before the last
// grouping handle leaves the group: the group is all or nothing. A change
// of the group that fails in SQLite (a full disk, an I/O error) rolls the
// whole group back at once, since SQLite may have rolled its transaction
// back by itself, and the group's later changes are refused. A process
// killed at any point leaves the file as its last commit left it; the
// journal beside the file ("-journal") restores it on the next open.
// Commits reach the operating system but are not flushed to the disk unless
// synchronised (setSynchronous).
// A file and its handles are used by one thread at a time.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace zefdb_index::detail {

class BTreeFile {
 public:
  enum class Mode {
    kOpenOrCreate,  // a missing or empty file becomes a new B-tree file
    kOpenExisting,  // only a B-tree file that is there already
  };

  // The shared file at the (native) path, or null when it cannot be opened
  // as a B-tree file: a missing folder, a file of another kind, a corrupt
  // header, or (kOpenExisting) no file.
  static std::shared_ptr<BTreeFile> open(const std::string& path, Mode mode);

  explicit BTreeFile(sqlite3* db) : db_(db) {}
  ~BTreeFile();
  BTreeFile(const BTreeFile&) = delete;
  BTreeFile& operator=(const BTreeFile&) = delete;

  sqlite3* db() const { return db_; }
  bool isReadOnly() const;
  // Rows changed through this file so far: a paused iteration that sees a
  // new count seeks again, since the entries may have moved under it.
  std::int64_t changeCount() const;

  // The table id of the named tree, creating the tree when it is missing;
  // -1 when the name holds a tree of another kind or it cannot be created.
  std::int64_t treeId(const std::string& name, int kind, const char* tableColumns);

  // Prepared once; the caller finalizes it. Null on failure.
  sqlite3_stmt* prepare(const std::string& sql) const;
  // Runs statements without results; false on failure.
  bool execute(const char* sql) const;

  // Iteration cursors: statements that stay stepping between calls, taken
  // from a pool of their SQL text and given back at the iteration's end.
  sqlite3_stmt* takeCursor(const std::string& sql);
  void giveBackCursor(const std::string& sql, sqlite3_stmt* cursor);

  static constexpr int kChangesPerCommit = 65536;

  // Every write goes between these two: the first opens the batch (false:
  // make no change, the group has failed or no batch can be opened), the
  // second counts a change that was made and commits a full batch, or
  // takes note of a statement that failed (`rc`, an SQLite result code).
  bool beginChange();
  void endChange(bool changed, int rc);
  // A commit point, unless a group is open. False when this commit or an
  // earlier one since the last commit point failed, or a change of the open
  // group failed: their changes were rolled back, and the file is as the
  // last commit before them left it.
  bool commit();
  // Entering a group is a commit point too: the changes before it are not
  // the group's. Its result as commit's.
  bool joinGroup();
  // The last member to leave commits the group; its result as commit's.
  bool leaveGroup();
  void setSynchronous(bool flushToDisk);

  // A statement that failed without a result to say so (a walk, a lookup):
  // the file is damaged or cannot be read. Throws std::runtime_error with
  // SQLite's reason, naming the file and the tree.
  [[noreturn]] void fail(const std::string& tree) const;

 private:
  bool checkFormat(Mode mode);
  void commitBatch();
  void rollBackBatch();

  sqlite3* db_;
  int groupMembers_ = 0;
  bool inBatch_ = false;
  int batchChanges_ = 0;
  bool commitFailed_ = false;
  std::map<std::string, std::vector<sqlite3_stmt*>> idleCursors_;
};

// A cached statement used for one step: reset when it goes out of scope,
// which also ends its implicit transaction.
class StatementUse {
 public:
  explicit StatementUse(sqlite3_stmt* statement) : statement_(statement) {}
  ~StatementUse();
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;

  sqlite3_stmt* get() const { return statement_; }

 private:
  sqlite3_stmt* statement_;
};

}  // namespace zefdb_index::detail
