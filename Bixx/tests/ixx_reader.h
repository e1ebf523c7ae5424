// Key-index file (".ixx"), as read here, written from its layout alone and
// apart from the writer, so that the writer's tests can check what it wrote.
// Numbers are little-endian; counts, tags and flags are Vluint7, offsets
// Vluint15 (platform/rereri/zef_varint.h); a GUID is its 16-byte structure
// (u32, u16, u16, then 8 bytes).
//
//   offset  size  prefix
//   0       4     magic "2XDI"
//   4       4     version, 512
//   8       16    file GUID
//   24      4     locale word: code page << 16 | language id, 0 when never set
//   28      10    Vluint15 offset of the directory, then zero bytes up to 37
//   header (38, section 0x41)
//   38      16    table id
//   54      16    reserved id
//   70            encoder record: class GUID, Vluint7 n, n bytes (the
//                 encoder's own: a field id, parameters)
//                 cracker record: class GUID of the divisor cracker
//                 {890754E2-48A7-4F70-A1C4-FBF21FF4D62F}, Vluint7 n, the
//                 divisor as a Vluint15 of n bytes
//                 KeySize flags, block count B
//   data (section 0x42): B key blocks back to back
//   high-key array (0x44): B key values, each block's high part
//   block-offset array (0x45): B offsets, each block's absolute offset
//   directory: Vluint7 4; then 0x41, 0x42, 0x44, 0x45, each a 16-byte id
//        (first byte as named, 15 zero bytes) and a Vluint15 offset
//
// Key block: the entries of one high part, by low part in groups; offsets
// from the block's first byte:
//   0       Vluint7 G, the number of groups, at least 1
//   then    10 bytes: Vluint15 offset of the block directory, zero bytes
//   tag 70  G record-id sets, back to back, one per group
//   tag 71  low-key array: G key values, each group's low part
//   tag 72  count array: G counts, the ids of each group's set
//   tag 73  with flag 0x200 only: group-offset array, G compressed offsets
//           of the groups' sets
//   then    block directory: Vluint7 G + 2 (G + 3 with 0x200); then tags
//           70, 71, 72 [, 73], each a Vluint7 tag and a Vluint15 offset
//
// KeySize flags (the bits the layout reads):
//   0x0C   width of fixed-width key values: 0 u16, 4 u32, 8 u64; 12 none
//   0x20   compressed arrays hold 64-bit values (NUMLEN64); else the low 32
//          bits of each (NUMLEN32)
//   0x100  key, offset and count arrays compressed; else key values fixed
//          width, offsets and counts u32
//   0x200  group-offset arrays
//   0x400  every id set starts with a form marker and may be a bitmap
//   0x01   with 0x400: the form is chosen by the exact compressed size
// A compressed array is a NUMLEN column in the V2 layout of as many values
// as the context says, ending at a byte; nothing precedes it.
// A record-id set of n ids (n from the count array), ascending:
//   without 0x400  a compressed array of the n ids
//   with 0x400     01, then the compressed array; or 02, Vluint7 first id,
//                  then a bitmap of ceil((last - first) / 8) bytes where
//                  bit i (bit i % 8 of byte i / 8) stands for first + 1 + i
// With 0x400 the form is the bitmap exactly when last - first <= the
// estimate: the compressed array's bits with 0x01; without it n x b + 40,
// b the bytes of the last id (at least 1).
// Example: with 0x400, the ids {7} are 02 07; {5, 6, 9} are 02 05 09 (range
// 4 <= 3 x 1 + 40; bits 0 and 3 for 6 and 9).
//
// Decided where the layout leaves it open: the parts tile the file, and
// each block, with no gap: prefix, header, blocks, high-key array,
// block-offset array, directory, then the end of the file; a bitmap ends
// at the byte of the set's last id (its length is not stored), and later
// bits of that byte are zero; the block directory's count word is G + 2
// (G + 3) although it lists 3 (4) entries; high parts are ascending and
// each names one block, low parts ascending within a block and below the
// divisor, ids ascending within a set and none twice, as the builder hands
// the entries over in key order; NUMLEN32 values are the low 32 bits,
// unsigned; only the divisor cracker, whose divisor is not 0, can split a
// query key, so no other cracker is read; the form of every id set must be
// the one that the estimate (without 0x01), or the compressed size of a
// marked array (with 0x01), chooses.
//
// A file that breaks the layout throws zefdb::CorruptStream (a
// std::runtime_error) naming the structure, the fault and the numbers; a
// file that cannot be read throws std::runtime_error. A reader that opened
// has checked the whole file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "platform/rereri/zef_container_reader.h"

