// Zef index file, as read here. Numbers are little-endian; counts and flags
// are Vluint7, offsets Vluint15 (zef_varint.h).
//
//   offset  size  header
//   0       4     magic "ZEI2" (version 512) or "ZEI9" (any other version)
//   4       4     format version
//   8       16    index-file GUID, never all zero
//   24      4     code-page word
//   28      2-8   Vluint15 directory offset, then zero bytes up to 35
//   header block (section 0x31)
//   36      16    main-file GUID (16 bytes 0xFF in the raster variant)
//   52      16    16 bytes 0xFF
//   68            Vluint7 block count B, Vluint7 descriptor count D, then
//                 zero bytes up to 83
//
// From 84 the sections follow in the order they were written, each where the
// previous one ended; the directory comes last and ends the file:
//   runs (0x32, its offset is the first run's): per descriptor, whole, in
//        ascending offset: doubles x0, y0, scale; then per block: flags; when
//        bits 0-1 of the flags are 2, xmin, ymin, xmax, ymax in grid units,
//        4-byte or, with bit 2 set, 8-byte signed values.
//   0x34 block GUIDs: B x 16 bytes, in block order.
//   0x35 descriptor GUIDs: D logical-field GUIDs, in ascending run offset.
//   0x36 run offsets: D Vluint15, in the same order.
//   directory: Vluint7 5; then 0x31, 0x32, 0x34, 0x35, 0x36, each a 16-byte
//        id (first byte as named, 15 zero bytes) and a Vluint15 offset.
// Example: the run entry 02 | 0A000000 FDFFFFFF FA000000 28000000 is a block
// with the extent (10, -3) to (250, 40); the entry 00 is a block without one.
//
// Decided where the layout leaves it open: the 4-byte values are signed, as
// the grid units they hold may lie below the origin; flags came from a
// signed 32-bit word and fit 31 bits; B and D are at least 1, as the writer
// drops an index without extents and a run needs a declared block count;
// each descriptor names its own logical field (one per shape field).

#include <algorithm>
#include <climits>
#include <string>

#include "platform/rereri/zef_container_reader.h"
#include "platform/rereri/zef_reader_common.h"

