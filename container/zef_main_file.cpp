/*
 * Derives the container's file names and writes the main file's framing, along with the header and
 * directory entry forms that the index file also uses. The writer starts behind an empty header,
 * and startSection notes positions as the sections go out. writeDirectory turns those positions
 * into entries, and writeHeader goes back to offset 0 to store where the directory is, so these
 * two come last and in that order. Offset-size pairs and mini-block bytes have no method here and
 * go through file().
 */
#include "container/zef_main_file.h"

#include <cassert>
#include <cstring>

#include "container/vluint.h"
#include "core/guid.h"

namespace zefdb_utils {

namespace {

constexpr std::uint32_t kZefMagic = packMagic("ZEF2");
constexpr std::uint32_t kVekMagic = packMagic("VEK2");

// Shifting yields the least significant byte first on any machine.
void putDword(std::uint8_t* out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The colon makes "D:name.zef" split after the drive.
bool isSeparator(WCHAR c) { return c == u'\\' || c == u'/' || c == u':'; }

// Where the name and its extension begin; no extension starts at the end.
struct PathSplit {
  int nameStart;
  int extensionStart;
};

PathSplit splitOutputPath(const decore::str_t& outputPath) {
  int nameStart = static_cast<int>(outputPath.length());
  while (nameStart > 0 && !isSeparator(outputPath[nameStart - 1])) --nameStart;
  int extensionStart = outputPath.rfind(u'.');
  // A dot in a folder name is no extension: in "D:\a.b\name" the dot is at 4 and the name starts
  // at 7, so the extension starts at the end, 11. A dot that opens the name does count, which
  // leaves an empty name.
  if (extensionStart < nameStart) extensionStart = static_cast<int>(outputPath.length());
  return {nameStart, extensionStart};
}

}  // namespace

void writeFileHeader(CBufferedFileWriter& file, std::uint32_t magic, std::uint32_t version, const GUID& guid,
                     std::uint32_t codePage, std::uint64_t directoryOffset) {
  // Zero filling matters because the offset field is usually shorter than its 8 bytes.
  std::uint8_t header[kFileHeaderSize] = {};
  putDword(header, magic);
  putDword(header + 4, version);
  std::memcpy(header + 8, &guid, sizeof guid);
  putDword(header + 24, codePage);
  // Offsets stay below 2^60, which take at most 8 bytes: the field ends by 35.
  std::uint16_t words[kMaxVluintBytes / 2];
  int n = encodeVluint15(directoryOffset, words);
  // Four 15-bit groups hold 60 bits in 8 bytes, exactly the room from 28 to 36; a fifth word would
  // run past the header.
  assert(n <= kFileHeaderSize - 28);
  std::memcpy(header + 28, words, n);
  file.writeBytes(header, sizeof header);
}

void writeSectionEntry(CBufferedFileWriter& file, std::uint8_t id, std::uint64_t offset) {
  std::uint8_t identifier[16] = {id};
  file.writeBytes(identifier, sizeof identifier);
  file.writeVluint15(offset);
}

decore::str_t outputBaseName(const decore::str_t& outputPath) {
  PathSplit split = splitOutputPath(outputPath);
  return outputPath.mid(split.nameStart, split.extensionStart - split.nameStart);
}

// For "D:\dir\out.dat" the targets become out.zef and out.zei, while the temporaries keep the
// whole name, as in out.dat_<GUID>.zef.
ZefFileNames makeZefFileNames(const decore::str_t& outputPath, const GUID& useGuid) {
  const int extensionStart = splitOutputPath(outputPath).extensionStart;
  ZefFileNames names;
  decore::str_t stem = outputPath.left(extensionStart);
  // The compared part includes the dot, and without an extension it is empty, which gives a ".zef"
  // target.
  names.raster = outputPath.mid(extensionStart) == u".wef";
  names.mainTarget = stem + (names.raster ? u".wef" : u".zef");
  names.indexTarget = stem + u".zei";

  // 32 hexadecimal digits, 4 hyphens and the terminating zero.
  char guidText[37];
  decore::guid_t(useGuid).toNarrowText(guidText);
  decore::str_t temporary = outputPath + u"_" + decore::str_t(guidText);
  names.mainTemporary = temporary + u".zef";
  names.indexTemporary = temporary + u".zei";
  names.spillTemporary = temporary + u".mbpos";
  names.mainAside = temporary + u".old.zef";
  names.indexAside = temporary + u".old.zei";
  return names;
}

bool ZefMainFileWriter::create(const ZefFileNames& names) {
  // Offsets from a previous container must not reach the next directory.
  physFieldsOffset_ = logFieldsOffset_ = miniBlocksOffset_ = blocksOffset_ = directoryOffset_ = 0;
  if (!file_.create(names.mainTarget, names.mainTemporary)) return false;
  file_.seek(kFileHeaderSize);
  return true;
}

// Writes nothing; it must be called before the section's first byte, as the current position
// becomes the directory's offset.
void ZefMainFileWriter::startSection(ZefSectionId id) {
  std::uint64_t offset = position();
  switch (id) {
    case kPhysFieldsSection:
      physFieldsOffset_ = offset;
      break;
    case kLogFieldsSection:
      logFieldsOffset_ = offset;
      break;
    case kMiniBlocksSection:
      miniBlocksOffset_ = offset;
      break;
    case kBlocksSection:
      blocksOffset_ = offset;
      break;
  }
}

void ZefMainFileWriter::writePhysField(const GUID& fieldGuid, const GUID& compressorGuid, std::int32_t valueSize) {
  file_.writeGuid(fieldGuid);
  file_.writeGuid(compressorGuid);
  file_.writeVluint7(valueSize);
}

void ZefMainFileWriter::writeLogField(const GUID& logGuid, const std::uint8_t* description,
                                      std::int32_t descriptionLength, const GUID& formatterGuid,
                                      const std::uint8_t* params, std::int32_t paramsLength) {
  file_.writeGuid(logGuid);
  // Each length stands before its bytes, so a reader can step over a part it does not understand.
  file_.writeVluint7(descriptionLength);
  file_.writeBytes(description, descriptionLength);
  file_.writeGuid(formatterGuid);
  file_.writeVluint7(paramsLength);
  file_.writeBytes(params, paramsLength);
}

void ZefMainFileWriter::startBlocks(std::int32_t blockCount) {
  // The noted offset is that of the count, so this has to come before the count is written.
  startSection(kBlocksSection);
  file_.writeVluint7(blockCount);
}

void ZefMainFileWriter::writeBlockHead(const GUID& blockGuid, std::uint32_t recordCount) {
  file_.writeGuid(blockGuid);
  // No number of pairs is stored here; the reader takes it from the physical-field count, so the
  // caller must write exactly that many.
  file_.writeVluint7(recordCount);
}

void ZefMainFileWriter::writeDirectory(const Listing& listing) {
  directoryOffset_ = position();
  // Blocks count twice because the mini-blocks entry comes with them: all three flags set give 1 +
  // 1 + 2 = 4. The count and the entries below must change together.
  file_.writeVluint7((listing.physFields ? 1 : 0) + (listing.logFields ? 1 : 0) + (listing.blocks ? 2 : 0));
  if (listing.physFields) writeSectionEntry(file_, kPhysFieldsSection, physFieldsOffset_);
  if (listing.logFields) writeSectionEntry(file_, kLogFieldsSection, logFieldsOffset_);
  if (listing.blocks) {
    writeSectionEntry(file_, kBlocksSection, blocksOffset_);
    writeSectionEntry(file_, kMiniBlocksSection, miniBlocksOffset_);
  }
}

void ZefMainFileWriter::writeHeader(std::uint32_t version, const GUID& fileGuid, std::uint32_t codePage) {
  // Moves the write position back to the start, so sections and directory must be complete by now;
  // anything written afterwards would land right behind the header, over the first section.
  file_.seek(0);
  writeFileHeader(file_, version == kBaseFormatVersion ? kZefMagic : kVekMagic, version, fileGuid, codePage,
                  directoryOffset_);
  file_.flush();
}

}  // namespace zefdb_utils
