/*
 * Decodes a key-index file held in memory and rejects it at the first byte, count or offset that
 * breaks the layout. The constructor reads prefix, directory and header, then the two pointer
 * arrays, each step taking its bounds from earlier ones, and finally decodes every block once.
 * blockLayout() reads a block's directory and arrays, and block() adds the id sets. Only the raw
 * bytes, the head parts and the pointers are kept, so keys() and lookup() decode blocks anew on
 * each call and rely on the checks already passed.
 */
#include "Bixx/tests/ixx_reader.h"

#include <algorithm>
#include <limits>
#include <string>

#include "Bixx/tests/ixx_arrays.h"
#include "Bixx/tests/ixx_reader_errors.h"
#include "platform/rereri/zef_reader_common.h"

namespace ixx_test {

using ixx_detail::ArrayKind;
using ixx_detail::FileBytes;
using ixx_detail::u64;
using zefdb::Where;
using zefdb::zef_detail::ByteCursor;
namespace zef_fault = zefdb::zef_fault;

namespace {

constexpr u64 kPrefixSize = 38;  // where the header starts
// Read as a little-endian u32, so '2' sits in the lowest byte and comes first in the file.
constexpr std::uint32_t kMagic = '2' | 'X' << 8 | 'D' << 16 | 'I' << 24;
constexpr std::uint32_t kVersion = 512;
constexpr u64 kReservedField = 10;  // a Vluint15 and zero bytes
// A lower bound only: one byte of group count and the reserved field. The constructor uses it to
// limit the block count before it reads arrays of that length.
constexpr u64 kSmallestBlock = 1 + kReservedField;

enum SectionId : std::uint8_t {
  kHeaderSection = 0x41,
  kDataSection = 0x42,
  kHighKeysSection = 0x44,
  kBlockOffsetsSection = 0x45,
};

// The directory must list its sections in this order. readDirectory() matches ids by position and
// fills IxxDirectory from the same positions, so the two orders have to change together.
constexpr std::uint8_t kSections[] = {kHeaderSection, kDataSection, kHighKeysSection, kBlockOffsetsSection};

// Block directory tags, in the order they are listed.
constexpr u64 kSetsTag = 70;
// Entry i names the offset under tag kSetsTag + i; the last one applies only with kGroupOffsets.
constexpr const char* kTaggedOffsets[] = {"id-set offset", "low-key array offset", "count array offset",
                                          "group-offset array offset"};

// Zero bytes from `at` up to `fieldEnd`.
void expectZeros(ByteCursor& in, u64 fieldEnd, const Where& where) {
  // The cursor stands just after the Vluint15, whose length varies. Offset 175 takes two bytes of
  // the ten, so eight are checked here; a number that fills the field leaves none.
  while (in.pos() < fieldEnd) {
    const u64 at = in.pos();
    const unsigned byte = in.u8(where);
    if (byte != 0) zef_fault::badByte(where, at, byte, 0);
  }
}

IxxPrefix readPrefix(FileBytes file) {
  const Where where{"ixx prefix"};
  // Comes before the cursor is made, since its fixed end of 38 would lie past a shorter file.
  if (file.size() < kPrefixSize) zef_fault::truncated(where, 0, kPrefixSize, file.size());
  ByteCursor in(file, 0, kPrefixSize);
  const std::uint32_t magic = in.u32(where);
  if (magic != kMagic) ixx_fault::badMagic(where.structure, magic);
  IxxPrefix prefix;
  prefix.version = in.u32(where);
  if (prefix.version != kVersion) zef_fault::offsetIsNot(where, "version", prefix.version, kVersion);
  prefix.fileGuid = in.guid(where);
  prefix.localeWord = in.u32(where);
  prefix.directoryOffset = in.vluint15(where);
  expectZeros(in, kPrefixSize, where);
  return prefix;
}

// The arrays of a file without blocks may be empty, so that a section can
// start where the directory does.
IxxDirectory readDirectory(FileBytes file, const IxxPrefix& prefix) {
  const u64 directoryAt = prefix.directoryOffset;
  // The directory needs at least one byte, so an offset equal to the file size is refused too. The
  // prefix check has ensured 38 bytes, so file.size() - 1 can't wrap.
  if (directoryAt < kPrefixSize || directoryAt >= file.size())
    zef_fault::offsetOutside(Where{"ixx prefix"}, "directory offset", directoryAt, kPrefixSize, file.size() - 1);
  const Where where{"ixx directory"};
  ByteCursor in(file, directoryAt, file.size());
  const u64 count = in.vluint7(where);
  if (count != std::size(kSections)) zef_fault::entryCount(where, count, "4");
  u64 offsets[std::size(kSections)];
  for (std::size_t i = 0; i < std::size(kSections); ++i) {
    const Where entry{"ixx directory entry", std::int64_t(i)};
    const Guid id = in.guid(entry);
    Guid expected{};
    expected[0] = kSections[i];
    if (id != expected) {
      ixx_fault::sectionId(entry.text(), zefdb::zef_detail::guidText(id), zefdb::zef_detail::guidText(expected));
    }
    offsets[i] = in.vluint15(entry);
    // Only the upper limit is tested here; the lower one follows from the order checks after the
    // loop. Equality is allowed for an empty array.
    if (offsets[i] > directoryAt)
      zef_fault::offsetOutside(entry, "section offset", offsets[i], kPrefixSize, directoryAt);
  }
  if (in.pos() != file.size())
    ixx_fault::partEnd(where.structure, "the directory", in.pos(), "the end of the file", file.size());
  const IxxDirectory directory{offsets[0], offsets[1], offsets[2], offsets[3]};
  // From here on header <= data <= highKeys <= blockOffsets holds, and the constructor's unsigned
  // subtraction of section offsets depends on it.
  if (directory.header != kPrefixSize) zef_fault::offsetIsNot(where, "header offset", directory.header, kPrefixSize);
  if (directory.data < kPrefixSize)
    ixx_fault::partsOutOfOrder(where.structure, "the data section", directory.data, "the header", kPrefixSize);
  if (directory.highKeys < directory.data) {
    ixx_fault::partsOutOfOrder(where.structure, "the high-key array", directory.highKeys, "the data section",
                               directory.data);
  }
  if (directory.blockOffsets < directory.highKeys) {
    ixx_fault::partsOutOfOrder(where.structure, "the block-offset array", directory.blockOffsets, "the high-key array",
                               directory.highKeys);
  }
  return directory;
}

// Keeps the payload as plain bytes, so an encoder of any class can be read past without knowing
// its parameters.
IxxSavedRecord readSavedRecord(ByteCursor& in, const Where& where) {
  IxxSavedRecord record;
  record.offset = in.pos();
  record.classGuid = in.guid(where);
  const u64 length = in.vluint7(where);
  const auto bytes = in.bytes(length, where);
  record.bytes.assign(bytes.begin(), bytes.end());
  return record;
}

// Parses the payload with a cursor of its own, so positions count from 0 and the number must use
// up exactly the stored length. A divisor of 256 is the two bytes 00 01. Zero is refused because
// crack() and the overflow check in blockLayout() divide by it.
u64 readDivisor(const IxxSavedRecord& cracker) {
  if (cracker.classGuid != kDivCrackerGuid) ixx_fault::unknownCracker(zefdb::zef_detail::guidText(cracker.classGuid));
  ByteCursor in(cracker.bytes, 0, cracker.bytes.size());
  const u64 divisor = in.vluint15(Where{"ixx cracker record"});
  if (in.pos() != cracker.bytes.size()) ixx_fault::divisorLength(cracker.bytes.size(), in.pos());
  if (divisor == 0) ixx_fault::zeroDivisor();
  return divisor;
}

IxxHeader readHeader(FileBytes file, const IxxDirectory& directory) {
  const Where where{"ixx header"};
  // The cursor ends where the data section starts, so no header field can run into the blocks.
  ByteCursor in(file, directory.header, directory.data);
  IxxHeader header;
  header.tableId = in.guid(where);
  header.reservedId = in.guid(where);
  header.encoder = readSavedRecord(in, Where{"ixx encoder record"});
  header.cracker = readSavedRecord(in, Where{"ixx cracker record"});
  header.divisor = readDivisor(header.cracker);
  constexpr u64 kMaxU32 = std::numeric_limits<std::uint32_t>::max();
  // The limit makes the narrowing cast lossless; a larger number is a fault instead of being cut
  // to 32 bits.
  header.keySizeFlags = std::uint32_t(in.vluint7UpTo(kMaxU32, where, "KeySize flags"));
  header.blockCount = std::uint32_t(in.vluint7UpTo(kMaxU32, where, "block count"));
  const bool fixedKeys = !(header.keySizeFlags & keysize::kCompressedArrays);
  // Both width bits together name no key width. That matters only for fixed-width arrays; with
  // compressed arrays the width is not used and the value passes.
  if (fixedKeys && (header.keySizeFlags & keysize::kKeyWidth) == keysize::kKeyWidth)
    ixx_fault::keyWidthNotAllowed(header.keySizeFlags);
  if (in.pos() != directory.data)
    ixx_fault::partEnd(where.structure, "the header", in.pos(), "the data section", directory.data);
  return header;
}

std::string blockName(std::size_t b) { return "ixx block " + std::to_string(b); }

}  // namespace

IxxReader IxxReader::open(const std::filesystem::path& path) {
  return IxxReader(zefdb::zef_detail::loadFile(path, "ixx file"));
}

IxxReader IxxReader::fromBytes(std::vector<std::uint8_t> bytes) { return IxxReader(std::move(bytes)); }

IxxReader::IxxReader(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {
  // Views the member, not the parameter, which has been moved from by now.
  const FileBytes file(bytes_);
  prefix_ = readPrefix(file);
  directory_ = readDirectory(file, prefix_);
  header_ = readHeader(file, directory_);

  const u64 blocks = header_.blockCount;
  const u64 dataBytes = directory_.highKeys - directory_.data;
  // Dividing avoids the overflow that blocks * kSmallestBlock could have. A data section of 42
  // bytes admits at most 42 / 11 = 3 blocks.
  if (blocks > dataBytes / kSmallestBlock) ixx_fault::blockCountRoom(blocks, dataBytes);
  // Without blocks the loops below check nothing, so stray bytes in the data section have to be
  // caught here.
  if (blocks == 0 && dataBytes != 0) {
    ixx_fault::partEnd("ixx directory", "the data section of no blocks", directory_.data, "the high-key array",
                       directory_.highKeys);
  }
  const std::uint32_t flags = header_.keySizeFlags;
  highKeys_ = ixx_detail::readArray(file, directory_.highKeys, directory_.blockOffsets, blocks, ArrayKind::keys, flags,
                                    "ixx high-key array");
  blockOffsets_ = ixx_detail::readArray(file, directory_.blockOffsets, prefix_.directoryOffset, blocks,
                                        ArrayKind::numbers, flags, "ixx block-offset array");
  // All offsets are checked before any block is decoded, because blockLayout() takes a block's end
  // from the next block's offset. The first block must start the data section, and strictly
  // ascending offsets leave each block at least one byte.
  for (std::size_t b = 0; b < blocks; ++b) {
    const u64 offset = blockOffsets_[b];
    if (b == 0 && offset != directory_.data)
      zef_fault::offsetIsNot(Where{"ixx block-offset array"}, "offset of block 0", offset, directory_.data);
    if (b > 0 && offset <= blockOffsets_[b - 1])
      ixx_fault::notAscending("ixx block-offset array", "offset of block", b, offset, blockOffsets_[b - 1]);
    if (offset >= directory_.highKeys) {
      zef_fault::offsetOutside(Where{"ixx block-offset array"}, "block offset", offset, directory_.data,
                               directory_.highKeys - 1);
    }
    // Strict order gives each high part a single block and is what the binary search in lookup()
    // needs.
    if (b > 0 && highKeys_[b] <= highKeys_[b - 1])
      ixx_fault::notAscending("ixx high-key array", "high part of block", b, highKeys_[b], highKeys_[b - 1]);
  }
  // The result is dropped; the call is made for its checks.
  for (std::size_t b = 0; b < blocks; ++b) block(b);
}

// Offsets in the result count from the block's first byte, while the cursors and array readers
// take absolute positions, hence the many additions of `begin`. The index is not checked here:
// callers must pass one below the block count.
IxxBlockLayout IxxReader::blockLayout(std::size_t b) const {
  const FileBytes file(bytes_);
  const std::uint32_t flags = header_.keySizeFlags;
  const bool groupOffsets = flags & keysize::kGroupOffsets;
  const std::string name = blockName(b);
  const Where where{name.c_str()};
  const u64 begin = blockOffsets_[b];
  const bool last = b + 1 == blockOffsets_.size();
  const u64 end = last ? directory_.highKeys : blockOffsets_[b + 1];

  IxxBlockLayout layout;
  layout.offset = begin;
  layout.size = end - begin;
  layout.high = highKeys_[b];
  ByteCursor in(file, begin, end);
  layout.groupCount = in.vluint7(where);
  if (layout.groupCount == 0) zef_fault::zeroCount(where, "group count");
  // A first, coarse limit that also keeps the additions to the group count below from overflowing.
  // The tighter one follows once the size of the id sets is known.
  if (layout.groupCount > layout.size) zef_fault::valueTooLarge(where, "group count", layout.groupCount, layout.size);
  // Counted from the end of the group count, whose own length varies; with a one-byte count the
  // sets start at 1 + 10 = 11.
  const u64 fieldEnd = in.pos() + kReservedField;
  layout.directoryOffset = in.vluint15(where);
  expectZeros(in, fieldEnd, where);
  const u64 setsAt = in.pos() - begin;
  if (layout.directoryOffset <= setsAt || layout.directoryOffset >= layout.size) {
    zef_fault::offsetOutside(where, "block directory offset", layout.directoryOffset, setsAt + 1, layout.size - 1);
  }

  ByteCursor directory(file, begin + layout.directoryOffset, end);
  layout.directoryCountWord = directory.vluint7(where);
  const u64 tagCount = groupOffsets ? 4 : 3;
  // The word is not the number of entries: two groups give 4 with three tags listed, or 5 with
  // four.
  const u64 expectedWord = layout.groupCount + (groupOffsets ? 3 : 2);
  if (layout.directoryCountWord != expectedWord)
    zef_fault::offsetIsNot(where, "block directory count word", layout.directoryCountWord, expectedWord);
  u64 tagged[4];
  for (u64 i = 0; i < tagCount; ++i) {
    const u64 tag = directory.vluint7(where);
    if (tag != kSetsTag + i) ixx_fault::directoryTag(name, i, tag, kSetsTag + i);
    tagged[i] = directory.vluint15(where);
  }
  if (directory.pos() != end)
    ixx_fault::partEnd(name, "the block directory", directory.pos(), last ? "the high-key array" : "the next block",
                       end);
  if (tagged[0] != setsAt) zef_fault::offsetIsNot(where, kTaggedOffsets[0], tagged[0], setsAt);
  for (u64 i = 1; i < tagCount; ++i) {
    // Strictly rising offsets give every part at least one byte and keep the differences between
    // them positive. A block with sets at 11, low keys at 16, counts at 24 and its directory at 32
    // passes.
    if (tagged[i] <= tagged[i - 1] || tagged[i] >= layout.directoryOffset) {
      zef_fault::offsetOutside(where, kTaggedOffsets[i], tagged[i], tagged[i - 1] + 1, layout.directoryOffset - 1);
    }
  }
  layout.setsOffset = tagged[0];
  layout.lowKeysOffset = tagged[1];
  layout.countsOffset = tagged[2];
  if (groupOffsets) layout.groupOffsetsOffset = tagged[3];
  // Every set takes a byte at least.
  const u64 setBytes = layout.lowKeysOffset - layout.setsOffset;
  if (layout.groupCount > setBytes) zef_fault::valueTooLarge(where, "group count", layout.groupCount, setBytes);

  const u64 groups = layout.groupCount;
  // The count array runs up to whichever part follows it, the group offsets if there are any, else
  // the block directory.
  const u64 countsEnd = groupOffsets ? *layout.groupOffsetsOffset : layout.directoryOffset;
  layout.lowKeys = ixx_detail::readArray(file, begin + layout.lowKeysOffset, begin + layout.countsOffset, groups,
                                         ArrayKind::keys, flags, name + " low-key array");
  layout.counts = ixx_detail::readArray(file, begin + layout.countsOffset, begin + countsEnd, groups,
                                        ArrayKind::numbers, flags, name + " count array");
  if (groupOffsets) {
    // Read as a compressed array even when kCompressedArrays is not set; that flag governs only
    // the other arrays.
    layout.groupOffsets =
        ixx_detail::readCompressedArray(file, begin + *layout.groupOffsetsOffset, begin + layout.directoryOffset,
                                        groups, flags, name + " group-offset array");
  }
  const u64 divisor = header_.divisor;
  for (u64 g = 0; g < groups; ++g) {
    const u64 low = layout.lowKeys[g];
    if (g > 0 && low <= layout.lowKeys[g - 1])
      ixx_fault::notAscending(name + " low-key array", "low part of group", g, low, layout.lowKeys[g - 1]);
    // A remainder is always below the divisor, so crack() could never lead to such a group.
    if (low >= divisor) ixx_fault::lowNotBelowDivisor(name, g, low, divisor);
    // Tests that high * divisor + low fits in 64 bits without computing it, so keys() can multiply
    // unchecked. With divisor 256 and low part 255 the highest high part allowed is 2^56 - 1.
    if (layout.high > (std::numeric_limits<u64>::max() - low) / divisor)
      ixx_fault::keyOverflow(name, layout.high, low, divisor);
    if (layout.counts[g] == 0) {
      const std::string count = "count of group " + std::to_string(g);
      zef_fault::zeroCount(Where{(name + " count array").c_str()}, count.c_str());
    }
  }
  return layout;
}

// Walks the sets in order, since a set's end is known only after decoding it. `at` is relative to
// the block: with sets at 11, a set of two bytes and one of three move it to 13 and 16, and 16
// must then be where the low keys start.
IxxBlock IxxReader::block(std::size_t b) const {
  if (b >= blockOffsets_.size()) ixx_fault::blockOutOfRange(b, blockOffsets_.size());
  IxxBlock block{blockLayout(b), {}};
  const IxxBlockLayout& layout = block.layout;
  const std::string name = blockName(b);
  const u64 setsEnd = layout.offset + layout.lowKeysOffset;
  u64 at = layout.setsOffset;
  for (u64 g = 0; g < layout.groupCount; ++g) {
    // Stored group offsets must agree with the walk, which lets lookup() jump straight to a set.
    if (!layout.groupOffsets.empty() && layout.groupOffsets[g] != at) {
      const std::string what = "offset of group " + std::to_string(g) + "'s id set in the group-offset array";
      zef_fault::offsetIsNot(Where{name.c_str()}, what.c_str(), layout.groupOffsets[g], at);
    }
    ixx_detail::IdSet set = ixx_detail::readIdSet(bytes_, layout.offset + at, setsEnd, layout.counts[g],
                                                  header_.keySizeFlags, name + " id set " + std::to_string(g));
    const u64 size = set.end - layout.offset - at;
    block.groups.push_back({layout.lowKeys[g], at, size, set.form, std::move(set.ids)});
    at += size;
  }
  if (layout.offset + at != setsEnd)
    ixx_fault::partEnd(name, "the last id set", layout.offset + at, "the low-key array", setsEnd);
  return block;
}

std::vector<IxxKey> IxxReader::keys() const {
  std::vector<IxxKey> keys;
  for (std::size_t b = 0; b < blockOffsets_.size(); ++b) {
    IxxBlock decoded = block(b);
    for (IxxGroup& group : decoded.groups) {
      const u64 high = decoded.layout.high;
      // Rebuilds the key that crack() would split: 0x12 * 256 + 0x34 is 0x1234. The ids can be
      // moved out because `decoded` is a local copy.
      keys.push_back({high * header_.divisor + group.low, high, group.low, std::move(group.ids)});
    }
  }
  return keys;
}

// Quotient and remainder by the file's divisor, which readDivisor() has ensured is not zero.
std::pair<std::uint64_t, std::uint64_t> IxxReader::crack(std::uint64_t key) const {
  return {key / header_.divisor, key % header_.divisor};
}

std::optional<std::vector<std::uint64_t>> IxxReader::lookup(std::uint64_t key) const {
  const auto [high, low] = crack(key);
  return lookup(high, low);
}

// Finds the block by its high part, then the group by its low part, both by binary search over
// strictly ascending arrays. Only the block's layout and the sets needed are decoded, not the
// whole block. A missing part at either step gives nullopt.
std::optional<std::vector<std::uint64_t>> IxxReader::lookup(std::uint64_t high, std::uint64_t low) const {
  const auto blockAt = std::lower_bound(highKeys_.begin(), highKeys_.end(), high);
  if (blockAt == highKeys_.end() || *blockAt != high) return std::nullopt;
  const std::size_t b = static_cast<std::size_t>(blockAt - highKeys_.begin());
  const IxxBlockLayout layout = blockLayout(b);
  const auto groupAt = std::lower_bound(layout.lowKeys.begin(), layout.lowKeys.end(), low);
  if (groupAt == layout.lowKeys.end() || *groupAt != low) return std::nullopt;
  const std::size_t g = static_cast<std::size_t>(groupAt - layout.lowKeys.begin());

  const std::uint32_t flags = header_.keySizeFlags;
  const u64 setsEnd = layout.offset + layout.lowKeysOffset;
  const std::string name = blockName(b) + " id set ";
  // Absolute here, unlike in block(), so readIdSet() and its returned end can be used directly.
  u64 at = layout.offset + layout.setsOffset;
  if (!layout.groupOffsets.empty()) {
    at = layout.offset + layout.groupOffsets[g];
  } else {
    // Without stored offsets each earlier set is decoded just to learn where the next begins, so
    // the cost grows with the group's position in the block.
    for (std::size_t before = 0; before < g; ++before)
      at = ixx_detail::readIdSet(bytes_, at, setsEnd, layout.counts[before], flags, name + std::to_string(before)).end;
  }
  return ixx_detail::readIdSet(bytes_, at, setsEnd, layout.counts[g], flags, name + std::to_string(g)).ids;
}

}  // namespace ixx_test
