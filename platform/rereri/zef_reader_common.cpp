/*
 * Decodes what the container files share: bounded reads, the header, the directory, and the proof
 * that the sections cover the file. Bytes go from loadFile to readFileHeader, whose
 * directoryOffset readDirectory needs; section readers start at the listed offsets and pass their
 * extents to checkTiling. ByteCursor holds the state between reads, a view and a position that
 * moves only once a read is checked. Faults leave as exceptions from zef_fault.
 */
#include "platform/rereri/zef_reader_common.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/rereri/zef_varint.h"

namespace zefdb::zef_detail {

ByteCursor::ByteCursor(std::span<const std::uint8_t> data, std::uint64_t pos, std::uint64_t end) : pos_(pos) {
  assert(pos <= end && end <= data.size());
  // The bytes before pos stay in the view, so pos_ remains an offset into data and can go into
  // faults and extents as it is.
  data_ = data.first(end);
}

std::span<const std::uint8_t> ByteCursor::bytes(std::uint64_t n, const Where& where) {
  // Compared with what is left because pos_ + n could wrap for a huge n; the subtraction cannot
  // while pos_ <= data_.size(), which this check preserves. With the view ending at 36 and pos_ at
  // 28, n = 8 passes and n = 9 throws.
  if (n > data_.size() - pos_) zef_fault::truncated(where, pos_, n, data_.size());
  const auto taken = data_.subspan(pos_, n);
  pos_ += n;
  return taken;
}

std::uint32_t ByteCursor::u32(const Where& where) {
  const auto b = bytes(4, where);
  // Widened before shifting, since a byte promotes to int and 0x80 or more shifted by 24 would
  // reach the sign bit. Bytes 00 02 00 00 give 512.
  return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
}

std::uint64_t ByteCursor::u64(const Where& where) {
  // A statement of its own, because the operands of | have no fixed evaluation order and both
  // reads move the cursor.
  const std::uint64_t low = u32(where);
  return low | std::uint64_t(u32(where)) << 32;
}

double ByteCursor::f64(const Where& where) { return std::bit_cast<double>(u64(where)); }

Guid ByteCursor::guid(const Where& where) {
  const auto b = bytes(16, where);
  Guid guid;
  std::copy(b.begin(), b.end(), guid.begin());
  return guid;
}

namespace {

std::uint64_t takeVluint(const VluintRead& read, const Where& where, const char* kind, std::uint64_t offset,
                         std::uint64_t end) {
  // The fault functions throw, so their cases need no break and only ok reaches the return.
  switch (read.status) {
    case VluintStatus::ok:
      break;
    case VluintStatus::truncated:
      zef_fault::vluintTruncated(where, kind, offset, end);
    case VluintStatus::tooLong:
      zef_fault::vluintTooLong(where, kind, offset);
    case VluintStatus::tooLarge:
      zef_fault::vluintTooLarge(where, kind, offset);
  }
  return read.value;
}

}  // namespace

std::uint64_t ByteCursor::vluint7(const Where& where) {
  const auto read = readVluint7(data_.subspan(pos_));
  // Checked before pos_ moves, so a fault names the number's first byte.
  const std::uint64_t value = takeVluint(read, where, "Vluint7", pos_, data_.size());
  pos_ += read.length;
  return value;
}

std::uint64_t ByteCursor::vluint15(const Where& where) {
  const auto read = readVluint15(data_.subspan(pos_));
  const std::uint64_t value = takeVluint(read, where, "Vluint15", pos_, data_.size());
  pos_ += read.length;
  return value;
}

std::uint64_t ByteCursor::vluint7UpTo(std::uint64_t max, const Where& where, const char* what) {
  const std::uint64_t value = vluint7(where);
  // max itself is allowed. Readers that narrow the result rely on this bound to lose no bits in
  // the cast.
  if (value > max) zef_fault::valueTooLarge(where, what, value, max);
  return value;
}

std::uint64_t ByteCursor::count(const Where& where, const char* what) {
  const std::uint64_t n = vluint7UpTo(INT_MAX, where, what);
  if (n == 0) zef_fault::zeroCount(where, what);
  return n;
}

// The first three groups are little-endian numbers, the rest single bytes: bytes 00 to 0F print as
// {03020100-0504-0706-0809-0A0B0C0D0E0F}. That is 38 characters, and the buffer's 39th holds the
// terminator.
std::string guidText(const Guid& g) {
  char text[39];
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                unsigned(g[0] | g[1] << 8 | g[2] << 16 | unsigned(g[3]) << 24), unsigned(g[4] | g[5] << 8),
                unsigned(g[6] | g[7] << 8), g[8], g[9], g[10], g[11], g[12], g[13], g[14], g[15]);
  return text;
}

void GuidIndex::add(const Guid& guid, std::size_t index) {
  // emplace leaves an existing entry alone, so on a duplicate at->second is still the first
  // holder's index.
  const auto [at, added] = indexes_.emplace(guid, index);
  if (!added) {
    zef_fault::duplicateGuid(Where{structure_, std::int64_t(index)}, guidText(guid),
                             Where{structure_, std::int64_t(at->second)});
  }
}

const std::size_t* GuidIndex::find(const Guid& guid) const {
  const auto at = indexes_.find(guid);
  return at == indexes_.end() ? nullptr : &at->second;
}

