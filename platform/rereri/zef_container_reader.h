// Reads a Zef container: the main file (".zef", ".wef" for rasters) and its
// index file (".zei"), whose layouts open zef_main_reader.cpp and
// zei_index_reader.cpp. Every count, length and offset is checked against
// the bytes held, and the sections must tile each file from its header to
// its directory at the end.
// A file that breaks the layout throws zefdb::CorruptStream naming the
// structure, the fault and the numbers; a file that cannot be read throws
// std::runtime_error.
// GUIDs are their 16 bytes as stored (u32, u16, u16 little-endian, then 8
// bytes), which is the memory order of a GUID on this machine.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "platform/rereri/stream_reader_errors.h"

namespace decore {
class gis_variant_t;
}

namespace zefdb {

using Guid = std::array<std::uint8_t, 16>;

// Section identifiers: this first byte, then 15 zero bytes.
enum ZefSectionId : std::uint8_t {
  kZefMiniBlocksSection = 0x12,
  kZefBlocksSection = 0x14,
  kZefPhysFieldsSection = 0x15,
  kZefLogFieldsSection = 0x16,
  kZeiHeaderBlockSection = 0x31,
  kZeiRunsSection = 0x32,
  kZeiBlockGuidsSection = 0x34,
  kZeiDescriptorGuidsSection = 0x35,
  kZeiRunOffsetsSection = 0x36,
};

// The magic word as read little-endian: four characters, the first one most
// significant, so "ZEF2" appears on disk as "2FEZ".
constexpr std::uint32_t kZefMagic = 0x5A454632;  // "ZEF2", format version 512
constexpr std::uint32_t kVekMagic = 0x56454B32;  // "VEK2", any other version
constexpr std::uint32_t kZei2Magic = 0x5A454932;  // "ZEI2", format version 512
constexpr std::uint32_t kZei9Magic = 0x5A454939;  // "ZEI9", any other version

// The first 36 bytes of either file.
struct ZefFileHeader {
  std::uint32_t magic;
  std::uint32_t version;  // format version: 512, or 2304 for the newer format
  Guid fileGuid;
  std::uint32_t codePage;  // code-page word of the container's text
  std::uint64_t directoryOffset;
};

// One directory entry, in the order the directory lists them.
struct ZefSectionEntry {
  std::uint8_t id;  // a ZefSectionId
  std::uint64_t offset;
};

// A stored column: the compressor that wrote its mini-blocks and the value
// size the writer was given.
struct ZefPhysField {
  Guid guid;
  Guid compressorGuid;
  std::int32_t valueSize;
};

// A user-visible field. description and parameters are the formatter's
// bytes, unread here; parameters start with a Vluint7 and the GUID of the
// physical field that stores the field, resolved into physFieldIndex.
struct ZefLogField {
  Guid guid;
  std::vector<std::uint8_t> description;
  Guid formatterGuid;
  std::vector<std::uint8_t> parameters;
  std::size_t physFieldIndex;
};

// Where a block's mini-block of one physical field lies in the main file. An
// empty one carries the offset at which it would have started.
struct ZefMiniBlockRef {
  std::uint64_t offset;
  std::uint32_t size;
};

// A group of records; miniBlocks has one entry per physical field, in
// physical-field order.
struct ZefBlock {
  Guid guid;
  std::uint32_t recordCount;
  std::vector<ZefMiniBlockRef> miniBlocks;
};

// The main file. Sections the directory does not list read as empty: a
// container without logical fields has none, and the blocks and mini-blocks
// are listed together or not at all.
class ZefMainFile {
 public:
  static ZefMainFile read(const std::filesystem::path& path);  // a UTF-8 std::string converts
  static ZefMainFile fromBytes(std::vector<std::uint8_t> bytes);

