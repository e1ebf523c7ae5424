/*
 * Reads a file forward through a small window held in memory. open measures the file and starts at
 * offset 0; the small reads then ask ensureCached for the bytes they need, take them at cursor_
 * and step on through consume, which moves cursor_, left_ and position_ together. The system's
 * file pointer is not kept in step with position_, so moveTo precedes every transfer from the
 * file. Failures while reading throw string literals, to be caught as const char*.
 */
#include "container/file_input.h"

#include <cstring>

#include "container/vluint.h"

namespace zefdb_utils {

namespace {

bool moveTo(HANDLE handle, std::uint64_t position) {
  LARGE_INTEGER distance{static_cast<LONGLONG>(position)};
  return SetFilePointerEx(handle, distance, nullptr, FILE_BEGIN);
}

// Reads exactly n bytes; false on a failed or short read.
bool readExactly(HANDLE handle, void* destination, std::size_t n) {
  // ReadFile takes a 32-bit count, so a long read is split: 2.5 GiB takes three calls.
  constexpr std::size_t kMaxCall = std::size_t{1} << 30;
  auto* bytes = static_cast<std::uint8_t*>(destination);
  while (n > 0) {
    DWORD count = static_cast<DWORD>(n < kMaxCall ? n : kMaxCall);
    DWORD read = 0;
    if (!ReadFile(handle, bytes, count, &read, nullptr) || read != count) return false;
    bytes += count;
    n -= count;
  }
  return true;
}

}  // namespace

bool CCachedFileReader::open(const decore::str_t& name) {
  if (open_) return false;
  fileSize_ = 0;
  position_ = 0;
  left_ = 0;
  cursor_ = cache_;
  handle_ = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle_ == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER end{0};
  LARGE_INTEGER size{0};
  // Seeking to the end yields the size as the new file pointer.
  if (!SetFilePointerEx(handle_, end, &size, FILE_END) || !moveTo(handle_, 0)) {
    CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
    return false;
  }
  fileSize_ = static_cast<std::uint64_t>(size.QuadPart);
  open_ = true;
  return true;
}

void CCachedFileReader::close() {
  if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  handle_ = INVALID_HANDLE_VALUE;
  open_ = false;
}

// Leaves position_ alone, so a caller must pass position_ itself for cursor_ to match it. In a
// 5000-byte file, position 4096 gives a window of 904 bytes.
void CCachedFileReader::UpdateCache(std::uint64_t position) {
  std::uint64_t remaining = position < fileSize_ ? fileSize_ - position : 0;
  std::uint32_t window = remaining < kCacheSize ? static_cast<std::uint32_t>(remaining) : kCacheSize;
  if (!moveTo(handle_, position) || !readExactly(handle_, cache_, window)) {
    // The failed read may have overwritten part of cache_, so none of it may be used.
    left_ = 0;
    throw "UpdateCache: read error";
  }
  cursor_ = cache_;
  left_ = window;
}

void CCachedFileReader::ensureCached(std::uint32_t n) {
  // No refill when the window already reaches the end of the file; callers must still check left_.
  if (left_ < n && position_ + left_ < fileSize_) UpdateCache(position_);
}

void CCachedFileReader::consume(std::uint32_t n) {
  cursor_ += n;
  left_ -= n;
  position_ += n;
}

void CCachedFileReader::readBytes(void* destination, std::size_t n) {
  // Subtracting avoids an overflow of position_ + n, and testing n first keeps fileSize_ - n from
  // wrapping.
  if (n > fileSize_ || position_ > fileSize_ - n) throw "readBytes: end of file";
  if (n > left_) {
    // Bytes still in the window are read again from the file, so the destination is filled from
    // position_ in one run.
    left_ = 0;
    cursor_ = cache_;
    if (!moveTo(handle_, position_) || !readExactly(handle_, destination, n)) {
      throw "ReadBytes: read error";
    }
    position_ += n;
    return;
  }
  std::memcpy(destination, cursor_, n);
  consume(static_cast<std::uint32_t>(n));
}

std::uint32_t CCachedFileReader::readDword() {
  ensureCached(4);
  if (left_ < 4) throw "readDword: end of file";
  std::uint32_t value = 0;
  // The lowest byte comes first in the file: 78 56 34 12 gives 0x12345678.
  for (int i = 3; i >= 0; --i) value = (value << 8) | cursor_[i];
  consume(4);
  return value;
}

// A varint takes at most kMaxVluintBytes, so with that many bytes in the
// window (or the rest of the file) a value that does not end there is cut
// off by the end of the file.
std::uint64_t CCachedFileReader::readVluint7() {
  ensureCached(kMaxVluintBytes);
  const std::uint8_t* p = cursor_;
  std::uint64_t value = 0;
  switch (decodeVluint7(p, cursor_ + left_, value)) {
    case VluintStatus::Truncated:
      throw "readVluint7: end of file";
    case VluintStatus::Corrupted:
      throw "readVluint7: corrupted value";
    case VluintStatus::Ok:
      break;
  }
  // The decoder has moved p past the value; a throw above leaves the position unchanged.
  consume(static_cast<std::uint32_t>(p - cursor_));
  return value;
}

std::uint64_t CCachedFileReader::readVluint15() {
  ensureCached(kMaxVluintBytes);
  const std::uint8_t* p = cursor_;
  std::uint64_t value = 0;
  switch (decodeVluint15(p, cursor_ + left_, value)) {
    case VluintStatus::Truncated:
      throw "readVluint15: end of file";
    case VluintStatus::Corrupted:
      throw "readVluint15: corrupted value";
    case VluintStatus::Ok:
      break;
  }
  consume(static_cast<std::uint32_t>(p - cursor_));
  return value;
}

void CCachedFileReader::readGuid(GUID* destination) {
  ensureCached(16);
  if (left_ < 16) throw "readGuid: end of file";
  std::memcpy(destination, cursor_, 16);
  consume(16);
}

}  // namespace zefdb_utils
