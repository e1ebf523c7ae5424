#include "platform/host/sqlite_db.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/host/korvane_errors.h"

namespace host {

namespace {

// A rollback journal left by a change that never ended (a killed import),
// told by the magic that opens its header: SQLite rolls it back on the
// first read, which a read-only connection cannot do.
bool holdsInterruptedChange(const std::filesystem::path& file) {
  static constexpr unsigned char kJournalMagic[] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
  std::filesystem::path journal = file.string() + "-journal";
  unsigned char head[sizeof kJournalMagic] = {};
  std::FILE* stream = std::fopen(journal.c_str(), "rb");
  if (!stream) return false;
  bool whole = std::fread(head, 1, sizeof head, stream) == sizeof head;
  std::fclose(stream);
  return whole && std::memcmp(head, kJournalMagic, sizeof head) == 0;
}

bool mayWrite(const std::filesystem::path& file, const struct stat& status) {
  std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
  return (status.st_mode & 0222) != 0 && ::access(file.c_str(), W_OK) == 0 && ::access(folder.c_str(), W_OK) == 0;
}

}  // namespace

Database::Database(const std::filesystem::path& file, bool create, bool readOnly, const std::filesystem::path& folder)
    : folder_(folder), readOnly_(readOnly) {
  struct stat status;
  bool exists = !create && ::stat(file.c_str(), &status) == 0;
  if (exists && (status.st_mode & 0222) == 0) readOnly_ = true;
  if (exists && readOnly_ && holdsInterruptedChange(file)) {
    if (!mayWrite(file, status)) throwInterruptedChange(folder);
    Database recovering(file, false, false, folder);
    recovering.execute("SELECT count(*) FROM sqlite_master", "rolling back an interrupted change");
  }
  int flags = readOnly_ ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
  if (sqlite3_open_v2(file.c_str(), &db_, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    try {
      fail("opening the database");
    } catch (...) {
      sqlite3_close(db_);
      throw;
    }
  }
  sqlite3_extended_result_codes(db_, 0);
  sqlite3_busy_timeout(db_, 2000);
}

Database::~Database() { sqlite3_close(db_); }

void Database::execute(const char* sql, std::string_view doing) {
  if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) fail(doing);
}

void Database::fail(std::string_view doing) const { throwDatabaseFault(folder_, db_, doing); }

Statement::Statement(Database& db, const std::string& sql) : db_(db) {
  if (sqlite3_prepare_v2(db.handle(), sql.c_str(), static_cast<int>(sql.size()), &statement_, nullptr) != SQLITE_OK) {
    db.fail("preparing a statement");
  }
}

Statement::~Statement() { sqlite3_finalize(statement_); }

Statement& Statement::bind(int index, std::int64_t value) {
  if (sqlite3_bind_int64(statement_, index, value) != SQLITE_OK) db_.fail("binding a value");
  return *this;
}

Statement& Statement::bind(int index, double value) {
  if (sqlite3_bind_double(statement_, index, value) != SQLITE_OK) db_.fail("binding a value");
  return *this;
}

Statement& Statement::bind(int index, std::string_view utf8) {
  if (sqlite3_bind_text64(statement_, index, utf8.data(), utf8.size(), SQLITE_TRANSIENT, SQLITE_UTF8) != SQLITE_OK) {
    db_.fail("binding a value");
  }
  return *this;
}

Statement& Statement::bindStatic(int index, std::string_view utf8) {
  if (sqlite3_bind_text64(statement_, index, utf8.data(), utf8.size(), SQLITE_STATIC, SQLITE_UTF8) != SQLITE_OK) {
    db_.fail("binding a value");
  }
  return *this;
}

Statement& Statement::bindBlob(int index, const void* bytes, std::size_t size) {
  if (sqlite3_bind_blob64(statement_, index, bytes ? bytes : "", size, SQLITE_TRANSIENT) != SQLITE_OK) {
    db_.fail("binding a value");
  }
  return *this;
}

Statement& Statement::bindNull(int index) {
  if (sqlite3_bind_null(statement_, index) != SQLITE_OK) db_.fail("binding a value");
  return *this;
}

bool Statement::step() {
  int result = sqlite3_step(statement_);
  if (result == SQLITE_ROW) return true;
  if (result == SQLITE_DONE) return false;
  sqlite3_reset(statement_);
  db_.fail("running a statement");
}

void Statement::run() {
  step();
  reset();
}

void Statement::reset() {
  sqlite3_reset(statement_);
  sqlite3_clear_bindings(statement_);
}

std::string_view Statement::text(int column) const {
  auto* chars = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
  return chars ? std::string_view(chars, sqlite3_column_bytes(statement_, column)) : std::string_view();
}

Transaction::Transaction(Database& db) : db_(db) {
  if (db.isReadOnly()) throwReadOnlyWorkspace(db.folder());
  db.execute("BEGIN IMMEDIATE", "starting a transaction");
}

Transaction::~Transaction() {
  if (open_) sqlite3_exec(db_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::commit() {
  db_.execute("COMMIT", "committing a transaction");
  open_ = false;
}

std::string quoteIdentifier(std::string_view name) {
  std::string quoted = "\"";
  for (char c : name) {
    quoted += c;
    if (c == '"') quoted += '"';
  }
  return quoted + "\"";
}

}  // namespace host