namespace zefdb {

using zef_detail::ByteCursor;
using zef_detail::Extent;
using zef_detail::GuidIndex;

namespace {

constexpr std::uint64_t kHeaderBlockEnd = 84;

const zef_detail::HeaderKind kIndexHeader{"Zei header", kZei2Magic, "ZEI2", kZei9Magic, "ZEI9"};
const zef_detail::DirectoryKind kIndexDirectory{
    "Zei header",
    "Zei directory",
    "Zei directory entry",
    kHeaderBlockEnd,
    {kZeiHeaderBlockSection, kZeiRunsSection, kZeiBlockGuidsSection, kZeiDescriptorGuidsSection,
     kZeiRunOffsetsSection},
    true,
    "5",
    "0x31, 0x32, 0x34, 0x35, 0x36"};

struct HeaderBlock {
  Guid mainFileGuid;
  std::uint64_t blockCount;
  std::uint64_t descriptorCount;
};

HeaderBlock readHeaderBlock(std::span<const std::uint8_t> file) {
  const Where where{"Zei header block"};
  ByteCursor in(file, zef_detail::kHeaderSize, std::min<std::uint64_t>(file.size(), kHeaderBlockEnd));
  HeaderBlock block;
  block.mainFileGuid = in.guid(where);
  const std::uint64_t fillAt = in.pos();
  const auto fill = in.bytes(16, where);
  for (std::size_t i = 0; i < fill.size(); ++i) {
    if (fill[i] != 0xFF) zef_fault::badByte(where, fillAt + i, fill[i], 0xFF);
  }
  block.blockCount = in.count(where, "block count");
  block.descriptorCount = in.count(where, "descriptor count");
  const std::uint64_t paddingAt = in.pos();
  const auto padding = in.bytes(kHeaderBlockEnd - paddingAt, where);
  for (std::size_t i = 0; i < padding.size(); ++i) {
    if (padding[i] != 0) zef_fault::badByte(where, paddingAt + i, padding[i], 0);
  }
  return block;
}

// Fills the descriptor from its run and returns where the run ends.
std::uint64_t readRun(std::span<const std::uint8_t> file, std::uint64_t end, std::uint64_t blockCount,
                      std::uint64_t index, ZeiExtentDescriptor& descriptor) {
  const Where at{"Zei run of extent descriptor", std::int64_t(index)};
  ByteCursor run(file, descriptor.runOffset, end);
  descriptor.x0 = run.f64(at);
  descriptor.y0 = run.f64(at);
  descriptor.scale = run.f64(at);
  for (std::uint64_t b = 0; b < blockCount; ++b) {
    ZeiBlockExtent extent{std::uint32_t(run.vluint7UpTo(INT_MAX, at, "flags")), 0, 0, 0, 0};
    if (extent.hasExtent()) {
      const bool wide = extent.flags & 4;
      auto value = [&]() -> std::int64_t {
        return wide ? std::int64_t(run.u64(at)) : std::int64_t(std::int32_t(run.u32(at)));
      };
      extent.xmin = value();
      extent.ymin = value();
      extent.xmax = value();
      extent.ymax = value();
    }
    descriptor.blockExtents.push_back(extent);
  }
  return run.pos();
}

}  // namespace

ZeiIndexFile ZeiIndexFile::read(const std::filesystem::path& path) {
  return fromBytes(zef_detail::loadFile(path, "Zef index file"));
}

ZeiIndexFile ZeiIndexFile::fromBytes(std::vector<std::uint8_t> bytes) {
  ZeiIndexFile file;
  file.bytes_ = std::move(bytes);
  file.parse();
  return file;
}

bool ZeiIndexFile::isRaster() const {
  return std::all_of(mainFileGuid_.begin(), mainFileGuid_.end(), [](std::uint8_t b) { return b == 0xFF; });
}

void ZeiIndexFile::parse() {
  const std::span<const std::uint8_t> file(bytes_);
  header_ = zef_detail::readFileHeader(file, kIndexHeader);

  const HeaderBlock headerBlock = readHeaderBlock(file);
  mainFileGuid_ = headerBlock.mainFileGuid;
  const std::uint64_t blockCount = headerBlock.blockCount;
  const std::uint64_t descriptorCount = headerBlock.descriptorCount;

  std::uint64_t directoryEnd = 0;
  directory_ = zef_detail::readDirectory(file, header_, kIndexDirectory, directoryEnd);
  if (directory_[0].offset != zef_detail::kHeaderSize) {
    zef_fault::offsetIsNot(Where{"Zei directory entry", 0}, "offset of section 0x31", directory_[0].offset,
                           zef_detail::kHeaderSize);
  }
  const std::uint64_t runsAt = directory_[1].offset;
  const std::uint64_t blockGuidsAt = directory_[2].offset;
  const std::uint64_t descriptorGuidsAt = directory_[3].offset;
  const std::uint64_t runOffsetsAt = directory_[4].offset;

  // Sections may not run into the directory; the tiling check then finds
  // any other overlap.
  const std::uint64_t end = header_.directoryOffset;
  std::vector<Extent> extents{{"the header", 0, zef_detail::kHeaderSize},
                              {"the header block", zef_detail::kHeaderSize, kHeaderBlockEnd},
                              {"the directory", header_.directoryOffset, directoryEnd}};

  {
    ByteCursor offsets(file, runOffsetsAt, end);
    for (std::uint64_t d = 0; d < descriptorCount; ++d) {
      const Where at{"Zei run offset", std::int64_t(d)};
      const std::uint64_t offset = offsets.vluint15(at);
      if (offset < kHeaderBlockEnd || offset >= end) {
        zef_fault::offsetOutside(at, "run offset", offset, kHeaderBlockEnd, end - 1);
      }
      if (d > 0 && offset <= descriptors_.back().runOffset) {
        zef_fault::runsNotAscending(Where{"Zei run offsets section"}, d, offset, descriptors_.back().runOffset);
      }
      descriptors_.push_back({});
      descriptors_.back().runOffset = offset;
    }
    extents.push_back({"the run offsets section", runOffsetsAt, offsets.pos()});
  }
  if (runsAt != descriptors_[0].runOffset) {
    zef_fault::offsetIsNot(Where{"Zei directory entry", 1}, "offset of section 0x32", runsAt,
                           descriptors_[0].runOffset);
  }

  {
    GuidIndex logGuids("Zei extent descriptor");
    ByteCursor guids(file, descriptorGuidsAt, end);
    for (std::uint64_t d = 0; d < descriptorCount; ++d) {
      descriptors_[d].logFieldGuid = guids.guid(Where{"Zei extent descriptor", std::int64_t(d)});
      logGuids.add(descriptors_[d].logFieldGuid, d);
    }
    extents.push_back({"the descriptor GUIDs section", descriptorGuidsAt, guids.pos()});
  }

  {
    GuidIndex unique("Zei block");
    ByteCursor guids(file, blockGuidsAt, end);
    for (std::uint64_t b = 0; b < blockCount; ++b) {
      blockGuids_.push_back(guids.guid(Where{"Zei block", std::int64_t(b)}));
      unique.add(blockGuids_.back(), b);
    }
    extents.push_back({"the block GUIDs section", blockGuidsAt, guids.pos()});
  }

  for (std::uint64_t d = 0; d < descriptorCount; ++d) {
    ZeiExtentDescriptor& descriptor = descriptors_[d];
    const std::uint64_t runEnd = readRun(file, end, blockCount, d, descriptor);
    extents.push_back({"the run of extent descriptor " + std::to_string(d), descriptor.runOffset, runEnd});
  }

  zef_detail::checkTiling("Zef index file", std::move(extents), file.size());
}

}  // namespace zefdb
