// Thin RAII over the SQLite C API for the korvane: the connection, prepared
// statements with bound parameters (outside names only ever travel as
// parameters), and transactions that roll back unless committed. Every
// failure throws through throwDatabaseFault.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace host {

class Database {
 public:
  // readOnly also for a database file without write permission bits, which
  // the korvane honours even for a user that could write it anyway.
  Database(const std::filesystem::path& file, bool create, bool readOnly, const std::filesystem::path& folder);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  sqlite3* handle() const { return db_; }
  const std::filesystem::path& folder() const { return folder_; }
  bool isReadOnly() const { return readOnly_; }
  // Statements without parameters or results.
  void execute(const char* sql, std::string_view doing);
  [[noreturn]] void fail(std::string_view doing) const;

 private:
  sqlite3* db_ = nullptr;
  std::filesystem::path folder_;
  bool readOnly_;
};

class Statement {
 public:
  Statement(Database& db, const std::string& sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Parameters count from 1. Text and bytes are copied only when asked.
  Statement& bind(int index, std::int64_t value);
  Statement& bind(int index, double value);
  Statement& bind(int index, std::string_view utf8);
  Statement& bindStatic(int index, std::string_view utf8);
  Statement& bindBlob(int index, const void* bytes, std::size_t size);
  Statement& bindNull(int index);
  // True while a row is there; false when done.
  bool step();
  // Runs a statement without result rows.
  void run();
  void reset();

  bool isNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }
  std::int64_t integer(int column) const { return sqlite3_column_int64(statement_, column); }
  double real(int column) const { return sqlite3_column_double(statement_, column); }
  std::string_view text(int column) const;
  const void* blob(int column) const { return sqlite3_column_blob(statement_, column); }
  int bytes(int column) const { return sqlite3_column_bytes(statement_, column); }

 private:
  Database& db_;
  sqlite3_stmt* statement_ = nullptr;
};

// BEGIN IMMEDIATE: takes the write lock at once, so a busy korvane fails
// before anything was done.
class Transaction {
 public:
  explicit Transaction(Database& db);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void commit();

 private:
  Database& db_;
  bool open_ = true;
};

// A quoted SQL identifier, doubling the quotes inside: for the names the
// korvane makes itself (tables and columns of rows).
std::string quoteIdentifier(std::string_view name);

}  // namespace host
