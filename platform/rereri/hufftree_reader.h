// Reads the Huffman tables that HuffTree writes (layout comment of
// Compressor/hufftree) and decodes their code words. A table lists the
// leaves by position (position 0 has the largest count) and the tree's
// shape, inner nodes from the root down, each node's branch-0 child before
// its branch-1 child. A code word's bit i is the branch at depth i, so the
// root's branch is the first bit read.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/rereri/bit_reader.h"

namespace zefdb {

// The two forms of a table's shape (the writer's flagForm argument).
enum class ShapeForm {
  index,  // each child as a number: an inner node's position or u-1 + a leaf position
  flags,  // each child as one bit, 1 for a leaf
};

// A table as the readers return it, always a whole tree: u leaves, u-1
// inner nodes (none for u <= 1), every child named once, and every inner
// child listed after its parent.
struct HuffmanTable {
  static constexpr std::uint32_t kLeaf = 0x80000000u;

  std::vector<std::uint32_t> symbols;  // per leaf position
  // Per inner node position (0 is the root): branch-0 child, branch-1 child;
  // an inner node's position, or kLeaf | a leaf position.
  std::vector<std::array<std::uint32_t, 2>> inner;
};

// writeTable: varUint5 u, varUint5 w, the shape in `form`, then each leaf's
// symbol in w bits, w the bit length of the largest symbol. A table of
// u = 0 still carries its w. Every table holds each symbol once.
HuffmanTable readHuffmanTable(BitReader& in, ShapeForm form);
// writeTableVarSymbols: varUint5 u, varUint5 w, the index-form shape, the
// positions 0..u-1 in w bits, w the bit length of u-1, varUint5 u again,
// each symbol as varUint5.
HuffmanTable readHuffmanTableVarSymbols(BitReader& in);
// The same into `table`, whose storage they reuse.
void readHuffmanTable(BitReader& in, ShapeForm form, HuffmanTable& table);
void readHuffmanTableVarSymbols(BitReader& in, HuffmanTable& table);
// writeAtomTable of the bit-vector coder: u, atomBits and the values, in
// the layout of the flag form; its atomBits is the bit length of the
// largest value, so the table is checked as writeTable's.
inline HuffmanTable readHuffmanAtomTable(BitReader& in) { return readHuffmanTable(in, ShapeForm::flags); }
// writeAtomTable of the symbol coders: the same fields, but every leaf
// carries its atom in `atomBits` bits (8 per atom byte), whatever the
// largest atom, and w must be atomBits. A table of no leaves is the caller's
// to tell apart: it carries no w.
void readHuffmanAtomTable(BitReader& in, std::uint32_t atomBits, HuffmanTable& table);

// Decodes code words by table lookup on the next few bits; codes longer
// than the lookup width finish bit by bit from the node the lookup reached.
// All inline, like the bit reader, for the decoding loops.
class HuffmanDecoder {
 public:
  // extraBits[s] bits follow the code of symbol s in the stream (none for
  // symbols past its end), for loops that take code and bits at once
  // (Entry::total). The span must outlive the decoder.
  using ExtraBits = std::span<const std::uint8_t>;

  static constexpr std::uint8_t kLongCode = 0xFF;  // Entry::total of a code past the lookup

  struct Entry {
    std::uint32_t target;  // leaf symbol, or the inner node at depth lookupBits
    std::uint8_t length;   // bits the entry takes
    std::uint8_t total;    // length and the symbol's extra bits, at most kLongCode; kLongCode when not a leaf
    bool leaf;
  };

  // The lookup as a value, for loops that read the stream's bits on their
  // own and keep it in registers.
  struct Lookup {
    const Entry* entries;
    std::uint64_t mask;
    // The entry of the code at the start of `window` (the next stream bits,
    // bit 0 first; zero past the end).
    const Entry& at(std::uint64_t window) const { return entries[window & mask]; }
  };

  explicit HuffmanDecoder(HuffmanTable table, ExtraBits extraBits = {});

  const HuffmanTable& table() const { return table_; }
  Lookup lookup() const { return {lookup_.data(), (std::uint64_t(1) << lookupBits_) - 1}; }

  // For a reader going from block to block: takeTable hands the table's
  // storage out, to be read into and given back to assign, which rebuilds
  // the lookup in the storage it has. In between, the decoder has no leaves.
  HuffmanTable takeTable();
  void assign(HuffmanTable table);

  // Reads one code word and returns its leaf's symbol. A one-leaf table
  // reads no bits; a table without leaves throws.
  [[gnu::always_inline]] std::uint32_t decode(BitReader& in) const {
    const Entry entry = lookup_[in.peekBits(lookupBits_)];
    if (!entry.leaf) return decodeLong(in, entry);
    in.skipBits(entry.length);
    return entry.target;
  }

 private:
  static constexpr unsigned kMaxLookupBits = 11;

  // Depth and low code bits (bit i the branch at depth i, for i < 32).
  struct Code {
    std::uint32_t depth;
    std::uint32_t bits;
  };

  [[gnu::always_inline]] std::uint32_t decodeLong(BitReader& in, Entry entry) const {
    if (table_.symbols.empty()) stream_fault::emptyTable(in.streamName(), in.bitPosition());
    // A code longer than the lookup: on from the node it reached.
    in.skipBits(lookupBits_);
    std::uint32_t node = entry.target;
    for (;;) {
      const std::uint32_t child = table_.inner[node][in.getBit()];
      if (child & HuffmanTable::kLeaf) return table_.symbols[child & ~HuffmanTable::kLeaf];
      node = child;
    }
  }

  void buildLookup();

  HuffmanTable table_;
  ExtraBits extraBits_;
  unsigned lookupBits_ = 0;
  std::vector<Entry> lookup_;  // at least 2^lookupBits_ entries
  // Kept for the next table.
  std::vector<Code> innerCodes_, leafCodes_;
  std::vector<std::uint32_t> leavesByDepth_;
};

// Decodes `count` code words into out[0..count), each symbol as T. One
// lookup per code: codes within the lookup come from the bits that one
// refill buffers (56 or more until the stream's last bytes), a longer code
// or the stream's end takes the checked decode. With 56 bits buffered, as
// many codes as the lookup's widest fit 56 times are taken unchecked: a
// loop of a fixed count leaves the branch predictor nothing to miss.
template <typename T>
void decodeSymbols(const HuffmanDecoder& codes, BitReader& in, T* out, std::size_t count) {
  const HuffmanDecoder::Lookup lookup = codes.lookup();
  const std::size_t unchecked = 56 / std::max(std::countr_one(lookup.mask), 1);
  for (std::size_t i = 0; i < count;) {
    in.refill();
    std::uint64_t window = in.window();
    const unsigned buffered = in.bitsBuffered();
    unsigned used = 0;
    const std::size_t start = i;
    // One code at the window; false for a code past the lookup, and when
    // `checked`, for codes past the bits buffered.
    const auto take = [&](bool checked) __attribute__((always_inline)) {
      const HuffmanDecoder::Entry& entry = lookup.at(window);
      if (!entry.leaf || (checked && used + entry.length > buffered)) return false;
      out[i] = static_cast<T>(entry.target);
      window >>= entry.length;
      used += entry.length;
      return true;
    };
    if (buffered >= 56 && count - i >= unchecked) {
      for (const std::size_t end = i + unchecked; i < end && take(false); ++i) {
      }
    } else {
      for (; i < count && take(true); ++i) {
      }
    }
    in.skipBitsFast(used);
    if (i == start) out[i++] = static_cast<T>(codes.decode(in));
  }
}

}  // namespace zefdb
