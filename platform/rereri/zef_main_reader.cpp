// Zef main file, as read here. Numbers are little-endian; counts and lengths
// are Vluint7, file offsets and mini-block sizes Vluint15 (zef_varint.h).
//
//   offset  size  header
//   0       4     magic "ZEF2" (version 512) or "VEK2" (any other version)
//   4       4     format version
//   8       16    file GUID, never all zero (the writer draws one)
//   24      4     code-page word
//   28      2-8   Vluint15 directory offset, then zero bytes up to 35
//
// Sections follow in the order they were written, each where the previous
// one ended; the directory comes last and ends the file:
//   0x15 physical fields: count; per field: GUID, compressor GUID, value size.
//   0x16 logical fields:  count; per field: GUID, description length and
//        bytes, formatter GUID, parameters length and bytes. The parameters
//        start with a Vluint7 and the GUID of the field's physical field.
//   0x12 mini-blocks:     their bytes back to back, block by block, no framing.
//   0x14 blocks:          count; per block: GUID, record count, then per
//        physical field in index order: Vluint15 offset, Vluint15 size.
//   directory:            count; per entry: 16-byte id (first byte as above,
//        15 zero bytes), Vluint15 offset. 0x15 and 0x16 when written, then
//        0x14 and 0x12 together when both were written.
// Example: 02 | A0 x16 | C0 x16 | 04 | A1 x16 | C1 x16 | 08 is a physical-fields
// section of two fields with value sizes 4 and 8.
//
// Decided where the layout leaves it open: a count the writer held as a
// signed 32-bit number and refuses below 1 must be 1 to 2147483647, and
// value sizes, lengths and mini-block sizes fit 31 bits; a record count fits
// 32 bits unsigned; field and block GUIDs are unique within their section,
// since the writer finds items by them; a logical field's parameters must
// name a physical field of this file; the directory's order is enforced.

#include <algorithm>
#include <climits>
#include <numeric>

#include "platform/rereri/zef_container_reader.h"
#include "platform/rereri/zef_reader_common.h"