namespace ixx_test {

using Guid = zefdb::Guid;

// KeySize flag bits that shape the file.
namespace keysize {
constexpr std::uint32_t kExactSetSize = 0x01;
constexpr std::uint32_t kKeyWidth = 0x0C;
constexpr std::uint32_t kKeyWidth16 = 0x00;
constexpr std::uint32_t kKeyWidth32 = 0x04;
constexpr std::uint32_t kKeyWidth64 = 0x08;
constexpr std::uint32_t kNumlen64 = 0x20;
constexpr std::uint32_t kCompressedArrays = 0x100;
constexpr std::uint32_t kGroupOffsets = 0x200;
constexpr std::uint32_t kBitmapSets = 0x400;
}  // namespace keysize

constexpr Guid kDivCrackerGuid{0xE2, 0x54, 0x07, 0x89, 0xA7, 0x48, 0x70, 0x4F,
                               0xA1, 0xC4, 0xFB, 0xF2, 0x1F, 0xF4, 0xD6, 0x2F};

struct IxxPrefix {
  std::uint32_t version;
  Guid fileGuid;
  std::uint32_t localeWord;
  std::uint64_t directoryOffset;
};

// An encoder's or cracker's record: its class GUID, then the bytes that its
// Vluint7 length counts.
struct IxxSavedRecord {
  std::uint64_t offset;  // of the class GUID
  Guid classGuid;
  std::vector<std::uint8_t> bytes;
};

struct IxxHeader {
  Guid tableId;
  Guid reservedId;
  IxxSavedRecord encoder;
  IxxSavedRecord cracker;
  std::uint64_t divisor;  // the cracker record's
  std::uint32_t keySizeFlags;
  std::uint32_t blockCount;
};

// The directory's offsets, all absolute.
struct IxxDirectory {
  std::uint64_t header;
  std::uint64_t data;
  std::uint64_t highKeys;
  std::uint64_t blockOffsets;
};

enum class IdSetForm {
  compressed,        // without flag 0x400: the compressed array alone
  markedCompressed,  // marker 1, then the compressed array
  bitmap,            // marker 2, first id, bitmap
};

// A block's parts, offsets from its first byte but `offset`.
struct IxxBlockLayout {
  std::uint64_t offset;  // absolute: the block-offset array's
  std::uint64_t size;
  std::uint64_t high;
  std::uint64_t groupCount;
  std::uint64_t directoryOffset;                    // the 10-byte field's
  std::uint64_t directoryCountWord;                 // G + 2, or G + 3
  std::uint64_t setsOffset;                         // tag 70
  std::uint64_t lowKeysOffset;                      // tag 71
  std::uint64_t countsOffset;                       // tag 72
  std::optional<std::uint64_t> groupOffsetsOffset;  // tag 73
  std::vector<std::uint64_t> lowKeys;
  std::vector<std::uint64_t> counts;
  std::vector<std::uint64_t> groupOffsets;  // empty without flag 0x200
};

struct IxxGroup {
  std::uint64_t low;
  std::uint64_t setOffset;  // from the block's first byte
  std::uint64_t setSize;    // bytes
  IdSetForm form;
  std::vector<std::uint64_t> ids;  // ascending, as stored
};

struct IxxBlock {
  IxxBlockLayout layout;
  std::vector<IxxGroup> groups;
};

// One key of the index: its high and low parts and the key they come from
// (high x divisor + low), with its record ids.
struct IxxKey {
  std::uint64_t key;
  std::uint64_t high;
  std::uint64_t low;
  std::vector<std::uint64_t> ids;
};

class IxxReader {
 public:
  static IxxReader open(const std::filesystem::path& path);
  static IxxReader fromBytes(std::vector<std::uint8_t> bytes);

  const IxxPrefix& prefix() const { return prefix_; }
  const IxxHeader& header() const { return header_; }
  const IxxDirectory& directory() const { return directory_; }
  // The pointers: per block, its high part and its absolute offset.
  const std::vector<std::uint64_t>& highKeys() const { return highKeys_; }
  const std::vector<std::uint64_t>& blockOffsets() const { return blockOffsets_; }
  std::uint64_t fileSize() const { return bytes_.size(); }

  // Block b, decoded from the bytes. b out of range throws std::out_of_range.
  IxxBlock block(std::size_t b) const;
  // Every key in file order.
  std::vector<IxxKey> keys() const;

  // The (high, low) parts of a key, as the cracker splits it.
  std::pair<std::uint64_t, std::uint64_t> crack(std::uint64_t key) const;
  // The ids stored under a key, through the high-key array, the block's
  // directory, low keys and group offsets (without them, the sets before
  // it); nullopt when the index holds no such key.
  std::optional<std::vector<std::uint64_t>> lookup(std::uint64_t key) const;
  std::optional<std::vector<std::uint64_t>> lookup(std::uint64_t high, std::uint64_t low) const;

 private:
  explicit IxxReader(std::vector<std::uint8_t> bytes);

  IxxBlockLayout blockLayout(std::size_t b) const;

  std::vector<std::uint8_t> bytes_;
  IxxPrefix prefix_{};
  IxxHeader header_{};
  IxxDirectory directory_{};
  std::vector<std::uint64_t> highKeys_;
  std::vector<std::uint64_t> blockOffsets_;
};

}  // namespace ixx_test
