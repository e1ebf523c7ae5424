/*
 * Words each storage fault and throws it as a KorvaneError, so that callers pass only the facts: a
 * path, a name, a reason or the SQLite handle. The flag that ends each throw becomes isUserError.
 * It is false in two cases, a dataset record lost from the catalog and an SQLite code that
 * throwDatabaseFault does not sort; the other helpers pass true. throwDatabaseFault is the one
 * helper that works out its message from state, so it has to run before another call on the same
 * connection replaces that state.
 */
#include "platform/host/korvane_errors.h"

#include <sqlite3.h>

namespace host {

namespace {
// Meant for message text, not SQL: quotes inside the name are left as they are.
std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }
}  // namespace

void throwNotAKorvane(const std::filesystem::path& folder, std::string_view reason) {
  throw KorvaneError(folder.string() + " is not a file korvane: " + std::string(reason), true);
}

void throwKorvaneExists(const std::filesystem::path& folder) {
  throw KorvaneError(folder.string() + " already exists", true);
}

void throwCannotCreate(const std::filesystem::path& folder, std::string_view reason) {
  throw KorvaneError("cannot create " + folder.string() + ": " + std::string(reason), true);
}

void throwDatabaseFault(const std::filesystem::path& folder, sqlite3* db, std::string_view doing) {
  // The low byte is the primary result code, so extended codes fall into the cases below:
  // SQLITE_IOERR_READ is 266, and 266 & 0xFF is 10, SQLITE_IOERR. A null handle is what SQLite
  // leaves when it cannot allocate a connection, and it is sorted with the failures to open.
  int code = db ? sqlite3_errcode(db) & 0xFF : SQLITE_CANTOPEN;
  // Copied into a string at once, because SQLite owns the message and may overwrite it on the next
  // call.
  std::string detail = db ? sqlite3_errmsg(db) : "out of memory";
  std::string where = folder.string() + ": ";
  switch (code) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      throw KorvaneError(where + "the korvane database is corrupt (" + detail + ")", true);
    case SQLITE_READONLY:
      throw KorvaneError(where + "the korvane is read-only (" + detail + ")", true);
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      throw KorvaneError(where + "the korvane is in use by another program (" + detail + ")", true);
    case SQLITE_FULL:
      throw KorvaneError(where + "the disk is full (" + detail + ")", true);
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_IOERR:
      throw KorvaneError(where + "cannot read or write the korvane database (" + detail + ")", true);
    default:
      // The only case that uses doing: the cases above explain themselves, while an unsorted code
      // needs the step that failed.
      throw KorvaneError(where + std::string(doing) + " failed: " + detail, false);
  }
}

void throwDatasetExists(const std::filesystem::path& folder, std::string_view name) {
  throw KorvaneError(folder.string() + ": a dataset named " + quoted(name) + " already exists", true);
}

void throwNoSuchDataset(const std::filesystem::path& folder, std::string_view name) {
  throw KorvaneError(folder.string() + ": no dataset named " + quoted(name), true);
}

void throwMissingDataset(const std::filesystem::path& folder, std::int64_t id) {
  throw KorvaneError(folder.string() + ": the catalog lost dataset " + std::to_string(id), false);
}

void throwInvalidDatasetName(std::string_view name, std::string_view reason) {
  throw KorvaneError("invalid dataset name " + quoted(name) + ": " + std::string(reason), true);
}

void throwInterruptedChange(const std::filesystem::path& folder) {
  throw KorvaneError(folder.string() +
                         ": a change to the korvane was interrupted (its program was stopped while writing) and must "
                         "be rolled back before the korvane can be read, which needs the right to write it: open it "
                         "once as a user who may write it (gphost list), or give this user that right",
                     true);
}

// The text goes out unchanged, with no folder in front, so the caller must pass a complete
// message.
void throwStoreLimit(std::string_view what) { throw KorvaneError(std::string(what), true); }

void throwReadOnlyWorkspace(const std::filesystem::path& folder) {
  throw KorvaneError(folder.string() + ": the korvane was opened for reading only", true);
}

void throwNotRelatable(const std::filesystem::path& folder, std::string_view dataset) {
  throw KorvaneError(folder.string() + ": " + quoted(dataset) + " is neither a table nor a feature class", true);
}

void throwNoSuchField(const std::filesystem::path& folder, std::string_view dataset, std::string_view field) {
  throw KorvaneError(folder.string() + ": " + quoted(dataset) + " has no field named " + quoted(field), true);
}

}  // namespace host
