// zef2x0ixx::IxxFileWriter: the key-index file (".ixx") of one indexed
// field. An entry is a key cracked into a high and a low part, with the id
// of the record that gave it. Entries of one high part form a key block;
// inside a block, entries of one low part form a group, which stores the
// set of its record ids. The file is written under a temporary name in the
// target's folder (the random GUID in upper-case text + ".ixx") and moved
// onto the target by finish.
//
// Little-endian throughout; Vluint7 and Vluint15 as in container/vluint.h;
// a GUID as its 16 bytes (u32, u16, u16, 8 bytes).
//
//   section   field              form
//   Prefix    magic              "2XDI" at offset 0
//             version            u32 512
//             file GUID          16 bytes, random
//             locale word        u32 (0 when never set)
//             directory offset   10 bytes at 28: Vluint15 of the directory's
//                                absolute offset, then zero bytes
//   Header    table id           16 bytes, at offset 38
//             reserved id        16 bytes
//             encoder record     the encoder's save (Bixx/encoder.h)
//             cracker record     the cracker's save
//             KeySize flags      Vluint7 (Bixx/key_size.h)
//             block count        Vluint7
//   Data      key blocks         block 0, 1, ... back to back
//   Pointers  high-key array     per block: its high part, as a key array
//             block offsets      per block: its absolute offset, as an
//                                offset array
//             directory          Vluint7 4, then four times a 16-byte section
//                                id and the Vluint15 absolute offset of:
//                                {00000041-0000-0000-0000-000000000000} Header,
//                                ...42... Data, ...44... high-key array,
//                                ...45... block offsets
//
// A key block (offsets relative to its first byte):
//   group count G      Vluint7, the distinct low parts
//   directory offset   10 bytes: Vluint15 of the block directory's offset,
//                      then zero bytes
//   record-id sets     one per group, in low-part order
//   low-key array      per group: its low part, as a key array
//   count array        per group: the ids in its set, as an offset array
//   group offsets      with kGroupOffsets only: per group, the offset of its
//                      id set, as a compressed array
//   block directory    Vluint7 G + 2 (G + 3 with kGroupOffsets), then Vluint7
//                      tag and Vluint15 offset of: 70 the first id set, 71 the
//                      low-key array, 72 the count array, 73 the group offsets
//                      (with kGroupOffsets only)
// The directory's count word is G + 2 as stored files have it, not the
// number of its entries.
//
// Arrays:
//   key array     with kCompressedArrays a compressed array; else by the key
//                 width each value's low 16 bits as u16, low 32 as u32, or
//                 the u64 (the width 12 is refused)
//   offset array  with kCompressedArrays a compressed array; else each
//                 value's low 32 bits as u32
//   compressed    the values as one NUMLEN64 column (kWideArrays) or the low
//                 32 bits of each as one NUMLEN32 column, V2 layout, nothing
//                 before it; as many bytes as the stream's final length
//   id set        ascending, each id once. Without kBitmapSets a compressed
//                 array. With it, Vluint7 1 and the compressed array, or
//                 Vluint7 2, Vluint7 first id, and a bitmap of
//                 ceil((last - first) / 8) bytes in which bit i (bit 0 the
//                 lowest of byte 0) tells whether first + 1 + i is in the
//                 set. The bitmap is taken when last - first is no more
//                 than the compressed array's bits (with kZefIdType) or else
//                 count x n + 40, n the bytes of the last id (1 to 8).
//                 {7} is 02 07; {5, 6, 9} is 02 05 09.
//
// Sections are written in file order: create, writePrefix, writeHeader,
// writeKeyBlock for each block in order, writePointers, finish. Misuse and
// failure abort the writer (the temporary file is deleted) and throw
// decore::Exception "IxxWriter error: ..."; it can be used again from
// create.
#pragma once

#include <cstdint>
#include <vector>

#include "Compressor/zeftypes.h"
#include "container/file_output.h"
#include "core/ref_ptr.h"
#include "core/str.h"
#include "platform/win/guid.h"

namespace zef2x0ixx {

class IEncoder;
class ICracker;

struct IxxKeyRecord {
  std::uint64_t high;
  std::uint64_t low;
  std::uint32_t recordId;
};

class IxxFileWriter {
 public:
  IxxFileWriter();
  ~IxxFileWriter();
  IxxFileWriter(const IxxFileWriter&) = delete;
  IxxFileWriter& operator=(const IxxFileWriter&) = delete;

  bool create(const decore::str_t& target);
  void setLocale(std::uint32_t word) { locale_ = word; }
  void setTableId(const GUID& id) { tableId_ = id; }
  void setReservedId(const GUID& id) { reservedId_ = id; }
  void setHighKeyBlockCount(std::uint32_t count) { blockCount_ = count; }
  // Before writeHeader and the first block: picks the compressor.
  void setKeySizeFlags(std::uint32_t flags);

  void writePrefix();
  // Gives the encoder the locale word (0: the default) before its save.
  void writeHeader(IEncoder& encoder, ICracker& cracker);
  // REQUIRES: at least one record; one high part (the first record's is
  // stored); equal low parts next to each other.
  void writeKeyBlock(std::uint32_t block, const std::vector<IxxKeyRecord>& records);
  void writePointers();
  // Moves the file onto the target; fails when that does not happen.
  void finish();
  void abort();
  void reset();

 private:
  enum class State { Idle, Prefix, Header, Data, Complete };

  [[noreturn]] void fail(const char* message, int line);
  decore::str_t makeTempFileName(const decore::str_t& target) const;
  // The id set's form marker and bytes; returns the ids it holds, each once.
  std::size_t writeKeySet(std::vector<std::uint64_t>& ids);
  // The compressed array's length in bits; its bytes go to the file only
  // when write is set.
  std::uint64_t compressKeys(const std::uint64_t* values, std::size_t count, bool write);
  void writeKeyArray(const std::vector<std::uint64_t>& values);
  void writeOffsetArray(const std::vector<std::uint64_t>& values);

  gpzef::RefPtr<zefdb_utils::IVekCompressor> compressor_;
  gpzef::RefPtr<zefdb_utils::IVekDataAccessor> accessor_;
  gpzef::RefPtr<zefdb_utils::VekBufStream> stream_;
  zefdb_utils::CBufferedFileWriter file_;
  decore::str_t targetPath_;
  decore::str_t tempPath_;
  GUID tableId_;
  GUID reservedId_;
  GUID fileGuid_;
  std::uint32_t flags_ = 0;
  std::uint32_t version_ = 512;
  std::uint32_t blockCount_ = 0;
  std::int32_t lastWrittenBlock_ = -1;
  std::uint32_t locale_ = 0;
  bool open_ = false;
  State state_ = State::Idle;
  std::uint64_t directoryOffsetField_ = 0;
  std::uint64_t dataStart_ = 0;
  std::uint64_t headerStart_ = 0;
  std::vector<std::uint64_t> blockOffsets_;
  std::vector<std::uint64_t> highKeys_;
  // The 32-bit copy of a compressed array without kWideArrays.
  std::vector<std::int32_t> narrowValues_;
};

}  // namespace zef2x0ixx
