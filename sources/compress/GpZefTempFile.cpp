/*
 * Stores mini-blocks by appending them to a scratch file and finds them again through a directory
 * held in memory. Reads and writes share one handle and therefore one file position, so each seeks
 * before it transfers bytes. Closing drops the directory with the file, and nothing can be read
 * back afterwards.
 */
#include "sources/compress/GpZefTempFile.h"

#include "core/exception.h"
#include "platform/win/file_io.h"
#include "platform/win/paths.h"
#include "platform/win/temp_files.h"

namespace gpzefcompress {

namespace {

constexpr const WCHAR* kLocation = u"sources\\compress\\GpZefTempFile";

[[noreturn]] void throwWriteFailed() {
  decore::src_location_t(kLocation, __LINE__).raise(u"Can't write compressed data to temporary storage");
}

[[noreturn]] void throwReadFailed() {
  decore::src_location_t(kLocation, __LINE__).raise(u"Can't read compressed data from temporary storage");
}

// Reports the absolute position reached, so a move of 0 from FILE_END yields the file's size. On
// failure position is left unchanged.
bool seek(HANDLE handle, std::uint64_t offset, DWORD method, std::uint64_t& position) {
  LARGE_INTEGER distance{static_cast<LONGLONG>(offset)}, reached{0};
  if (!SetFilePointerEx(handle, distance, &reached, method)) return false;
  position = static_cast<std::uint64_t>(reached.QuadPart);
  return true;
}

}  // namespace

CGpZefTempFile::~CGpZefTempFile() { close(); }

void CGpZefTempFile::open(const WCHAR* fileName) {
  close();
  if (fileName) {
    fileName_ = fileName;
  } else {
    WCHAR folder[MAX_PATH] = {};
    WCHAR name[MAX_PATH] = {};
    DWORD length = GetTempPathW(MAX_PATH, folder);
    // GetTempPathW returns the length it needs when the buffer is too small, hence the upper test.
    // GetTempFileNameW with 0 already creates the file, which CREATE_ALWAYS then opens and
    // truncates.
    if (length > 0 && length < MAX_PATH && GetTempFileNameW(folder, u"zef", 0, name) != 0) fileName_ = name;
  }
  if (fileName_.isEmpty()) return;
  handle_ = CreateFileW(fileName_.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                        FILE_ATTRIBUTE_TEMPORARY, nullptr);
}

void CGpZefTempFile::write(std::uint32_t block, std::uint32_t miniBlock, const decore::blob_t& bytes) {
  // Grows the directory to the highest index used: a first write to (3, 2) makes four blocks, the
  // last with three entries, and those passed over stay (0, 0).
  if (directory_.size() <= block) directory_.resize(std::size_t(block) + 1);
  std::vector<Entry>& entries = directory_[block];
  if (entries.size() <= miniBlock) entries.resize(std::size_t(miniBlock) + 1);
  if (handle_ == INVALID_HANDLE_VALUE) throwWriteFailed();
  Entry& entry = entries[miniBlock];
  std::uint64_t end = 0;
  // A read may have moved the position, so the end is sought anew for each run; the position
  // reached becomes the entry's offset.
  if (!seek(handle_, 0, FILE_END, end)) throwWriteFailed();
  entry = {end, bytes.size()};
  DWORD written = 0;
  if (!WriteFile(handle_, bytes.data(), bytes.size(), &written, nullptr) || written != bytes.size()) {
    throwWriteFailed();
  }
}

CGpZefTempFile::Entry CGpZefTempFile::read(std::uint32_t block, std::uint32_t miniBlock, decore::blob_t& out) {
  if (block >= directory_.size() || miniBlock >= directory_[block].size()) throwReadFailed();
  Entry entry = directory_[block][miniBlock];
  out.resize(entry.length);
  // An empty run needs no file access, so it is returned even when no file is open.
  if (entry.length == 0) return entry;
  std::uint64_t position = 0;
  if (handle_ == INVALID_HANDLE_VALUE || !seek(handle_, entry.offset, FILE_BEGIN, position)) throwReadFailed();
  DWORD done = 0;
  bool complete = ReadFile(handle_, out.data(), entry.length, &done, nullptr) && done == entry.length;
  out.makeShareable();
  if (!complete) throwReadFailed();
  return entry;
}

void CGpZefTempFile::close() {
  if (handle_ != INVALID_HANDLE_VALUE) {
    CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
  }
  // Follows CloseHandle because the file was opened without delete sharing, and deletion would
  // fail while the handle is open.
  if (!fileName_.isEmpty()) DeleteFileW(fileName_.c_str());
  fileName_.clear();
  directory_.clear();
}

}  // namespace gpzefcompress
