/*
 * Writes a file through a buffer under a temporary name and then puts it in the target's place.
 * The write methods turn their values into bytes for writeBytes, which fills buffer_ and passes
 * full buffers and long runs to writeToFile. A finished file needs the order create, writes,
 * flush, close, commit: close sets pendingCommit_, without which commit refuses. abort, which the
 * destructor also runs, deletes the temporary while it is open or awaits its commit.
 */
#include "container/file_output.h"

#include <cstring>

#include "container/vluint.h"

namespace zefdb_utils {

namespace {

[[noreturn]] void throwWriteFailed(DWORD error) {
  if (error == ERROR_HANDLE_DISK_FULL) throw "writing file failed: disk is full";
  throw "writing file failed";
}

bool isSeparator(WCHAR c) { return c == u'\\' || c == u'/'; }

}  // namespace

CBufferedFileWriter::~CBufferedFileWriter() { abort(); }

bool CBufferedFileWriter::create(const decore::str_t& target, const decore::str_t& temporary) {
  if (isOpen()) abort();
  position_ = 0;
  fill_ = 0;
  pendingCommit_ = false;
  target_ = target;
  temporary_ = temporary;
  // Share mode 0 keeps others from opening the temporary while it is being written.
  handle_ = CreateFileW(temporary_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
  return isOpen();
}

void CBufferedFileWriter::writeToFile(const void* data, std::size_t n) {
  constexpr std::size_t kMaxCall = std::size_t{1} << 30;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  while (n > 0) {
    DWORD count = static_cast<DWORD>(n < kMaxCall ? n : kMaxCall);
    DWORD written = 0;
    if (!WriteFile(handle_, bytes, count, &written, nullptr)) throwWriteFailed(GetLastError());
    // A short write leaves the rest to the next call; one that writes
    // nothing would never end.
    if (written == 0) throwWriteFailed(ERROR_GEN_FAILURE);
    bytes += written;
    n -= written;
  }
}

void CBufferedFileWriter::writeBytes(const void* data, std::size_t n) {
  if (!isOpen() || n == 0) return;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  // A write that exactly fills the buffer stays there until the next write or flush.
  if (fill_ + n <= kBufferSize) {
    std::memcpy(buffer_ + fill_, bytes, n);
    fill_ += static_cast<int>(n);
    position_ += n;
    return;
  }
  // With 1000 bytes buffered and n = 100, head is 24, the full buffer goes out and the other 76
  // bytes start the next one. With n = 2000 the remaining 1976 bytes go straight to the file,
  // after the flush so that the order holds.
  std::size_t head = kBufferSize - fill_;
  std::memcpy(buffer_ + fill_, bytes, head);
  fill_ = kBufferSize;
  flush();
  std::size_t rest = n - head;
  if (rest >= kBufferSize) {
    writeToFile(bytes + head, rest);
  } else {
    std::memcpy(buffer_, bytes + head, rest);
    fill_ = static_cast<int>(rest);
  }
  position_ += n;
}

void CBufferedFileWriter::writeWord(std::uint16_t value) {
  // Low byte first: 0x1234 is written as 34 12.
  std::uint8_t bytes[2] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)};
  writeBytes(bytes, sizeof bytes);
}

void CBufferedFileWriter::writeDword(std::uint32_t value) {
  std::uint8_t bytes[4];
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
  writeBytes(bytes, sizeof bytes);
}

void CBufferedFileWriter::writeQword(std::uint64_t value) {
  std::uint8_t bytes[8];
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
  writeBytes(bytes, sizeof bytes);
}

void CBufferedFileWriter::writeGuid(const GUID& guid) { writeBytes(&guid, sizeof guid); }

void CBufferedFileWriter::writeVluint7(std::uint64_t value) {
  std::uint8_t bytes[kMaxVluintBytes];
  writeBytes(bytes, encodeVluint7(value, bytes));
}

void CBufferedFileWriter::writeVluint15(std::uint64_t value) {
  std::uint16_t words[kMaxVluintBytes / 2];
  writeBytes(words, encodeVluint15(value, words));
}

void CBufferedFileWriter::flush() {
  if (!isOpen() || fill_ == 0) return;
  int n = fill_;
  fill_ = 0;  // a failed write loses the buffered bytes
  writeToFile(buffer_, n);
}

void CBufferedFileWriter::seek(std::uint64_t offset) {
  if (!isOpen()) return;
  // The buffered bytes belong at the old offset, so they must go out before the file pointer
  // moves.
  flush();
  position_ = offset;
  LARGE_INTEGER distance{static_cast<LONGLONG>(offset)};
  SetFilePointerEx(handle_, distance, nullptr, FILE_BEGIN);
}

void CBufferedFileWriter::close() {
  if (!isOpen()) return;
  CloseHandle(handle_);
  handle_ = INVALID_HANDLE_VALUE;
  pendingCommit_ = true;
}

bool CBufferedFileWriter::commit() {
  if (!pendingCommit_) return false;
  // Without MOVEFILE_COPY_ALLOWED the move fails across volumes, so both names must lie on the
  // same one. After a failure pendingCommit_ stays set, so commit can be tried again or abort can
  // delete the temporary.
  if (!MoveFileExW(temporary_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING)) return false;
  pendingCommit_ = false;
  return true;
}

void CBufferedFileWriter::abort() {
  if (isOpen()) {
    // The handle was opened without delete sharing, so it must be closed before DeleteFileW can
    // succeed.
    CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
    DeleteFileW(temporary_.c_str());
  } else if (pendingCommit_) {
    DeleteFileW(temporary_.c_str());
  }
  pendingCommit_ = false;
}

bool CBufferedFileWriter::makeDirectories() {
  decore::str_t path = target_;
  int end = static_cast<int>(path.length());
  while (end > 0 && !isSeparator(path[end - 1])) --end;
  // Each prefix that ends before a separator is one level; a leading
  // separator (the root) is no level of its own.
  for (int i = 1; i < end; ++i) {
    // For C:\data\x\out.bin the levels are C:, C:\data and C:\data\x; a doubled separator adds no
    // level.
    if (!isSeparator(path[i]) || isSeparator(path[i - 1])) continue;
    decore::str_t folder = path.left(i);
    DWORD attributes = GetFileAttributesW(folder.c_str());
    // A plain file of that name is not skipped; CreateDirectoryW then fails and ends the walk.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
    if (!CreateDirectoryW(folder.c_str(), nullptr)) return false;
  }
  return true;
}

bool CBufferedFileWriter::checkWritable() {
  if (!makeDirectories()) return false;
  if (GetFileAttributesW(target_.c_str()) == INVALID_FILE_ATTRIBUTES) return true;
  // OPEN_EXISTING leaves the content as it is, and share mode 0 makes the probe fail while another
  // handle is open on the target.
  HANDLE probe = CreateFileW(target_.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
  if (probe == INVALID_HANDLE_VALUE) return false;
  CloseHandle(probe);
  return true;
}

}  // namespace zefdb_utils
