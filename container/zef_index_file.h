// The Zef index file (".zei"): for every shape field an extent descriptor
// (the field's grid origin and scale) and, for every block, the block's
// extent in that grid, so that a reader finds the blocks touching an area
// without opening the main file. Numbers are little-endian; Vluint7,
// Vluint15, GUIDs, the header form and section identifiers as in
// zef_main_file.h.
//
// Header, offsets 0-35, written at close:
//   0   u32       magic: "ZEI2" for format version 512, "ZEI9" for any other,
//                 packed as the main file's ("ZEI2" is 0x5A454932, on disk "2IEZ")
//   4   u32       format version
//   8   16        index-file GUID
//   24  u32       code-page word
//   28  Vluint15  offset of the index directory; zero bytes up to offset 35
//
// Header block (section 0x31), offsets 36-83, written at close:
//   36  16        GUID of the main file; 16 bytes 0xFF in the raster variant
//   52  16        16 bytes 0xFF
//   68  Vluint7   number of blocks, then Vluint7 number of extent
//                 descriptors; zero bytes up to offset 83
//
// From offset 84, in the usual order of calls:
//
// Runs (0x32, its offset is that of the first run): one per descriptor, in
// the order in which their first block extents were written:
//   f64 x0 | f64 y0 | f64 scale
//   per block, in block order:
//     Vluint7 flags; when bits 0-1 of the flags are 2, the block's extent
//     follows as four values xmin, ymin, xmax, ymax in grid units
//     ((coordinate - origin) / scale, truncated), 4 bytes each, or 8 bytes
//     each when bit 2 is set. Any other value of bits 0-1: no extent, no
//     values.
//
// Block GUIDs (0x34): per block in block order, its 16-byte GUID.
//
// Descriptor GUIDs (0x35): per descriptor, in ascending order of run offset,
// the 16-byte GUID of its logical field.
//
// Run offsets (0x36): per descriptor in the same order, Vluint15 offset of
// its run.
//
// Directory (at the offset in the header): Vluint7 5, then five entries of
// a section identifier and a Vluint15 offset: 0x31 -> 36, 0x32 -> first run,
// 0x34, 0x35, 0x36.
//
// Example block extents: flags 0 is the byte 00; flags 2 with the extent
// (1, 2, 300, 4) is 02 | 01 00 00 00 | 02 00 00 00 | 2C 01 00 00 | 04 00 00 00;
// flags 6 is 06 and four 8-byte values.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "container/file_output.h"
#include "container/zef_main_file.h"
#include "platform/win/guid.h"

namespace zefdb_utils {

enum ZeiSectionId : std::uint8_t {
  kZeiHeaderBlockSection = 0x31,
  kZeiRunsSection = 0x32,
  kZeiBlockGuidsSection = 0x34,
  kZeiDescriptorGuidsSection = 0x35,
  kZeiRunOffsetsSection = 0x36,
};

constexpr int kZeiFirstSectionOffset = 84;

// The extent operations report their errors by dropping the index file (it
// receives nothing more and is not committed) and throwing the text; the
// main file is not affected.
class ZeiIndexFileWriter {
 public:
  // Forgets all extent declarations; when wanted, creates the temporary and
  // places the first run after the header block. Without it the container
  // has no index file.
  void open(const ZefFileNames& names, bool wanted);
  bool isOpen() const { return open_; }
  CBufferedFileWriter& file() { return file_; }
  // Deletes the temporary; the container goes without an index file.
  void drop();
  [[noreturn]] void fail(const char* text);

  void setExtentCount(int n) { declared_ = n; }
  // The next descriptor; logIdx is -1 for one registered by GUID, whose GUID
  // is then known, and the GUID is null for one registered by index.
  void addDescriptor(const GUID& logGuid, int logIdx, double x0, double y0, double scale);
  // The first descriptor added with that GUID, or registered with that
  // logical-field index; -1 when there is none.
  int findByGuid(const GUID& logGuid) const;
  int findByLogIdx(int logIdx) const;
  // Appends the next block extent of descriptor extIdx. values are four
  // 32-bit numbers, or 64-bit ones when bit 2 of flags is set. blockCount is
  // the declared number of blocks, 0 when none is declared.
  void addBlockExtent(int extIdx, int flags, const void* values, int blockCount);

  // The block GUIDs go with the main file's blocks section.
  void startBlockGuids();
  void writeBlockGuid(const GUID& blockGuid);

  // The descriptor GUIDs, run offsets and directory. A descriptor registered
  // by index takes the GUID that logFieldGuid gives for it (null: not known).
  // Without a declared extent the index file is dropped instead.
  void writeSections(const std::function<const GUID*(int logIdx)>& logFieldGuid, int blockCount);
  // The header and the header block; mainGuid is not used for a raster.
  void writeHeader(std::uint32_t version, const GUID& indexGuid, std::uint32_t codePage, const GUID& mainGuid,
                   bool raster, int blockCount);

 private:
  struct ExtentDescriptor {
    GUID logGuid;
    std::uint64_t runOffset;  // 0 while no block extent was written
    double x0, y0, scale;
    std::int32_t logIdx;
    std::int32_t extents;  // block extents written
  };

  CBufferedFileWriter file_;
  bool open_ = false;
  int declared_ = 0;
  std::vector<ExtentDescriptor> descriptors_;
  int inProgress_ = -1;  // the descriptor whose run is being written
  std::uint64_t runsOffset_ = 0;
  std::uint64_t blockGuidsOffset_ = 0;
  std::uint64_t descriptorGuidsOffset_ = 0;
  std::uint64_t runOffsetsOffset_ = 0;
  std::uint64_t directoryOffset_ = 0;
};

}  // namespace zefdb_utils
