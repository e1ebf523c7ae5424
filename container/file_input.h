// zefdb_utils::CCachedFileReader: a read-only file read forward through a
// 2048-byte window. Small reads (varints, words, GUIDs) come from the
// window; a read longer than what the window still holds goes straight into
// the caller's memory. Layouts: see vluint.h. Failures throw the narrow
// text itself ("readBytes: end of file", ...).
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/str.h"
#include "platform/win/file_io.h"
#include "platform/win/guid.h"

namespace zefdb_utils {

class CCachedFileReader {
 public:
  static constexpr std::uint32_t kCacheSize = 2048;

  CCachedFileReader() = default;
  ~CCachedFileReader() { close(); }
  CCachedFileReader(const CCachedFileReader&) = delete;
  CCachedFileReader& operator=(const CCachedFileReader&) = delete;

  // Only when not open; false (size 0, still closed) when the file cannot
  // be opened.
  bool open(const decore::str_t& name);
  void close();
  bool isOpen() const { return open_; }

  // Refills the window from the position.
  void UpdateCache(std::uint64_t position);

  void readBytes(void* destination, std::size_t n);
  std::uint32_t readDword();
  std::uint64_t readVluint7();
  std::uint64_t readVluint15();
  void readGuid(GUID* destination);

  std::uint64_t getPosition() const { return position_; }
  std::uint64_t getFileSize() const { return fileSize_; }

 private:
  // Makes at least n bytes follow the position in the window, or all the
  // bytes left in the file when fewer remain.
  void ensureCached(std::uint32_t n);
  void consume(std::uint32_t n);

  bool open_ = false;
  HANDLE handle_ = INVALID_HANDLE_VALUE;
  std::uint64_t fileSize_ = 0;
  std::uint64_t position_ = 0;
  std::uint32_t left_ = 0;
  const std::uint8_t* cursor_ = cache_;
  std::uint8_t cache_[kCacheSize];
};

}  // namespace zefdb_utils
