#include "platform/rereri/btree_file.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <stdexcept>
#include <utility>

namespace zefdb_index::detail {
namespace {

constexpr int kApplicationId = 0x475A4254;  // "GZBT"
constexpr int kFormatVersion = 1;
// The page cache of one file, in KiB: room for the hot pages of a tree
// filled in random key order, which would otherwise spill mid-transaction.
constexpr int kCacheKib = 16384;

constexpr const char* kCreateTables =
    "CREATE TABLE btree_trees (id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, kind INTEGER NOT NULL);"
    "CREATE TABLE storage_sections (name TEXT PRIMARY KEY, type INTEGER NOT NULL, data BLOB NOT NULL);";

// A file is known by its device and inode, not its path: two spellings of
// one path share it, and a file deleted and made anew under the same name
// is another file.
using FileKey = std::pair<dev_t, ino_t>;

std::mutex registryMutex;
std::map<FileKey, std::weak_ptr<BTreeFile>>& registry() {
  static auto* files = new std::map<FileKey, std::weak_ptr<BTreeFile>>;
  return *files;
}

bool statFile(const std::string& path, struct stat& info) { return ::stat(path.c_str(), &info) == 0; }

// One integer from a pragma, or nothing when the file cannot be read.
bool pragmaValue(sqlite3* db, const char* sql, std::int64_t& value) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) return false;
  const bool ok = sqlite3_step(statement) == SQLITE_ROW;
  if (ok) value = sqlite3_column_int64(statement, 0);
  sqlite3_finalize(statement);
  return ok;
}

}  // namespace

std::shared_ptr<BTreeFile> BTreeFile::open(const std::string& path, Mode mode) {
  if (path.empty()) return nullptr;
  std::lock_guard<std::mutex> lock(registryMutex);
  struct stat info;
  const bool exists = statFile(path, info);
  if (exists) {
    if (!S_ISREG(info.st_mode)) return nullptr;
    auto found = registry().find({info.st_dev, info.st_ino});
    if (found != registry().end()) {
      if (auto shared = found->second.lock()) return shared;
    }
  } else {
    if (mode == Mode::kOpenExisting) return nullptr;
    // A journal left by a crashed earlier file of this name would be played
    // back into the new one.
    ::unlink((path + "-journal").c_str());
  }

  sqlite3* db = nullptr;
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (exists ? 0 : SQLITE_OPEN_CREATE);
  if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    sqlite3_close_v2(db);
    return nullptr;
  }
  auto file = std::make_shared<BTreeFile>(db);
  if (!file->checkFormat(mode) || !statFile(path, info)) return nullptr;
  std::erase_if(registry(), [](const auto& entry) { return entry.second.expired(); });
  registry()[{info.st_dev, info.st_ino}] = file;
  return file;
}

BTreeFile::~BTreeFile() {
  if (inBatch_) execute("COMMIT");
  for (auto& [sql, cursors] : idleCursors_) {
    for (sqlite3_stmt* cursor : cursors) sqlite3_finalize(cursor);
  }
  sqlite3_close_v2(db_);
}

bool BTreeFile::checkFormat(Mode mode) {
  std::int64_t applicationId = 0;
  std::int64_t pageCount = 0;
  std::int64_t version = 0;
  if (!pragmaValue(db_, "PRAGMA application_id", applicationId) || !pragmaValue(db_, "PRAGMA page_count", pageCount))
    return false;
  if (applicationId == kApplicationId) {
    if (!pragmaValue(db_, "PRAGMA user_version", version) || version != kFormatVersion) return false;
  } else {
    if (applicationId != 0 || pageCount != 0 || mode == Mode::kOpenExisting) return false;
    const std::string create = "BEGIN; PRAGMA application_id = " + std::to_string(kApplicationId) +
                               "; PRAGMA user_version = " + std::to_string(kFormatVersion) + ";" + kCreateTables +
                               "COMMIT;";
    if (!execute(create.c_str())) {
      execute("ROLLBACK");
      return false;
    }
  }
  // Set only once the file is known to be ours: a journal mode is written
  // into the header.
  execute("PRAGMA journal_mode = DELETE; PRAGMA synchronous = OFF;");
  execute(("PRAGMA cache_size = -" + std::to_string(kCacheKib)).c_str());
  return true;
}

bool BTreeFile::isReadOnly() const { return sqlite3_db_readonly(db_, "main") == 1; }

std::int64_t BTreeFile::changeCount() const { return sqlite3_total_changes64(db_); }

