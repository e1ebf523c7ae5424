// Key-index files built by hand from the layout at the top of ixx_reader.h,
// for the reader's tests: one worked example as a hex dump, and a builder
// of files from a list of blocks whose id sets the test writes in the form
// it picks. Compressed arrays are NUMLEN columns in the V2 layout, written
// from the coder's layout comment (Compressor/numlen.cpp).
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

#include "Bixx/tests/ixx_reader.h"
#include "platform/rereri/tests/stream_builder.h"

namespace ixx_fixture {

using Bytes = std::vector<std::uint8_t>;
using u64 = std::uint64_t;
using zefdb::test::hexBytes;

// {DCEBB60F-F55B-45E9-BA63-98C26B57F996}, the unsigned-number encoder.
constexpr ixx_test::Guid kUintEncoderGuid{0x0F, 0xB6, 0xEB, 0xDC, 0x5B, 0xF5, 0xE9, 0x45,
                                          0xBA, 0x63, 0x98, 0xC2, 0x6B, 0x57, 0xF9, 0x96};
constexpr std::uint32_t kLocale1252 = 0x04E40409;

// Appends fields in the layout's terms.
struct Out {
  Bytes bytes;

  u64 at() const { return bytes.size(); }
  Out& raw(std::initializer_list<int> values) {
    for (int v : values) bytes.push_back(std::uint8_t(v));
    return *this;
  }
  Out& append(const Bytes& more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
    return *this;
  }
  Out& zeros(std::size_t n) {
    bytes.insert(bytes.end(), n, 0);
    return *this;
  }
  Out& fixed(u64 v, unsigned width) {
    for (unsigned k = 0; k < width; ++k) bytes.push_back(std::uint8_t(v >> (8 * k)));
    return *this;
  }
  Out& u32(u64 v) { return fixed(v, 4); }
  Out& guid(const ixx_test::Guid& g) { return append(Bytes(g.begin(), g.end())); }
  Out& guid(std::uint8_t fill) { return append(Bytes(16, fill)); }
  Out& v7(u64 v) {
    for (; v >= 0x80; v >>= 7) bytes.push_back(std::uint8_t(v | 0x80));
    bytes.push_back(std::uint8_t(v));
    return *this;
  }
  Out& v15(u64 v) {
    for (; v >= 0x8000; v >>= 15) fixed((v & 0x7FFF) | 0x8000, 2);
    return fixed(v, 2);
  }
  // The 10-byte field of the prefix and of a block, filled in later.
  Out& reserved() { return zeros(10); }
  void patchReserved(u64 offset, u64 v) {
    Out field;
    field.v15(v);
    std::copy(field.bytes.begin(), field.bytes.end(), bytes.begin() + offset);
  }
};

// A NUMLEN32 (or with `wide` NUMLEN64) column in the V2 layout: no nulls;
// offset mode from `mean`, or delta mode from 0 without it; the table a
// caterpillar over the classes in order of first use. A column of no
// values is the all-null stream of the default null value.
inline Bytes numlenV2(const std::vector<u64>& values, bool wide, std::optional<u64> mean = std::nullopt) {
  const unsigned width = wide ? 64 : 32;
  const u64 mask = wide ? ~u64(0) : 0xFFFFFFFF;
  zefdb::test::BitPacker out;
  if (values.empty()) {
    const u64 null = wide ? 0x7FFFFFFFFFFFFFFF : 0xFFFFFFFF;
    out.bit(0).bit(1).varUint5(null).bit(1).varUint5(null).bit(0).bit(1).varUint5(1).varUint5(1).bit(0);
    return out.align().bytes();
  }
  struct Code {
    std::uint32_t cls;
    u64 further;
    unsigned bits;
  };
  std::vector<Code> codes;
  std::vector<std::uint32_t> classes;
  u64 base = mean.value_or(0) & mask;
  for (u64 value : values) {
    const u64 d = (value - base) & mask;
    const unsigned s = (d >> (width - 1)) & 1;
    const u64 x = ((s ? ~d : d) & mask) >> 1;
    const unsigned length = std::bit_width(x);
    const auto cls = std::uint32_t(4 * length + 2 * s + (d & 1));
    const unsigned bits = length < 2 ? 0 : length - 1;
    codes.push_back({cls, bits ? x & ((u64(1) << bits) - 1) : 0, bits});
    if (std::find(classes.begin(), classes.end(), cls) == classes.end()) classes.push_back(cls);
    if (!mean) base = value & mask;
  }
  out.bit(0).bit(0).bit(mean ? 1 : 0);
  if (mean) out.varUint5(*mean & mask);
  out.bit(0).bit(1);
  const std::uint32_t largest = *std::max_element(classes.begin(), classes.end());
  zefdb::test::caterpillarTable(out, classes, largest <= 1 ? 1 : std::bit_width(largest), false);
  const auto u = std::uint32_t(classes.size());
  for (const Code& code : codes) {
    const auto leaf = std::uint32_t(std::find(classes.begin(), classes.end(), code.cls) - classes.begin());
    zefdb::test::caterpillarCode(out, leaf, u);
    out.bits(code.further, code.bits);
  }
  return out.align().bytes();
}

// Id sets in each form; the test picks the one the form rule chooses, or
// another to see it refused.
inline Bytes bitmapSet(const std::vector<u64>& ids) {
  Out out;
  out.raw({2}).v7(ids.front());
  const u64 range = ids.back() - ids.front();
  Bytes bitmap((range + 7) / 8);
  for (u64 id : ids) {
    if (id == ids.front()) continue;
    const u64 i = id - ids.front() - 1;
    bitmap[i / 8] |= std::uint8_t(1 << (i % 8));
  }
  return out.append(bitmap).bytes;
}

inline Bytes markedSet(const std::vector<u64>& ids, bool wide) {
  Out out;
  return out.raw({1}).append(numlenV2(ids, wide)).bytes;
}

struct GroupSpec {
  u64 low;
  u64 count;
  Bytes set;
};

struct BlockSpec {
  u64 high;
  std::vector<GroupSpec> groups;
  std::optional<std::vector<u64>> groupOffsets = std::nullopt;  // in place of the true ones
};

struct FileSpec {
  std::uint32_t flags;
  std::vector<BlockSpec> blocks;
  u64 divisor = 256;
  std::uint32_t localeWord = kLocale1252;
};

class Builder {
 public:
  explicit Builder(const FileSpec& spec) : spec_(spec) {}