ZefFileHeader readFileHeader(std::span<const std::uint8_t> file, const HeaderKind& kind) {
  const Where where{kind.structure};
  if (file.size() < kHeaderSize) zef_fault::truncated(where, 0, kHeaderSize, file.size());
  ByteCursor in(file, 0, kHeaderSize);
  ZefFileHeader header;
  header.magic = in.u32(where);
  header.version = in.u32(where);
  // Magic and version must agree in both directions: the 512 magic with version 513 fails, and so
  // does the other magic with version 512.
  if (header.magic == kind.magic512) {
    if (header.version != 512) zef_fault::magicNeeds512(where, kind.name512, header.version);
  } else if (header.magic == kind.magicOther) {
    if (header.version == 512) zef_fault::versionNeedsOtherMagic(where, kind.nameOther, kind.name512);
  } else {
    zef_fault::badMagic(where, header.magic, kind.name512, kind.nameOther);
  }
  header.fileGuid = in.guid(where);
  if (header.fileGuid == Guid{}) zef_fault::zeroFileGuid(where);
  header.codePage = in.u32(where);
  header.directoryOffset = in.vluint15(where);
  // The offset's length varies, so the padding starts wherever the cursor stopped: after a 2-byte
  // offset, bytes 30 to 35 must be zero.
  for (std::uint64_t at = in.pos(); at < kHeaderSize; ++at) {
    if (file[at] != 0) zef_fault::badByte(where, at, file[at], 0);
  }
  return header;
}

std::vector<ZefSectionEntry> readDirectory(std::span<const std::uint8_t> file, const ZefFileHeader& header,
                                           const DirectoryKind& kind, std::uint64_t& end) {
  if (header.directoryOffset < kind.firstSection || header.directoryOffset >= file.size()) {
    zef_fault::offsetOutside(Where{kind.headerStructure}, "directory offset", header.directoryOffset,
                             kind.firstSection, file.size() - 1);
  }
  const Where where{kind.structure};
  ByteCursor in(file, header.directoryOffset, file.size());
  const std::uint64_t count = in.vluint7(where);
  // Read with vluint7 and not count(), so an empty directory passes unless everyOne is set.
  if (kind.everyOne ? count != kind.order.size() : count > kind.order.size()) {
    zef_fault::entryCount(where, count, kind.countText);
  }
  std::vector<ZefSectionEntry> entries;
  std::size_t nextRank = 0;
  for (std::uint64_t i = 0; i < count; ++i) {
    const Where at{kind.entryStructure, std::int64_t(i)};
    const Guid id = in.guid(at);
    const auto rank = std::find(kind.order.begin(), kind.order.end(), id[0]) - kind.order.begin();
    if (std::size_t(rank) == kind.order.size() || std::any_of(id.begin() + 1, id.end(), [](auto b) { return b; })) {
      zef_fault::unknownSection(at, guidText(id));
    }
    // nextRank is one past the last entry's place in kind.order; later ids may be skipped. With
    // the order 0x15, 0x16, 0x14, 0x12, nextRank is 2 after 0x16: 0x12 (rank 3) passes, a second
    // 0x16 (rank 1) is a repeat, and 0x15 (rank 0) is out of order. A nonzero nextRank also means
    // entries.back() exists.
    if (std::size_t(rank) < nextRank) {
      if (std::size_t(rank) + 1 == nextRank) zef_fault::sectionTwice(at, id[0]);
      zef_fault::sectionOrder(at, id[0], entries.back().id, kind.orderText);
    }
    nextRank = std::size_t(rank) + 1;
    const std::uint64_t offset = in.vluint15(at);
    if (offset < kHeaderSize || offset >= header.directoryOffset) {
      zef_fault::offsetOutside(at, "section offset", offset, kHeaderSize, header.directoryOffset - 1);
    }
    entries.push_back({id[0], offset});
  }
  end = in.pos();
  return entries;
}

void checkTiling(const char* file, std::vector<Extent> extents, std::uint64_t fileSize) {
  // Ties on begin put the shorter extent first: an empty one at 100 must precede 100 to 180, or it
  // would count as an overlap with covered at 180.
  std::stable_sort(extents.begin(), extents.end(), [](const Extent& a, const Extent& b) {
    return a.begin != b.begin ? a.begin < b.begin : a.end < b.end;
  });
  std::uint64_t covered = 0;
  std::string previous = "the start of the file";
  for (const Extent& extent : extents) {
    if (extent.begin > covered) zef_fault::sectionGap(file, covered, extent.begin, previous, extent.name);
    if (extent.begin < covered) zef_fault::sectionOverlap(file, extent.name, extent.begin, previous, covered);
    covered = extent.end;
    previous = extent.name;
  }
  if (covered < fileSize) zef_fault::sectionGap(file, covered, fileSize, previous, "the end of the file");
}

std::vector<std::uint8_t> loadFile(const std::filesystem::path& path, const char* file) {
  // The unique_ptr closes the stream on each way out, including an exception while the vector
  // grows.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> stream(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!stream) zef_fault::cannotRead(file, path.string(), std::strerror(errno));
  std::vector<std::uint8_t> bytes;
  std::uint8_t chunk[65536];
  std::size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, stream.get())) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
  // fread returns 0 both at the end and on an error, and only ferror tells them apart. Without
  // this test a failed read would pass as a shorter file.
  if (std::ferror(stream.get())) zef_fault::cannotRead(file, path.string(), "read error");
  return bytes;
}

}  // namespace zefdb::zef_detail
