// Where each mini-block lies in the main file, kept per block in the spill
// file ".mbpos" until the blocks section can be written, so that memory stays
// proportional to the physical fields and not to blocks x fields. The spill
// file holds one record per completed block, in block order:
//   u32       length of the bytes that follow
//   per physical field, in physical-field index order:
//     Vluint15  offset of the block's mini-block in the main file
//     Vluint15  its size in bytes
// The bytes after the length are exactly the per-field part of the block's
// entry in the blocks section (zef_main_file.h), which copies them unread.
// Example, two fields, 5 bytes at offset 120 and an empty one at 125:
//   08 00 00 00  78 00 05 00  7D 00 00 00
#pragma once

#include <cstdint>
#include <vector>

#include "container/file_input.h"
#include "container/file_output.h"
#include "core/str.h"

namespace zefdb_utils {

class MiniBlockPositions {
 public:
  // Starts collecting for physFieldCount fields per block; the spill file
  // named spillName is created with the first completed block.
  void begin(const decore::str_t& spillName, int physFieldCount);
  // Deletes the spill file and forgets everything.
  void clear();

  int blockBeingFilled() const { return block_; }
  bool holds(int physIdx) const;
  // Records one mini-block of the block being filled. When the block holds
  // one per field, its record goes to the spill file and the next block
  // begins. REQUIRES: 0 <= physIdx < physFieldCount and !holds(physIdx).
  void add(int physIdx, std::uint32_t size, std::uint64_t position);

  // Closes the spill file and reads it back from the start.
  void startReading();
  // Copies the next block's offset-size pairs to out.
  void copyNextBlock(CBufferedFileWriter& out);

 private:
  struct Record {
    std::uint32_t size;
    std::uint64_t position;
  };

  void spillBlock();

  decore::str_t name_;
  CBufferedFileWriter spill_;
  CCachedFileReader reader_;
  int fieldCount_ = 0;
  int block_ = 0;
  std::vector<Record> records_;  // by physical-field index
  std::vector<bool> held_;       // by physical-field index
  int heldCount_ = 0;
  std::vector<std::uint8_t> scratch_;
};

}  // namespace zefdb_utils
