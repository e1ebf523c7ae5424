// zefdb_utils::CBufferedFileWriter: a write-only file that collects small
// writes in a 1024-byte buffer and sends runs of 1024 bytes or more straight
// to the file. It writes under a temporary name; commit moves the temporary
// onto the target in one rename, so the target is either the old file or the
// whole new one. A writer that is not committed deletes its temporary.
//
// The writer counts its position itself (bytes in the buffer included), so
// owners can take offsets without flushing. All numbers are little-endian.
// Failed writes throw the narrow text itself: "writing file failed: disk is
// full" or "writing file failed"; a short write is continued until every
// byte is out, and one that writes nothing fails. Writing while no file is
// open does nothing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/str.h"
#include "platform/win/file_io.h"
#include "platform/win/guid.h"

namespace zefdb_utils {

class CBufferedFileWriter {
 public:
  static constexpr int kBufferSize = 1024;

  CBufferedFileWriter() = default;
  ~CBufferedFileWriter();
  CBufferedFileWriter(const CBufferedFileWriter&) = delete;
  CBufferedFileWriter& operator=(const CBufferedFileWriter&) = delete;

  // Aborts an open file first, then creates the temporary as a new empty
  // file (truncating one of that name). Returns whether it is open.
  bool create(const decore::str_t& target, const decore::str_t& temporary);
  bool isOpen() const { return handle_ != INVALID_HANDLE_VALUE; }

  void writeBytes(const void* data, std::size_t n);
  void writeWord(std::uint16_t value);
  void writeDword(std::uint32_t value);
  void writeQword(std::uint64_t value);
  void writeGuid(const GUID& guid);  // the 16 bytes as held in memory
  void writeVluint7(std::uint64_t value);
  void writeVluint15(std::uint64_t value);

  void flush();
  // Flushes, then places the next byte at the absolute offset.
  void seek(std::uint64_t offset);
  // Does not flush: owners flush first.
  void close();
  // After close: renames the temporary onto the target, replacing it. False
  // when not closed or when the rename fails; the temporary then stays.
  bool commit();
  // Closes and deletes the temporary; a committed file is not touched.
  void abort();

  // Creates the missing folders of the target's path; then true when there
  // is no target yet or the existing one may be written.
  bool checkWritable();
  // Creates the missing folders of the target's folder path, top down.
  bool makeDirectories();

  std::uint64_t getPosition() const { return position_; }

 private:
  void writeToFile(const void* data, std::size_t n);

  decore::str_t target_;
  decore::str_t temporary_;
  HANDLE handle_ = INVALID_HANDLE_VALUE;
  std::uint64_t position_ = 0;
  int fill_ = 0;
  bool pendingCommit_ = false;
  std::uint8_t buffer_[kBufferSize];
};

}  // namespace zefdb_utils