namespace zefdb {

using zef_detail::ByteCursor;
using zef_detail::Extent;
using zef_detail::GuidIndex;
using zef_detail::guidText;

namespace {

const zef_detail::HeaderKind kMainHeader{"Zef header", kZefMagic, "ZEF2", kVekMagic, "VEK2"};
const zef_detail::DirectoryKind kMainDirectory{
    "Zef header",
    "Zef directory",
    "Zef directory entry",
    zef_detail::kHeaderSize,
    {kZefPhysFieldsSection, kZefLogFieldsSection, kZefBlocksSection, kZefMiniBlocksSection},
    false,
    "at most 4",
    "0x15, 0x16, 0x14, 0x12"};

std::vector<ZefPhysField> readPhysFields(std::span<const std::uint8_t> file, std::uint64_t offset,
                                         std::uint64_t end, GuidIndex& guids, std::vector<Extent>& extents) {
  std::vector<ZefPhysField> fields;
  ByteCursor in(file, offset, end);
  const std::uint64_t count = in.count(Where{"Zef physical-fields section"});
  for (std::uint64_t i = 0; i < count; ++i) {
    const Where at{"Zef physical field", std::int64_t(i)};
    ZefPhysField field;
    field.guid = in.guid(at);
    field.compressorGuid = in.guid(at);
    field.valueSize = std::int32_t(in.vluint7UpTo(INT_MAX, at, "value size"));
    guids.add(field.guid, fields.size());
    fields.push_back(field);
  }
  extents.push_back({"the physical-fields section", offset, in.pos()});
  return fields;
}

std::vector<ZefLogField> readLogFields(std::span<const std::uint8_t> file, std::uint64_t offset,
                                       std::uint64_t end, const GuidIndex& physGuids,
                                       std::vector<Extent>& extents) {
  std::vector<ZefLogField> fields;
  GuidIndex guids("Zef logical field");
  ByteCursor in(file, offset, end);
  const std::uint64_t count = in.count(Where{"Zef logical-fields section"});
  for (std::uint64_t i = 0; i < count; ++i) {
    const Where at{"Zef logical field", std::int64_t(i)};
    ZefLogField field;
    field.guid = in.guid(at);
    const auto description = in.bytes(in.vluint7UpTo(INT_MAX, at, "description length"), at);
    field.description.assign(description.begin(), description.end());
    field.formatterGuid = in.guid(at);
    const auto parameters = in.bytes(in.vluint7UpTo(INT_MAX, at, "parameters length"), at);
    field.parameters.assign(parameters.begin(), parameters.end());

    const Where headAt{"Zef parameters of logical field", std::int64_t(i)};
    ByteCursor head(file, in.pos() - parameters.size(), in.pos());
    head.vluint7(headAt);
    const Guid physGuid = head.guid(headAt);
    const std::size_t* physIndex = physGuids.find(physGuid);
    if (!physIndex) zef_fault::unknownPhysField(at, guidText(physGuid));
    field.physFieldIndex = *physIndex;
    guids.add(field.guid, fields.size());
    fields.push_back(std::move(field));
  }
  extents.push_back({"the logical-fields section", offset, in.pos()});
  return fields;
}

std::vector<ZefBlock> readBlocks(std::span<const std::uint8_t> file, std::uint64_t offset,
                                 std::uint64_t miniBlocksOffset, std::uint64_t end, std::size_t physFieldCount,
                                 std::vector<Extent>& extents) {
  std::vector<ZefBlock> blocks;
  GuidIndex guids("Zef block");
  ByteCursor in(file, offset, end);
  const std::uint64_t count = in.count(Where{"Zef blocks section"});
  std::uint64_t miniBlocksEnd = miniBlocksOffset;
  std::vector<std::size_t> byOffset(physFieldCount);
  for (std::uint64_t i = 0; i < count; ++i) {
    const Where at{"Zef block", std::int64_t(i)};
    ZefBlock block;
    block.guid = in.guid(at);
    block.recordCount = std::uint32_t(in.vluint7UpTo(UINT_MAX, at, "record count"));
    for (std::size_t f = 0; f < physFieldCount; ++f) {
      const std::uint64_t miniOffset = in.vluint15(at);
      const std::uint64_t size = in.vluint15(at);
      if (size > INT_MAX) zef_fault::valueTooLarge(at, "mini-block size", size, INT_MAX);
      block.miniBlocks.push_back({miniOffset, std::uint32_t(size)});
    }
    // Within a block the fields may have been written in any order, so the
    // block's mini-blocks must fill, in offset order, the bytes that follow
    // the previous block's.
    std::iota(byOffset.begin(), byOffset.end(), std::size_t(0));
    std::stable_sort(byOffset.begin(), byOffset.end(), [&](std::size_t a, std::size_t b) {
      const ZefMiniBlockRef& x = block.miniBlocks[a];
      const ZefMiniBlockRef& y = block.miniBlocks[b];
      return x.offset != y.offset ? x.offset < y.offset : x.size < y.size;
    });
    for (const std::size_t f : byOffset) {
      const ZefMiniBlockRef& mini = block.miniBlocks[f];
      if (mini.offset != miniBlocksEnd) zef_fault::miniBlockMisplaced(at, f, mini.offset, miniBlocksEnd);
      if (mini.size > end - miniBlocksEnd) zef_fault::miniBlockPastEnd(at, f, mini.offset, mini.size, end);
      miniBlocksEnd += mini.size;
    }
    guids.add(block.guid, blocks.size());
    blocks.push_back(std::move(block));
  }
  extents.push_back({"the blocks section", offset, in.pos()});
  extents.push_back({"the mini-blocks section", miniBlocksOffset, miniBlocksEnd});
  return blocks;
}

}  // namespace

ZefMainFile ZefMainFile::read(const std::filesystem::path& path) {
  return fromBytes(zef_detail::loadFile(path, "Zef main file"));
}

ZefMainFile ZefMainFile::fromBytes(std::vector<std::uint8_t> bytes) {
  ZefMainFile file;
  file.bytes_ = std::move(bytes);
  file.parse();
  return file;
}

void ZefMainFile::parse() {
  const std::span<const std::uint8_t> file(bytes_);
  header_ = zef_detail::readFileHeader(file, kMainHeader);
  std::uint64_t directoryEnd = 0;
  directory_ = zef_detail::readDirectory(file, header_, kMainDirectory, directoryEnd);

  const ZefSectionEntry* listed[256] = {};
  for (const ZefSectionEntry& entry : directory_) listed[entry.id] = &entry;
  const Where directory{"Zef directory"};
  if (listed[kZefBlocksSection] && !listed[kZefMiniBlocksSection])
    zef_fault::sectionMissing(directory, kZefBlocksSection, kZefMiniBlocksSection);
  if (listed[kZefMiniBlocksSection] && !listed[kZefBlocksSection])
    zef_fault::sectionMissing(directory, kZefMiniBlocksSection, kZefBlocksSection);
  if (listed[kZefBlocksSection] && !listed[kZefPhysFieldsSection])
    zef_fault::sectionMissing(directory, kZefBlocksSection, kZefPhysFieldsSection);

  // Sections may not run into the directory; the tiling check then finds
  // any other overlap.
  const std::uint64_t end = header_.directoryOffset;
  std::vector<Extent> extents{{"the header", 0, zef_detail::kHeaderSize},
                              {"the directory", header_.directoryOffset, directoryEnd}};
  GuidIndex physGuids("Zef physical field");
  if (const ZefSectionEntry* section = listed[kZefPhysFieldsSection]) {
    physFields_ = readPhysFields(file, section->offset, end, physGuids, extents);
  }
  if (const ZefSectionEntry* section = listed[kZefLogFieldsSection]) {
    logFields_ = readLogFields(file, section->offset, end, physGuids, extents);
  }
  if (const ZefSectionEntry* section = listed[kZefBlocksSection]) {
    blocks_ = readBlocks(file, section->offset, listed[kZefMiniBlocksSection]->offset, end, physFields_.size(),
                         extents);
  }
  zef_detail::checkTiling("Zef main file", std::move(extents), file.size());
}

std::span<const std::uint8_t> ZefMainFile::miniBlock(std::size_t block, std::size_t physField) const {
  if (block >= blocks_.size()) zef_fault::indexOutOfRange("block", block, blocks_.size());
  if (physField >= physFields_.size()) zef_fault::indexOutOfRange("physical field", physField, physFields_.size());
  const ZefMiniBlockRef& mini = blocks_[block].miniBlocks[physField];
  return std::span<const std::uint8_t>(bytes_).subspan(mini.offset, mini.size);
}

}  // namespace zefdb
