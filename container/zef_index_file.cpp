/*
 * Builds the index file in one forward pass and fills in its start at the end. Descriptors are
 * collected in memory, their runs go straight to the temporary, and the section offsets noted on
 * the way feed the directory and then the header. The order of calls is therefore open,
 * setExtentCount, addDescriptor, addBlockExtent, the block GUIDs, writeSections and writeHeader. A
 * broken rule goes through fail, which drops the file before it throws.
 */
#include "container/zef_index_file.h"

#include <algorithm>
#include <cstring>

#include "container/guid_table.h"
#include "container/vluint.h"

namespace zefdb_utils {

namespace {

constexpr std::uint32_t kZei2Magic = packMagic("ZEI2");
constexpr std::uint32_t kZei9Magic = packMagic("ZEI9");
// 84 - 36 = 48 bytes: two 16-byte GUID places and 16 bytes for the two counts.
constexpr int kHeaderBlockSize = kZeiFirstSectionOffset - kFileHeaderSize;

constexpr int kHasExtentMask = 3;
constexpr int kHasExtent = 2;
constexpr int kWideValues = 4;

void writeDouble(CBufferedFileWriter& file, double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  file.writeQword(bits);
}

}  // namespace

void ZeiIndexFileWriter::open(const ZefFileNames& names, bool wanted) {
  // Discards whatever an earlier use left unfinished, before the state is reset for the next
  // container.
  drop();
  declared_ = 0;
  descriptors_.clear();
  inProgress_ = -1;
  runsOffset_ = blockGuidsOffset_ = descriptorGuidsOffset_ = runOffsetsOffset_ = directoryOffset_ = 0;
  if (!wanted) return;
  open_ = file_.create(names.indexTarget, names.indexTemporary);
  if (open_) file_.seek(kZeiFirstSectionOffset);
}

void ZeiIndexFileWriter::drop() {
  file_.abort();
  open_ = false;
}

void ZeiIndexFileWriter::fail(const char* text) {
  drop();
  // The pointer itself is thrown, so the text must outlive the call; the calls here pass string
  // literals.
  throw text;
}

void ZeiIndexFileWriter::addDescriptor(const GUID& logGuid, int logIdx, double x0, double y0, double scale) {
  // With a declared count of 0 the first descriptor already fails.
  if (static_cast<int>(descriptors_.size()) >= declared_) fail("incorrect forward declaration of \"extCount\"");
  if (descriptors_.empty()) descriptors_.reserve(declared_);
  descriptors_.push_back({logGuid, 0, x0, y0, scale, logIdx, 0});
}

int ZeiIndexFileWriter::findByGuid(const GUID& logGuid) const {
  for (std::size_t i = 0; i < descriptors_.size(); ++i) {
    if (IsEqualGUID(descriptors_[i].logGuid, logGuid)) return static_cast<int>(i);
  }
  return -1;
}

int ZeiIndexFileWriter::findByLogIdx(int logIdx) const {
  for (std::size_t i = 0; i < descriptors_.size(); ++i) {
    if (descriptors_[i].logIdx == logIdx) return static_cast<int>(i);
  }
  return -1;
}

void ZeiIndexFileWriter::addBlockExtent(int extIdx, int flags, const void* values, int blockCount) {
  if (extIdx < 0 || extIdx >= static_cast<int>(descriptors_.size())) fail("bad extIdx while creating zei file");
  ExtentDescriptor& descriptor = descriptors_[extIdx];
  // No extents yet means that this descriptor's run has not begun. Its origin and scale go first,
  // and the run offset must be taken before them.
  if (descriptor.extents == 0) {
    // Runs are contiguous, so the run in progress must hold all blockCount extents before another
    // may start. With 3 blocks, descriptor 1 can begin only after the third extent of descriptor
    // 0.
    if (inProgress_ >= 0 && descriptors_[inProgress_].extents < blockCount) {
      fail("previous extent descriptor is not completed");
    }
    // The section starts where the first run does, whichever descriptor that belongs to.
    if (inProgress_ < 0) runsOffset_ = file_.getPosition();
    inProgress_ = extIdx;
    descriptor.runOffset = file_.getPosition();
    writeDouble(file_, descriptor.x0);
    writeDouble(file_, descriptor.y0);
    writeDouble(file_, descriptor.scale);
  }
  // A blockCount of 0 always ends here, since 0 extents are already enough.
  if (descriptor.extents >= blockCount) fail("extra block extent or blockCount is not specified");

  file_.writeVluint7(flags);
  // Flags 2 and 6 write values; for 0, 1 or 3 the flags stand alone and values is not read.
  if ((flags & kHasExtentMask) == kHasExtent) {
    for (int i = 0; i < 4; ++i) {
      if (flags & kWideValues) {
        file_.writeQword(static_cast<const std::uint64_t*>(values)[i]);
      } else {
        file_.writeDword(static_cast<const std::uint32_t*>(values)[i]);
      }
    }
  }
  ++descriptor.extents;
}

void ZeiIndexFileWriter::startBlockGuids() { blockGuidsOffset_ = file_.getPosition(); }

void ZeiIndexFileWriter::writeBlockGuid(const GUID& blockGuid) { file_.writeGuid(blockGuid); }

void ZeiIndexFileWriter::writeSections(const std::function<const GUID*(int logIdx)>& logFieldGuid, int blockCount) {
  if (declared_ == 0) {
    drop();
    return;
  }
  if (static_cast<int>(descriptors_.size()) != declared_) fail("incorrect forward declaration of \"extCount\"");
  if (inProgress_ < 0) fail("no extents are written");
  // Readers step through a run block by block, so a short run would shift the meaning of what
  // follows it.
  for (const ExtentDescriptor& descriptor : descriptors_) {
    if (descriptor.extents != blockCount) fail("some extent descriptors are not completed");
  }
  // Runs may have been started in any order of descriptors. Sorting changes the positions, so an
  // extIdx obtained earlier must not be used after this.
  std::stable_sort(descriptors_.begin(), descriptors_.end(),
                   [](const ExtentDescriptor& a, const ExtentDescriptor& b) { return a.runOffset < b.runOffset; });

  descriptorGuidsOffset_ = file_.getPosition();
  for (ExtentDescriptor& descriptor : descriptors_) {
    // Descriptors registered by index get their GUID here, when the logical fields can be looked
    // up.
    if (isNullGuid(descriptor.logGuid)) {
      const GUID* guid = logFieldGuid(descriptor.logIdx);
      if (!guid) fail("can not find logGuid while creating zei file");
      descriptor.logGuid = *guid;
    }
    file_.writeGuid(descriptor.logGuid);
  }
  runOffsetsOffset_ = file_.getPosition();
  for (const ExtentDescriptor& descriptor : descriptors_) file_.writeVluint15(descriptor.runOffset);

  directoryOffset_ = file_.getPosition();
  // The count must match the number of entries written below.
  file_.writeVluint7(5);
  writeSectionEntry(file_, kZeiHeaderBlockSection, kFileHeaderSize);
  writeSectionEntry(file_, kZeiRunsSection, runsOffset_);
  writeSectionEntry(file_, kZeiBlockGuidsSection, blockGuidsOffset_);
  writeSectionEntry(file_, kZeiDescriptorGuidsSection, descriptorGuidsOffset_);
  writeSectionEntry(file_, kZeiRunOffsetsSection, runOffsetsOffset_);
}

void ZeiIndexFileWriter::writeHeader(std::uint32_t version, const GUID& indexGuid, std::uint32_t codePage,
                                     const GUID& mainGuid, bool raster, int blockCount) {
  file_.seek(0);
  writeFileHeader(file_, version == kBaseFormatVersion ? kZei2Magic : kZei9Magic, version, indexGuid, codePage,
                  directoryOffset_);
  // Two Vluint7 of 32-bit counts take at most 10 of the 16 bytes after the GUIDs.
  std::uint8_t headerBlock[kHeaderBlockSize] = {};
  // Both GUID places start as 0xFF; unless this is a raster, the main file's GUID then replaces
  // the first.
  std::memset(headerBlock, 0xFF, 32);
  if (!raster) std::memcpy(headerBlock, &mainGuid, sizeof mainGuid);
  int n = encodeVluint7(blockCount, headerBlock + 32);
  // The second count follows the first directly: 300 blocks take 2 bytes, so the descriptor count
  // lands at file offset 36 + 32 + 2 = 70.
  encodeVluint7(descriptors_.size(), headerBlock + 32 + n);
  file_.writeBytes(headerBlock, sizeof headerBlock);
  file_.flush();
}

}  // namespace zefdb_utils
