// gpzefcompress::CGpZefTempFile: the compressed mini-blocks of a run, kept
// in one scratch file until the container writer may take them, addressed
// by (block, mini-block).
//
// The file has no header and no framing: it is the runs in the order they
// were written. Where each run lies is kept in memory only, an entry of
// (offset, length) per (block, mini-block); an entry never written is
// (0, 0). Offsets are 64-bit: a run appended beyond 4 GiB must come back
// from where it lies, not from its offset modulo 2^32.
//
// Worked example: write (0, 0) with 10 bytes, (0, 1) with none, (1, 0) with
// 5 bytes: the entries are (0, 10), (10, 0) and (10, 5), the file 15 bytes.
// Writing an entry again appends the new run and points the entry at it.
#pragma once

#include <cstdint>
#include <vector>

#include "core/blob.h"
#include "core/str.h"
#include "platform/win/handles.h"

namespace gpzefcompress {

class CGpZefTempFile {
 public:
  struct Entry {
    std::uint64_t offset = 0;
    std::uint32_t length = 0;
  };

  CGpZefTempFile() = default;
  CGpZefTempFile(const CGpZefTempFile&) = delete;
  CGpZefTempFile& operator=(const CGpZefTempFile&) = delete;
  virtual ~CGpZefTempFile();

  // Null: a new file in the user's temporary folder, named with the prefix
  // "zef"; else the given file, created or truncated. A store that is open
  // is closed first. A file that cannot be made is reported by the first
  // write.
  void open(const WCHAR* fileName);
  // Appends the bytes and points entry (block, miniBlock) at them. A failed
  // or short write throws decore::Exception "Can't write compressed data to
  // temporary storage"; the entry then already points at the end.
  void write(std::uint32_t block, std::uint32_t miniBlock, const decore::blob_t& bytes);
  // The entry's bytes into out, and the entry. An entry outside the
  // directory, a failed or a short read throw decore::Exception "Can't read
  // compressed data from temporary storage".
  Entry read(std::uint32_t block, std::uint32_t miniBlock, decore::blob_t& out);
  // Closes and deletes the file (failures ignored); empties the name and
  // the directory.
  void close();

  const decore::str_t& getFileName() const { return fileName_; }

 private:
  decore::str_t fileName_;
  HANDLE handle_ = INVALID_HANDLE_VALUE;
  std::vector<std::vector<Entry>> directory_;
};

}  // namespace gpzefcompress
