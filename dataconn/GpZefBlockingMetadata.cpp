// The attribute list of a blocking index file: the storage section
// "attributeBlockingMetadata" (type 258), one blob, little-endian:
//   u32        N, the number of names
//   N x u32    the length of each name in UTF-16 units, without terminator
//   N texts    each name's UTF-16 units, then one zero unit (2 x length + 2 bytes)
// An empty or missing section holds no names. Example, the names Roads and Id:
//   02 00 00 00  05 00 00 00  02 00 00 00
//   52 00 6F 00 61 00 64 00 73 00 00 00   49 00 64 00 00 00
// A name is read up to its first zero unit; the next one starts after its
// stored length and the terminator.
#include <memory>
#include <vector>

#include "dataconn/GpZefBlockingIndex.h"
#include "dataconn/blocking_index_errors.h"
#include "platform/rereri/storage.h"

namespace gpzef {
namespace {

constexpr std::uint32_t kMetadataSectionType = 258;
constexpr const WCHAR* kMetadataSection = u"attributeBlockingMetadata";

using Storage = std::unique_ptr<zefdb_index::storage_t, decltype(&zefdb_index::storageClose)>;

Storage openStorage(const GpZefBlockingIndex& index) {
  return Storage(zefdb_index::storageOpen(index.storagePath()), &zefdb_index::storageClose);
}

class BlobReader {
 public:
  explicit BlobReader(zefdb_index::memses_t& blob) : bytes_(blob.size()) { blob.read(bytes_.data(), bytes_.size()); }

  std::size_t size() const { return bytes_.size(); }
  std::uint32_t u32(std::size_t offset) const {
    return bytes_[offset] | bytes_[offset + 1] << 8 | bytes_[offset + 2] << 16 | std::uint32_t{bytes_[offset + 3]} << 24;
  }
  WCHAR unit(std::size_t offset) const { return static_cast<WCHAR>(bytes_[offset] | bytes_[offset + 1] << 8); }

 private:
  std::vector<BYTE> bytes_;
};

std::vector<decore::str_t> parseNames(zefdb_index::memses_t& blob) {
  const BlobReader reader(blob);
  std::vector<decore::str_t> names;
  if (reader.size() == 0) return names;
  if (reader.size() < 4) blocking_fault::metadataTruncated("count", 0, 0, 4, reader.size());
  const std::uint64_t count = reader.u32(0);
  if (4 + 4 * count > reader.size()) blocking_fault::metadataTruncated("lengths of", count, 4, 4 * count, reader.size());
  std::uint64_t offset = 4 + 4 * count;
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::uint64_t units = reader.u32(4 + 4 * i);
    const std::uint64_t bytes = 2 * units + 2;
    if (offset + bytes > reader.size()) blocking_fault::metadataTruncated("name", i, offset, bytes, reader.size());
    std::u16string name;
    std::uint64_t at = offset;
    for (; reader.unit(at) != 0; at += 2) {
      if (at == offset + 2 * units) blocking_fault::metadataUnterminated(i, at);
      name.push_back(reader.unit(at));
    }
    names.emplace_back(name.c_str());
    offset += bytes;
  }
  return names;
}

void putU32(zefdb_index::memses_t& blob, std::uint32_t value) {
  const BYTE bytes[4] = {BYTE(value), BYTE(value >> 8), BYTE(value >> 16), BYTE(value >> 24)};
  blob.write(bytes, 4);
}

zefdb_index::memses_t encodeNames(const std::vector<decore::str_t>& names) {
  zefdb_index::memses_t blob;
  putU32(blob, static_cast<std::uint32_t>(names.size()));
  for (const decore::str_t& name : names) putU32(blob, name.length());
  for (const decore::str_t& name : names) {
    for (unsigned i = 0; i <= name.length(); ++i) {
      const WCHAR unit = i < name.length() ? name[i] : 0;
      const BYTE bytes[2] = {BYTE(unit), BYTE(unit >> 8)};
      blob.write(bytes, 2);
    }
  }
  return blob;
}

}  // namespace

std::vector<decore::str_t> readAttributeBlockingMetadata(const GpZefBlockingIndex& index) {
  Storage storage = openStorage(index);
  zefdb_index::section_t* section = zefdb_index::storageGetSection(storage.get(), kMetadataSection);
  zefdb_index::memses_t blob;
  if (!zefdb_index::readSectionBlob(section, blob)) return {};
  return parseNames(blob);
}

void addAttributeBlockingMetadata(const GpZefBlockingIndex& index, const decore::str_t& attributeName) {
  Storage storage = openStorage(index);
  if (!storage) return;
  zefdb_index::section_t* section = zefdb_index::storageGetSection(storage.get(), kMetadataSection);
  if (!section) section = zefdb_index::storageCreateSection(storage.get(), kMetadataSectionType, kMetadataSection);
  zefdb_index::memses_t blob;
  if (!zefdb_index::readSectionBlob(section, blob)) return;
  std::vector<decore::str_t> names = parseNames(blob);
  for (const decore::str_t& name : names) {
    if (name.equals(attributeName, false)) return;
  }
  names.push_back(attributeName);
  zefdb_index::writeSectionBlob(section, encodeNames(names));
}

}  // namespace gpzef