  Bytes build() {
    out_.raw({'2', 'X', 'D', 'I'}).u32(512).guid(0xF1).u32(spec_.localeWord).reserved();
    const u64 header = out_.at();
    out_.guid(0xA0).guid(0xFF);
    out_.guid(kUintEncoderGuid).v7(16).guid(0xB0);
    Out divisor;
    divisor.v15(spec_.divisor);
    out_.guid(ixx_test::kDivCrackerGuid).v7(divisor.at()).append(divisor.bytes);
    out_.v7(spec_.flags).v7(spec_.blocks.size());
    const u64 data = out_.at();
    std::vector<u64> highs, offsets;
    for (const BlockSpec& block : spec_.blocks) {
      highs.push_back(block.high);
      offsets.push_back(out_.at());
      keyBlock(block);
    }
    const u64 highKeys = out_.at();
    out_.append(keyArray(highs));
    const u64 blockOffsets = out_.at();
    out_.append(numberArray(offsets));
    const u64 directory = out_.at();
    out_.patchReserved(28, directory);
    out_.raw({4});
    for (auto [id, offset] : {std::pair{0x41, header}, {0x42, data}, {0x44, highKeys}, {0x45, blockOffsets}})
      out_.raw({id}).zeros(15).v15(offset);
    return out_.bytes;
  }

 private:
  bool compressed() const { return spec_.flags & ixx_test::keysize::kCompressedArrays; }
  bool wide() const { return spec_.flags & ixx_test::keysize::kNumlen64; }

  Bytes fixedArray(const std::vector<u64>& values, unsigned width) const {
    Out out;
    for (u64 v : values) out.fixed(v, width);
    return out.bytes;
  }
  Bytes keyArray(const std::vector<u64>& values) const {
    if (compressed()) return numlenV2(values, wide());
    const unsigned widthBits = spec_.flags & ixx_test::keysize::kKeyWidth;
    return fixedArray(values, widthBits == 0 ? 2 : widthBits);
  }
  Bytes numberArray(const std::vector<u64>& values) const {
    return compressed() ? numlenV2(values, wide()) : fixedArray(values, 4);
  }

