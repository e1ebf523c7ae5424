// A worked example of a Zef container, built byte by byte from the layouts
// at the top of zef_main_reader.cpp and zei_index_reader.cpp: two physical
// fields, two logical fields (both with extents), two blocks.
//
// Main file (345 bytes): header; physical fields at 36 (A0: compressor C0,
// value size 4; A1: C1, 8); logical fields at 103 (B0 "ID" by formatter D0
// in A0; B1 "S" by D1 in A1, two more parameter bytes); mini-blocks at 214
// (block 0 wrote field 1 first: 21 22, then 11 12 13; block 1: field 0
// empty, field 1 31); blocks at 220 (E0: 3 records, E1: 200); directory
// at 272. GUIDs are 16 equal bytes: A0 means A0 A0 ... A0.
//
// Index file (343 bytes): header; header block naming main file F1, 2
// blocks, 2 descriptors; run of B1 at 84 (32-bit extent, then none); run of
// B0 at 126 (64-bit extent, then flags 7, which carries none); block GUIDs
// at 184; descriptor GUIDs at 216; run offsets at 248; directory at 252.
#pragma once

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <vector>

#include "platform/rereri/zef_container_reader.h"

namespace zef_fixture {

using Bytes = std::vector<std::uint8_t>;

inline zefdb::Guid guidOf(std::uint8_t fill) {
  zefdb::Guid guid;
  guid.fill(fill);
  return guid;
}

// Appends fields in the layouts' terms.
struct Out {
  Bytes bytes;

  std::size_t at() const { return bytes.size(); }
  Out& raw(std::initializer_list<int> values) {
    for (int v : values) bytes.push_back(std::uint8_t(v));
    return *this;
  }
  Out& zeros(std::size_t n) {
    bytes.insert(bytes.end(), n, 0);
    return *this;
  }
  Out& u32(std::uint32_t v) { return raw({int(v & 0xFF), int(v >> 8 & 0xFF), int(v >> 16 & 0xFF), int(v >> 24)}); }
  Out& u64(std::uint64_t v) { return u32(std::uint32_t(v)).u32(std::uint32_t(v >> 32)); }
  Out& i32(std::int32_t v) { return u32(std::uint32_t(v)); }
  Out& i64(std::int64_t v) { return u64(std::uint64_t(v)); }
  Out& f64(double v) { return u64(std::bit_cast<std::uint64_t>(v)); }
  Out& guid(std::uint8_t fill) {
    bytes.insert(bytes.end(), 16, fill);
    return *this;
  }
  Out& id(std::uint8_t first) { return raw({first}).zeros(15); }
  // A Vluint15 of one word: v < 32768.
  Out& w15(std::size_t v) {
    if (v >= 0x8000) throw std::logic_error("w15 takes one-word values");
    return raw({int(v & 0xFF), int(v >> 8)});
  }
  void patchW15(std::size_t offset, std::size_t v) {
    bytes[offset] = std::uint8_t(v & 0xFF);
    bytes[offset + 1] = std::uint8_t(v >> 8);
  }
};

struct MainOptions {
  bool logFields = true;
  bool blocks = true;  // the blocks and mini-blocks sections
};

inline Bytes mainFile(const MainOptions& options = {}) {
  Out o;
  o.raw({'2', 'K', 'E', 'V'}).u32(2304).guid(0xF1).u32(1023).w15(0).zeros(6);

  const std::size_t physAt = o.at();
  o.raw({2});
  o.guid(0xA0).guid(0xC0).raw({4});
  o.guid(0xA1).guid(0xC1).raw({8});

  const std::size_t logAt = o.at();
  if (options.logFields) {
    o.raw({2});
    o.guid(0xB0).raw({4, 'I', 0, 'D', 0}).guid(0xD0).raw({17, 0x06}).guid(0xA0);
    o.guid(0xB1).raw({2, 'S', 0}).guid(0xD1).raw({19, 0x12}).guid(0xA1).raw({0x05, 0x0A});
  }

  const std::size_t miniAt = o.at();
  const std::size_t blocksAt = miniAt + 6;
  if (options.blocks) {
    o.raw({0x21, 0x22, 0x11, 0x12, 0x13, 0x31});
    o.raw({2});
    o.guid(0xE0).raw({3}).w15(miniAt + 2).w15(3).w15(miniAt).w15(2);
    o.guid(0xE1).raw({0xC8, 0x01}).w15(miniAt + 5).w15(0).w15(miniAt + 5).w15(1);
  }

  const std::size_t directoryAt = o.at();
  o.patchW15(28, directoryAt);
  o.raw({1 + options.logFields + 2 * options.blocks}).id(0x15).w15(physAt);
  if (options.logFields) o.id(0x16).w15(logAt);
  if (options.blocks) o.id(0x14).w15(blocksAt).id(0x12).w15(miniAt);
  return o.bytes;
}

inline Bytes indexFile() {
  Out o;
  o.raw({'9', 'I', 'E', 'Z'}).u32(2304).guid(0xF2).u32(1023).w15(252).zeros(6);
  o.guid(0xF1).guid(0xFF).raw({2, 2}).zeros(14);
  // 84: run of B1
  o.f64(1000.5).f64(-20.25).f64(0.5).raw({2}).i32(10).i32(-3).i32(250).i32(40).raw({0});
  // 126: run of B0
  o.f64(-180).f64(-90).f64(1e-9).raw({6}).i64(5000000000).i64(-1).i64(6000000000).i64(7).raw({7});
  // 184: block GUIDs, 216: descriptor GUIDs, 248: run offsets
  o.guid(0xE0).guid(0xE1);
  o.guid(0xB1).guid(0xB0);
  o.w15(84).w15(126);
  // 252: directory
  o.raw({5}).id(0x31).w15(36).id(0x32).w15(84).id(0x34).w15(184).id(0x35).w15(216).id(0x36).w15(248);
  return o.bytes;
}

}  // namespace zef_fixture
