// The Zef main file (".zef", ".wef" for the raster variant): everything a
// reader needs to decode a compressed table. Numbers are little-endian;
// Vluint7 and Vluint15 as in vluint.h; a GUID is its 16 bytes u32, u16, u16
// little-endian, then 8 bytes as they are.
//
// Header, offsets 0-35, written last (the writer skips it at open):
//   0   u32       magic: "ZEF2" for format version 512, "VEK2" for any other,
//                 first character most significant, so "ZEF2" is 0x5A454632
//                 and appears on disk as the bytes "2FEZ"
//   4   u32       format version
//   8   16        file GUID
//   24  u32       code-page word of the container's text (1023: UTF-16LE)
//   28  Vluint15  offset of the directory; zero bytes up to offset 35
//
// A section identifier is 16 bytes: the section's number, then 15 zero bytes.
// Sections follow the header back to back, each starting where the one
// before ended; the directory says where each is. In the usual order of
// calls they are:
//
// Physical fields (0x15), the stored columns:
//   Vluint7   P, the number of physical fields
//   P times:  16 field GUID | 16 compressor GUID | Vluint7 value size
//
// Logical fields (0x16), the fields a user sees, each kept in one physical field:
//   Vluint7   L, the number of logical fields
//   L times:  16 logical-field GUID
//             Vluint7 description length | the description bytes
//             16 formatter GUID
//             Vluint7 parameters length | the parameter bytes, which begin
//             with a Vluint7 and the 16-byte GUID of the physical field
//
// Mini-blocks (0x12): the compressed bytes of every mini-block back to back
// in the order written (block by block), with no framing.
//
// Blocks (0x14), written once the physical fields, the blocks and the
// mini-blocks are all complete:
//   Vluint7   B, the number of blocks
//   B times:  16 block GUID | Vluint7 record count
//             P times, in physical-field order:
//               Vluint15 absolute offset of the block's mini-block of that
//               field | Vluint15 its size; an empty one carries the offset
//               at which it would have started
//
// Directory (at the offset in the header):
//   Vluint7   number of entries
//   entries:  16 section identifier | Vluint15 offset where it starts;
//             0x15 and 0x16 when they are complete, then 0x14 and 0x12 when
//             the blocks section was written
//
// Example: one physical field, one block of 7 records whose mini-block is the
// 3 bytes at offset 70 give the blocks entry
//   <16 block GUID> 07 | 46 00 03 00
//
// File names from the output path D:\dir\name.ext: the targets are
// D:\dir\name.zef (name.wef when ext is exactly ".wef") and D:\dir\name.zei;
// the temporaries are the whole output path, "_", a GUID drawn for this use
// as text ("%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X") and ".zef"
// (also for rasters), ".zei" or ".mbpos", all in the output folder, so that
// a commit is a rename within one folder. While a commit replaces an old
// pair, the old files wait under the same stem with ".old.zef" and
// ".old.zei".
#pragma once

#include <cstdint>

#include "container/file_output.h"
#include "core/str.h"
#include "platform/win/guid.h"

namespace zefdb_utils {

enum ZefSectionId : std::uint8_t {
  kMiniBlocksSection = 0x12,
  kBlocksSection = 0x14,
  kPhysFieldsSection = 0x15,
  kLogFieldsSection = 0x16,
};

constexpr int kFileHeaderSize = 36;
// The format version of the "ZEF2" and "ZEI2" magics, and a new writer's.
constexpr std::uint32_t kBaseFormatVersion = 512;

// Four characters packed with the first one most significant.
constexpr std::uint32_t packMagic(const char (&text)[5]) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(text[0])) << 24 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(text[1])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(text[2])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(text[3]));
}

// The 36-byte header form that the main file and the index file share, at
// the file's current position.
void writeFileHeader(CBufferedFileWriter& file, std::uint32_t magic, std::uint32_t version, const GUID& guid,
                     std::uint32_t codePage, std::uint64_t directoryOffset);
// One directory entry: the 16-byte identifier of section id and its offset.
void writeSectionEntry(CBufferedFileWriter& file, std::uint8_t id, std::uint64_t offset);

struct ZefFileNames {
  decore::str_t mainTarget;
  decore::str_t indexTarget;
  decore::str_t mainTemporary;
  decore::str_t indexTemporary;
  decore::str_t spillTemporary;
  decore::str_t mainAside;
  decore::str_t indexAside;
  bool raster = false;
};

ZefFileNames makeZefFileNames(const decore::str_t& outputPath, const GUID& useGuid);
// The name of the output path without its folder and extension: empty for
// "D:\dir\" and "D:\dir\.zef".
decore::str_t outputBaseName(const decore::str_t& outputPath);

class ZefMainFileWriter {
 public:
  // Creates the temporary and places the first section after the header.
  bool create(const ZefFileNames& names);
  CBufferedFileWriter& file() { return file_; }
  std::uint64_t position() const { return file_.getPosition(); }

  // A section starts at the current position.
  void startSection(ZefSectionId id);
  void writePhysField(const GUID& fieldGuid, const GUID& compressorGuid, std::int32_t valueSize);
  void writeLogField(const GUID& logGuid, const std::uint8_t* description, std::int32_t descriptionLength,
                     const GUID& formatterGuid, const std::uint8_t* params, std::int32_t paramsLength);
  // Starts the blocks section and writes its count; each block's head is
  // then followed by its offset-size pairs.
  void startBlocks(std::int32_t blockCount);
  void writeBlockHead(const GUID& blockGuid, std::uint32_t recordCount);

  struct Listing {
    bool physFields;
    bool logFields;
    bool blocks;  // with the mini-blocks
  };
  void writeDirectory(const Listing& listing);
  void writeHeader(std::uint32_t version, const GUID& fileGuid, std::uint32_t codePage);

 private:
  CBufferedFileWriter file_;
  std::uint64_t physFieldsOffset_ = 0;
  std::uint64_t logFieldsOffset_ = 0;
  std::uint64_t miniBlocksOffset_ = 0;
  std::uint64_t blocksOffset_ = 0;
  std::uint64_t directoryOffset_ = 0;
};

}  // namespace zefdb_utils