std::int64_t BTreeFile::treeId(const std::string& name, int kind, const char* tableColumns) {
  sqlite3_stmt* find = prepare("SELECT id, kind FROM btree_trees WHERE name = ?1");
  if (!find) return -1;
  sqlite3_bind_text(find, 1, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
  std::int64_t id = -1;
  const int found = sqlite3_step(find);
  if (found == SQLITE_ROW && sqlite3_column_int(find, 1) == kind) id = sqlite3_column_int64(find, 0);
  sqlite3_finalize(find);
  if (found != SQLITE_DONE) return id;

  // A new tree: its row and its table together, inside an open group too.
  if (!execute("SAVEPOINT new_tree")) return -1;
  sqlite3_stmt* add = prepare("INSERT INTO btree_trees (name, kind) VALUES (?1, ?2)");
  if (add) {
    sqlite3_bind_text(add, 1, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
    sqlite3_bind_int(add, 2, kind);
    if (sqlite3_step(add) == SQLITE_DONE) id = sqlite3_last_insert_rowid(db_);
    sqlite3_finalize(add);
  }
  if (id >= 0 && !execute(("CREATE TABLE btree_" + std::to_string(id) + " " + tableColumns).c_str())) id = -1;
  if (id < 0) execute("ROLLBACK TO new_tree");
  if (!execute("RELEASE new_tree")) id = -1;
  return id;
}

sqlite3_stmt* BTreeFile::prepare(const std::string& sql) const {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
    sqlite3_finalize(statement);
    return nullptr;
  }
  return statement;
}

bool BTreeFile::execute(const char* sql) const {
  return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

sqlite3_stmt* BTreeFile::takeCursor(const std::string& sql) {
  auto& idle = idleCursors_[sql];
  if (idle.empty()) return prepare(sql);
  sqlite3_stmt* cursor = idle.back();
  idle.pop_back();
  return cursor;
}

void BTreeFile::giveBackCursor(const std::string& sql, sqlite3_stmt* cursor) {
  if (!cursor) return;
  sqlite3_reset(cursor);
  idleCursors_[sql].push_back(cursor);
}

bool BTreeFile::beginChange() {
  // SQLite rolls a transaction back by itself on a full disk or an I/O
  // error: the batch is lost, and a change made now would commit alone.
  if (inBatch_ && sqlite3_get_autocommit(db_)) {
    inBatch_ = false;
    batchChanges_ = 0;
    commitFailed_ = true;
  }
  if (groupMembers_ > 0 && commitFailed_) return false;
  if (!inBatch_) inBatch_ = execute("BEGIN");
  return inBatch_;
}

void BTreeFile::endChange(bool changed, int rc) {
  if (changed) ++batchChanges_;
  const bool failed = rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW && rc != SQLITE_CONSTRAINT;
  if (failed && groupMembers_ > 0) {
    rollBackBatch();
    return;
  }
  if (groupMembers_ == 0 && batchChanges_ >= kChangesPerCommit) commitBatch();
}

void BTreeFile::commitBatch() {
  if (!inBatch_) return;
  if (!execute("COMMIT")) {
    rollBackBatch();
    return;
  }
  inBatch_ = false;
  batchChanges_ = 0;
}

void BTreeFile::rollBackBatch() {
  if (!sqlite3_get_autocommit(db_)) execute("ROLLBACK");
  inBatch_ = false;
  batchChanges_ = 0;
  commitFailed_ = true;
}

bool BTreeFile::commit() {
  if (groupMembers_ > 0) return true;
  commitBatch();
  const bool committed = !commitFailed_;
  commitFailed_ = false;
  return committed;
}

bool BTreeFile::joinGroup() {
  const bool committed = groupMembers_ > 0 || commit();
  ++groupMembers_;
  return committed;
}

bool BTreeFile::leaveGroup() {
  if (groupMembers_ > 0) --groupMembers_;
  return commit();
}

void BTreeFile::fail(const std::string& tree) const {
  const char* path = sqlite3_db_filename(db_, "main");
  throw std::runtime_error("B-tree file \"" + std::string(path ? path : "") + "\", tree \"" + tree +
                           "\" is damaged or cannot be read: " + sqlite3_errmsg(db_));
}

void BTreeFile::setSynchronous(bool flushToDisk) {
  execute(flushToDisk ? "PRAGMA synchronous = FULL" : "PRAGMA synchronous = OFF");
}

StatementUse::~StatementUse() {
  if (statement_) sqlite3_reset(statement_);
}

}  // namespace zefdb_index::detail
