// What the main-file and index-file readers share: a cursor that checks
// every read against the bytes it may see, the 36-byte header both files
// start with, their directories, and the check that sections tile a file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "platform/rereri/zef_container_reader.h"
#include "platform/rereri/zef_reader_errors.h"

namespace zefdb::zef_detail {

// Reads forward over data[pos, end); a read past end throws, naming where.
class ByteCursor {
 public:
  // REQUIRES: pos <= end <= data.size().
  ByteCursor(std::span<const std::uint8_t> data, std::uint64_t pos, std::uint64_t end);

  std::uint64_t pos() const { return pos_; }
  std::span<const std::uint8_t> bytes(std::uint64_t n, const Where& where);
  std::uint8_t u8(const Where& where) { return bytes(1, where)[0]; }
  std::uint32_t u32(const Where& where);
  std::uint64_t u64(const Where& where);
  double f64(const Where& where);
  Guid guid(const Where& where);
  std::uint64_t vluint7(const Where& where);
  std::uint64_t vluint15(const Where& where);
  // A Vluint7 that may not exceed max; what names it in the fault.
  std::uint64_t vluint7UpTo(std::uint64_t max, const Where& where, const char* what);
  // A count written from a signed 32-bit number that the writer refuses below 1.
  std::uint64_t count(const Where& where, const char* what = "count");

 private:
  std::span<const std::uint8_t> data_;  // cut at end
  std::uint64_t pos_;
};

std::string guidText(const Guid& guid);

// GUID -> index of the item that holds it, refusing a second holder.
class GuidIndex {
 public:
  explicit GuidIndex(const char* structure) : structure_(structure) {}
  void add(const Guid& guid, std::size_t index);
  const std::size_t* find(const Guid& guid) const;

 private:
  const char* structure_;  // "Zef block"
  std::map<Guid, std::size_t> indexes_;
};

constexpr std::uint64_t kHeaderSize = 36;

struct HeaderKind {
  const char* structure;  // "Zef header"
  std::uint32_t magic512;
  const char* name512;
  std::uint32_t magicOther;
  const char* nameOther;
};

ZefFileHeader readFileHeader(std::span<const std::uint8_t> file, const HeaderKind& kind);

struct DirectoryKind {
  const char* headerStructure;  // "Zef header", which holds the directory offset
  const char* structure;  // "Zef directory"
  const char* entryStructure;  // "Zef directory entry"
  std::uint64_t firstSection;  // the directory follows the fixed part of the file
  std::vector<std::uint8_t> order;  // the ids in the order they are listed
  bool everyOne;  // every id of order is listed
  const char* countText;  // "at most 4"
  const char* orderText;  // "0x15, 0x16, 0x14, 0x12"
};

// The entries and where the directory ends; section offsets lie from
// kHeaderSize up to the directory.
std::vector<ZefSectionEntry> readDirectory(std::span<const std::uint8_t> file, const ZefFileHeader& header,
                                           const DirectoryKind& kind, std::uint64_t& end);

struct Extent {
  std::string name;  // "the blocks section"
  std::uint64_t begin;
  std::uint64_t end;
};

// Each extent must start where the one before it ends, from offset 0 to the
// end of the file; empty ones sort before others at the same offset.
void checkTiling(const char* file, std::vector<Extent> extents, std::uint64_t fileSize);

std::vector<std::uint8_t> loadFile(const std::filesystem::path& path, const char* file);

}  // namespace zefdb::zef_detail
