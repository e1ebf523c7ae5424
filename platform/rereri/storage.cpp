/*
 * Keeps named, typed blobs as rows of the SQLite table storage_sections, reached through prepared
 * statements on a shared BTreeFile. A caller opens a storage, gets or creates a section in it, and
 * then passes the section alone to the blob calls, which reach the file through its storage
 * pointer and find the row again by name. No blob bytes are cached here, so each read or write
 * goes to the table. Creating and writing bracket their statement with beginChange and endChange,
 * and a blob write then asks for a commit as well.
 */
#include "platform/rereri/storage.h"

#include <sqlite3.h>

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "platform/rereri/btree_file.h"
#include "platform/win/codepage.h"
#include "platform/win/file_io.h"

namespace zefdb_index {

using detail::BTreeFile;

struct section_t {
  storage_t* storage;
  std::string name;
  std::uint32_t type;
};

struct storage_t {
  std::shared_ptr<BTreeFile> file;
  std::list<section_t> sections;  // stable addresses for the callers
};

namespace {

std::string utf8(const decore::str_t& text) {
  return win::fromUtf16(std::u16string_view(text.c_str(), text.length()));
}

// A statement for one use, finalized with it.
struct OwnedStatement {
  explicit OwnedStatement(sqlite3_stmt* statement) : get(statement) {}
  // sqlite3_finalize does nothing on null, so an early return after a failed prepare needs no case
  // of its own.
  ~OwnedStatement() { sqlite3_finalize(get); }
  sqlite3_stmt* const get;
};

// SQLITE_STATIC makes SQLite keep the pointer instead of copying the bytes, so the name must stay
// unchanged until the last step. Callers therefore pass a named string, not a temporary.
void bindName(sqlite3_stmt* statement, const std::string& name) {
  sqlite3_bind_text(statement, 1, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
}

// Appends a new handle on each call: getting one name twice gives two section_t that address the
// same row.
section_t* remember(storage_t* storage, std::string name, std::uint32_t type) {
  return &storage->sections.emplace_back(section_t{storage, std::move(name), type});
}

}  // namespace

storage_t* storageOpen(const decore::str_t& path) {
  auto file = BTreeFile::open(win::nativePath(path.c_str()), BTreeFile::Mode::kOpenExisting);
  if (!file) return nullptr;
  return new storage_t{std::move(file), {}};
}

section_t* storageGetSection(storage_t* storage, const decore::str_t& name) {
  if (!storage) return nullptr;
  OwnedStatement find(storage->file->prepare("SELECT type FROM storage_sections WHERE name = ?1"));
  if (!find.get) return nullptr;
  const std::string key = utf8(name);
  bindName(find.get, key);
  if (sqlite3_step(find.get) != SQLITE_ROW) return nullptr;
  return remember(storage, key, static_cast<std::uint32_t>(sqlite3_column_int64(find.get, 0)));
}

section_t* storageCreateSection(storage_t* storage, std::uint32_t type, const decore::str_t& name) {
  if (!storage) return nullptr;
  OwnedStatement add(storage->file->prepare("INSERT INTO storage_sections (name, type, data) VALUES (?1, ?2, x'')"));
  if (!add.get) return nullptr;
  const std::string key = utf8(name);
  bindName(add.get, key);
  sqlite3_bind_int64(add.get, 2, type);
  if (!storage->file->beginChange()) return nullptr;
  const int rc = sqlite3_step(add.get);
  const bool added = rc == SQLITE_DONE;
  storage->file->endChange(added, rc);
  return added ? remember(storage, key, type) : nullptr;
}

std::uint32_t sectionType(const section_t* section) { return section ? section->type : 0; }

bool readSectionBlob(section_t* section, memses_t& stream) {
  if (!section) return false;
  OwnedStatement read(section->storage->file->prepare("SELECT data FROM storage_sections WHERE name = ?1"));
  if (!read.get) return false;
  bindName(read.get, section->name);
  if (sqlite3_step(read.get) != SQLITE_ROW) return false;
  // Cleared once the row is found, so a read that fails before this leaves the stream's old
  // content.
  stream.clear();
  stream.write(sqlite3_column_blob(read.get, 0), static_cast<std::size_t>(sqlite3_column_bytes(read.get, 0)));
  return true;
}

bool writeSectionBlob(section_t* section, const memses_t& stream) {
  if (!section) return false;
  std::vector<BYTE> bytes;
  bytes.reserve(stream.size());
  stream.forEachChunk([&](const BYTE* data, std::size_t size) { bytes.insert(bytes.end(), data, data + size); });
  BTreeFile& file = *section->storage->file;
  bool written = false;
  int rc = SQLITE_OK;
  if (file.beginChange()) {
    OwnedStatement write(file.prepare("UPDATE storage_sections SET data = ?2 WHERE name = ?1"));
    if (write.get) {
      bindName(write.get, section->name);
      // A null pointer would bind NULL, not an empty blob.
      sqlite3_bind_blob64(write.get, 2, bytes.empty() ? "" : static_cast<const void*>(bytes.data()), bytes.size(),
                          SQLITE_STATIC);
      rc = sqlite3_step(write.get);
      // An UPDATE that matches no row also ends in SQLITE_DONE; the change count tells that case
      // from a real write.
      written = rc == SQLITE_DONE && sqlite3_changes(file.db()) == 1;
    }
  }
  file.endChange(written, rc);
  // A commit point: true means the section is kept.
  return file.commit() && written;
}

void storageClose(storage_t* storage) { delete storage; }

}  // namespace zefdb_index