  const ZefFileHeader& header() const { return header_; }
  const std::vector<ZefSectionEntry>& directory() const { return directory_; }
  const std::vector<ZefPhysField>& physFields() const { return physFields_; }
  const std::vector<ZefLogField>& logFields() const { return logFields_; }
  const std::vector<ZefBlock>& blocks() const { return blocks_; }
  // The bytes of block's mini-block of physField, a view into this object.
  // Indexes out of range throw std::out_of_range.
  std::span<const std::uint8_t> miniBlock(std::size_t block, std::size_t physField) const;
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  ZefMainFile() = default;
  void parse();

  std::vector<std::uint8_t> bytes_;
  ZefFileHeader header_{};
  std::vector<ZefSectionEntry> directory_;
  std::vector<ZefPhysField> physFields_;
  std::vector<ZefLogField> logFields_;
  std::vector<ZefBlock> blocks_;
};

// The extent of one block in grid units of its descriptor, as the writer was
// handed it: values follow only when bits 0-1 of flags are 2, 64-bit ones
// when bit 2 is set as well; otherwise the block has no extent and the four
// values read 0.
struct ZeiBlockExtent {
  std::uint32_t flags;
  std::int64_t xmin, ymin, xmax, ymax;
  bool hasExtent() const { return (flags & 3) == 2; }
};

// One shape field's grid and its blocks' extents (one per block, in block
// order). Descriptors come in ascending order of runOffset.
struct ZeiExtentDescriptor {
  Guid logFieldGuid;
  std::uint64_t runOffset;
  double x0, y0, scale;
  std::vector<ZeiBlockExtent> blockExtents;
};

// The index file. mainFileGuid is 16 bytes 0xFF in the raster variant.
class ZeiIndexFile {
 public:
  static ZeiIndexFile read(const std::filesystem::path& path);
  static ZeiIndexFile fromBytes(std::vector<std::uint8_t> bytes);

  const ZefFileHeader& header() const { return header_; }
  const Guid& mainFileGuid() const { return mainFileGuid_; }
  bool isRaster() const;
  const std::vector<ZefSectionEntry>& directory() const { return directory_; }
  const std::vector<Guid>& blockGuids() const { return blockGuids_; }
  const std::vector<ZeiExtentDescriptor>& descriptors() const { return descriptors_; }

 private:
  ZeiIndexFile() = default;
  void parse();

  std::vector<std::uint8_t> bytes_;
  ZefFileHeader header_{};
  Guid mainFileGuid_{};
  std::vector<ZefSectionEntry> directory_;
  std::vector<Guid> blockGuids_;
  std::vector<ZeiExtentDescriptor> descriptors_;
};

// A main file with its index file, if it has one, checked against each
// other: same version and code page, the index names the main file (or is
// the raster variant), lists the main file's blocks in order, and every
// descriptor names a logical field of the main file. read(mainPath) is a
// container without index file (a table without shape fields).
class ZefContainer {
 public:
  static ZefContainer read(const std::filesystem::path& mainPath);
  static ZefContainer read(const std::filesystem::path& mainPath, const std::filesystem::path& indexPath);
  static ZefContainer fromBytes(std::vector<std::uint8_t> mainBytes,
                                std::optional<std::vector<std::uint8_t>> indexBytes = std::nullopt);

  const ZefMainFile& main() const { return main_; }
  const ZeiIndexFile* index() const { return index_ ? &*index_ : nullptr; }
  // The logical field (index into main().logFields()) of index()->descriptors()[descriptor].
  // Out of range throws std::out_of_range.
  std::size_t descriptorLogField(std::size_t descriptor) const;
  // The values of logical field logField in block `block`, one per record
  // (zef_field_values.h).
  std::vector<decore::gis_variant_t> values(std::size_t logField, std::size_t block) const;

 private:
  ZefContainer(ZefMainFile main, std::optional<ZeiIndexFile> index);

  ZefMainFile main_;
  std::optional<ZeiIndexFile> index_;
  std::vector<std::size_t> descriptorLogFields_;
};

}  // namespace zefdb