  void keyBlock(const BlockSpec& block) {
    const u64 begin = out_.at();
    out_.v7(block.groups.size());
    const u64 field = out_.at();
    out_.reserved();
    std::vector<u64> lows, counts, setOffsets;
    for (const GroupSpec& group : block.groups) {
      setOffsets.push_back(out_.at() - begin);
      out_.append(group.set);
      lows.push_back(group.low);
      counts.push_back(group.count);
    }
    const u64 lowKeys = out_.at() - begin;
    out_.append(keyArray(lows));
    const u64 countArray = out_.at() - begin;
    out_.append(numberArray(counts));
    const bool withOffsets = spec_.flags & ixx_test::keysize::kGroupOffsets;
    const u64 groupOffsets = out_.at() - begin;
    if (withOffsets) out_.append(numlenV2(block.groupOffsets.value_or(setOffsets), wide()));
    const u64 directory = out_.at() - begin;
    out_.v7(block.groups.size() + (withOffsets ? 3 : 2));
    out_.v7(70).v15(setOffsets.front()).v7(71).v15(lowKeys).v7(72).v15(countArray);
    if (withOffsets) out_.v7(73).v15(groupOffsets);
    out_.patchReserved(field, directory);
  }

  const FileSpec& spec_;
  Out out_;
};

inline Bytes ixxFile(const FileSpec& spec) { return Builder(spec).build(); }

// The worked example: flags 0x404 (sets that may be bitmaps, 32-bit
// fixed-width keys), divisor 256, the keys 0x1234 {5, 6, 9}, 0x1299 {7} and
// 0x1334 {1}; 287 bytes.
//   0    prefix, directory offset 214
//   38   header: table id A0 x16, reserved id FF x16; encoder record at 70
//        (field id B0 x16); cracker record at 103 (divisor 256 = 00 01);
//        flags 0x404 = 84 08, 2 blocks
//   125  block 0 (high 0x12), G 2, block directory at +32: sets at +11
//        (02 05 09: 5, then bits 0 and 3 for 6 and 9) and +14 (02 07);
//        low keys 0x34 0x99 at +16; counts 3 1 at +24
//   167  block 1 (high 0x13), G 1, block directory at +21: set 02 01 at
//        +11; low key 0x34 at +13; count 1 at +17
//   198  high keys 0x12 0x13; 206 block offsets 125 167
//   214  directory: 0x41 38, 0x42 125, 0x44 198, 0x45 206
inline Bytes workedFile() {
  return hexBytes(
      "32 58 44 49 00 02 00 00 F1 F1 F1 F1 F1 F1 F1 F1 F1 F1 F1 F1 F1 F1 F1 F1 09 04 E4 04"
      " D6 00 00 00 00 00 00 00 00 00"
      " A0 A0 A0 A0 A0 A0 A0 A0 A0 A0 A0 A0 A0 A0 A0 A0 FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF"
      " 0F B6 EB DC 5B F5 E9 45 BA 63 98 C2 6B 57 F9 96 10 B0 B0 B0 B0 B0 B0 B0 B0 B0 B0 B0 B0 B0 B0 B0 B0"
      " E2 54 07 89 A7 48 70 4F A1 C4 FB F2 1F F4 D6 2F 02 00 01"
      " 84 08 02"
      " 02 20 00 00 00 00 00 00 00 00 00 02 05 09 02 07 34 00 00 00 99 00 00 00 03 00 00 00 01 00 00 00"
      " 04 46 0B 00 47 10 00 48 18 00"
      " 01 15 00 00 00 00 00 00 00 00 00 02 01 34 00 00 00 01 00 00 00 03 46 0B 00 47 0D 00 48 11 00"
      " 12 00 00 00 13 00 00 00 7D 00 00 00 A7 00 00 00"
      " 04 41 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 26 00 42 00 00 00 00 00 00 00 00 00 00 00 00 00"
      " 00 00 7D 00 44 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 C6 00 45 00 00 00 00 00 00 00 00 00 00"
      " 00 00 00 00 00 CE 00");
}

inline FileSpec workedSpec() {
  return {0x404,
          {{0x12, {{0x34, 3, hexBytes("02 05 09")}, {0x99, 1, hexBytes("02 07")}}},
           {0x13, {{0x34, 1, hexBytes("02 01")}}}}};
}

}  // namespace ixx_fixture
