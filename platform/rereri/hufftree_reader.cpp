#include "platform/rereri/hufftree_reader.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <utility>

namespace zefdb {
namespace {

using Children = std::vector<std::array<std::uint32_t, 2>>;
constexpr std::uint32_t kLeaf = HuffmanTable::kLeaf;

// bitLength of the writer: 1 for 0 and 1, else the significant bits.
unsigned bitLength(std::uint64_t v) { return v <= 1 ? 1 : static_cast<unsigned>(std::bit_width(v)); }

unsigned indexWidth(std::uint32_t u) { return bitLength(2 * std::uint64_t(u) - 2); }

std::uint64_t shapeBits(std::uint32_t u, ShapeForm form) {
  if (u <= 1) return 0;
  return 2 * std::uint64_t(u - 1) * (form == ShapeForm::flags ? 1 : indexWidth(u));
}

// Before anything is allocated for u leaves: the table's remaining fields
// must fit the bits left. Also keeps positions below kLeaf.
void checkRoom(BitReader& in, std::uint32_t u, std::uint64_t bitsNeeded) {
  if (bitsNeeded > in.bitsLeft() || u >= kLeaf)
    stream_fault::truncated(in.streamName(), in.bitPosition(), bitsNeeded, in.bitsLeft());
}

std::uint32_t readSymbolWidth(BitReader& in) {
  const std::uint32_t w = in.getVarUint5();
  if (w > 32) stream_fault::symbolWidth(in.streamName(), w);
  return w;
}

// Flag form: the n-th 0 bit met is the inner node at position n (from 1),
// the n-th 1 bit the leaf at position n - 1. The writer's merge order makes
// every node listed after its parent, so a node not yet named when its turn
// comes has none.
Children readFlagShape(BitReader& in, std::uint32_t u) {
  Children inner(u - 1);
  std::uint32_t nextInner = 1, nextLeaf = 0;
  for (std::uint32_t p = 0; p + 1 < u; ++p) {
    if (p >= nextInner) stream_fault::shapeNoParent(in.streamName(), p);
    for (std::uint32_t& child : inner[p]) {
      if (in.getBit()) {
        child = kLeaf | nextLeaf++;
      } else {
        if (nextInner == u - 1) stream_fault::shapeTooManyInner(in.streamName(), u);
        child = nextInner++;
      }
    }
  }
  assert(nextLeaf == u && nextInner == u - 1);
  return inner;
}

// Index form: a child r <= u-2 is the inner node at position r, r >= u-1
// the leaf at position r - (u-1). Children must come after their parent
// (r > p, which also rules out the root) and be named once.
Children readIndexShape(BitReader& in, std::uint32_t u) {
  Children inner(u - 1);
  const unsigned w = indexWidth(u);
  const std::uint64_t last = 2 * std::uint64_t(u) - 2;
  std::vector<bool> named(last + 1);
  for (std::uint32_t p = 0; p + 1 < u; ++p) {
    for (std::uint32_t& child : inner[p]) {
      const std::uint32_t r = in.getBits(w);
      if (r <= p || r > last) stream_fault::shapeChildOutside(in.streamName(), p, r, p + 1, last);
      const bool leaf = r >= u - 1;
      const std::uint32_t position = leaf ? r - (u - 1) : r;
      if (named[r]) stream_fault::shapeChildTwice(in.streamName(), leaf, position);
      named[r] = true;
      child = leaf ? kLeaf | position : position;
    }
  }
  return inner;
}

Children readShape(BitReader& in, std::uint32_t u, ShapeForm form) {
  if (u <= 1) return {};
  return form == ShapeForm::flags ? readFlagShape(in, u) : readIndexShape(in, u);
}

}  // namespace

HuffmanTable readHuffmanTable(BitReader& in, ShapeForm form) {
  const std::uint32_t u = in.getVarUint5();
  const std::uint32_t w = readSymbolWidth(in);
  checkRoom(in, u, shapeBits(u, form) + std::uint64_t(u) * w);
  HuffmanTable table;
  table.inner = readShape(in, u, form);
  table.symbols.resize(u);
  for (std::uint32_t& symbol : table.symbols) symbol = in.getBits(w);
  return table;
}

// The w-bit numbers are the leaf positions themselves and the second count
// repeats u; both are checked, the symbols are taken by position.
HuffmanTable readHuffmanTableVarSymbols(BitReader& in) {
  const std::uint32_t u = in.getVarUint5();
  const std::uint32_t w = readSymbolWidth(in);
  checkRoom(in, u, shapeBits(u, ShapeForm::index) + std::uint64_t(u) * w + 6 + 6 * std::uint64_t(u));
  HuffmanTable table;
  table.inner = readShape(in, u, ShapeForm::index);
  for (std::uint32_t p = 0; p < u; ++p) {
    const std::uint32_t listed = in.getBits(w);
    if (listed != p) stream_fault::varSymbolPosition(in.streamName(), p, listed);
  }
  const std::uint32_t again = in.getVarUint5();
  if (again != u) stream_fault::varSymbolCount(in.streamName(), again, u);
  table.symbols.resize(u);
  for (std::uint32_t& symbol : table.symbols) symbol = in.getVarUint5();
  return table;
}

HuffmanDecoder::HuffmanDecoder(HuffmanTable table) : table_(std::move(table)) {
  const std::size_t u = table_.symbols.size();
  if (u <= 1) {
    lookup_.push_back({u == 1 ? table_.symbols[0] : 0, 0, u == 1});
    return;
  }
  // Depth and low code bits of every node; parents come before children.
  std::vector<std::uint32_t> depth(u - 1), bits(u - 1), leafDepth(u), leafBits(u);
  std::uint32_t maxDepth = 0;
  for (std::size_t p = 0; p + 1 < u; ++p) {
    for (std::uint32_t branch = 0; branch < 2; ++branch) {
      const std::uint32_t child = table_.inner[p][branch];
      const std::uint32_t d = depth[p] + 1;
      const std::uint32_t b = bits[p] | (depth[p] < 32 ? branch << depth[p] : 0);
      if (child & kLeaf) {
        leafDepth[child & ~kLeaf] = d;
        leafBits[child & ~kLeaf] = b;
      } else {
        depth[child] = d;
        bits[child] = b;
      }
      maxDepth = std::max(maxDepth, d);
    }
  }
  lookupBits_ = std::min<unsigned>(maxDepth, kMaxLookupBits);
  lookup_.resize(std::size_t(1) << lookupBits_);
  for (std::uint32_t leaf = 0; leaf < u; ++leaf) {
    const std::uint32_t d = leafDepth[leaf];
    if (d > lookupBits_) continue;
    for (std::size_t i = leafBits[leaf]; i < lookup_.size(); i += std::size_t(1) << d)
      lookup_[i] = {table_.symbols[leaf], static_cast<std::uint8_t>(d), true};
  }
  for (std::uint32_t node = 0; node + 1 < u; ++node)
    if (depth[node] == lookupBits_) lookup_[bits[node]] = {node, static_cast<std::uint8_t>(lookupBits_), false};
}

}  // namespace zefdb
