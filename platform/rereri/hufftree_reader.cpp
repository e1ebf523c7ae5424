#include "platform/rereri/hufftree_reader.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>
#include <optional>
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
void readFlagShape(BitReader& in, std::uint32_t u, Children& inner) {
  inner.resize(u - 1);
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
}

// Index form: a child r <= u-2 is the inner node at position r, r >= u-1
// the leaf at position r - (u-1). Children must come after their parent
// (r > p, which also rules out the root) and be named once.
void readIndexShape(BitReader& in, std::uint32_t u, Children& inner) {
  inner.resize(u - 1);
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
}

void readShape(BitReader& in, std::uint32_t u, ShapeForm form, Children& inner) {
  if (u <= 1)
    inner.clear();
  else if (form == ShapeForm::flags)
    readFlagShape(in, u, inner);
  else
    readIndexShape(in, u, inner);
}

// The symbols of a table as they are read: their bitwise OR, whose bit
// length is the largest one's, and those below 256 (every length class)
// marked in one pass.
class SymbolSet {
  static constexpr std::uint32_t kMarkedMost = 1 << 16;

 public:
  void add(std::uint32_t symbol) {
    any_ |= symbol;
    std::uint64_t& word = marks_[(symbol >> 6) & 3];
    const std::uint64_t bit = std::uint64_t(1) << (symbol & 63);
    markedTwice_ |= (word & bit) != 0;
    word |= bit;
  }

  // The writer's w is the bit length of the largest value it writes in w
  // bits. `what` names that value in the fault text.
  void checkWidth(BitReader& in, std::uint32_t w, const std::vector<std::uint32_t>& symbols, const char* what) const {
    if (w != bitLength(any_))
      stream_fault::symbolWidthNotLength(in.streamName(), w, *std::max_element(symbols.begin(), symbols.end()), what);
  }

  // A tree has one leaf per symbol. `symbols` are the ones added. Symbols
  // that fit a small bit set (entry indexes, say) are marked in it; others
  // are sorted.
  void checkDistinct(BitReader& in, const std::vector<std::uint32_t>& symbols) const {
    if (any_ < 256 && !markedTwice_) return;
    if (any_ < kMarkedMost) {
      // No symbol is above their OR.
      std::uint64_t seen[kMarkedMost / 64];
      std::fill_n(seen, any_ / 64 + 1, 0);
      bool repeated = false;
      for (std::uint32_t symbol : symbols) {
        const std::uint64_t bit = std::uint64_t(1) << (symbol & 63);
        repeated |= (seen[symbol >> 6] & bit) != 0;
        seen[symbol >> 6] |= bit;
      }
      if (!repeated) return;
    }
    std::vector<std::uint32_t> sorted(symbols);
    std::sort(sorted.begin(), sorted.end());
    const auto repeated = std::adjacent_find(sorted.begin(), sorted.end());
    if (repeated == sorted.end()) return;
    const auto first = std::find(symbols.begin(), symbols.end(), *repeated);
    const auto second = std::find(first + 1, symbols.end(), *repeated);
    stream_fault::symbolTwice(in.streamName(), *repeated, first - symbols.begin(), second - symbols.begin());
  }

 private:
  std::uint32_t any_ = 0;
  std::uint64_t marks_[4] = {};
  bool markedTwice_ = false;  // below 256, where each symbol has a mark of its own
};

// A fixed width (atom tables) in place of the largest symbol's.
void readFixedWidthTable(BitReader& in, ShapeForm form, std::optional<std::uint32_t> fixedWidth,
                         HuffmanTable& table) {
  const std::uint32_t u = in.getVarUint5();
  const std::size_t widthAt = in.bitPosition();
  const std::uint32_t w = readSymbolWidth(in);
  if (fixedWidth && w != *fixedWidth) stream_fault::atomTableWidth(in.streamName(), widthAt, w, *fixedWidth);
  checkRoom(in, u, shapeBits(u, form) + std::uint64_t(u) * w);
  readShape(in, u, form, table.inner);
  table.symbols.resize(u);
  SymbolSet set;
  for (std::uint32_t& symbol : table.symbols) set.add(symbol = in.getBits(w));
  if (u == 0) return;
  if (!fixedWidth) set.checkWidth(in, w, table.symbols, "largest symbol");
  set.checkDistinct(in, table.symbols);
}

}  // namespace

void readHuffmanTable(BitReader& in, ShapeForm form, HuffmanTable& table) {
  readFixedWidthTable(in, form, std::nullopt, table);
}

void readHuffmanAtomTable(BitReader& in, std::uint32_t atomBits, HuffmanTable& table) {
  readFixedWidthTable(in, ShapeForm::flags, atomBits, table);
}

// The w-bit numbers are the leaf positions themselves and the second count
// repeats u; both are checked, the symbols are taken by position.
void readHuffmanTableVarSymbols(BitReader& in, HuffmanTable& table) {
  const std::uint32_t u = in.getVarUint5();
  const std::uint32_t w = readSymbolWidth(in);
  if (u != 0 && w != bitLength(u - 1))
    stream_fault::symbolWidthNotLength(in.streamName(), w, u - 1, "last leaf position");
  checkRoom(in, u, shapeBits(u, ShapeForm::index) + std::uint64_t(u) * w + 6 + 6 * std::uint64_t(u));
  readShape(in, u, ShapeForm::index, table.inner);
  for (std::uint32_t p = 0; p < u; ++p) {
    const std::uint32_t listed = in.getBits(w);
    if (listed != p) stream_fault::varSymbolPosition(in.streamName(), p, listed);
  }
  const std::uint32_t again = in.getVarUint5();
  if (again != u) stream_fault::varSymbolCount(in.streamName(), again, u);
  table.symbols.resize(u);
  SymbolSet set;
  for (std::uint32_t& symbol : table.symbols) set.add(symbol = in.getVarUint5());
  set.checkDistinct(in, table.symbols);
}

HuffmanTable readHuffmanTable(BitReader& in, ShapeForm form) {
  HuffmanTable table;
  readHuffmanTable(in, form, table);
  return table;
}

HuffmanTable readHuffmanTableVarSymbols(BitReader& in) {
  HuffmanTable table;
  readHuffmanTableVarSymbols(in, table);
  return table;
}

HuffmanDecoder::HuffmanDecoder(HuffmanTable table, ExtraBits extraBits)
    : table_(std::move(table)), extraBits_(extraBits) {
  buildLookup();
}

HuffmanTable HuffmanDecoder::takeTable() {
  HuffmanTable table = std::move(table_);
  table_.symbols.clear();
  table_.inner.clear();
  buildLookup();
  return table;
}

void HuffmanDecoder::assign(HuffmanTable table) {
  table_ = std::move(table);
  buildLookup();
}

void HuffmanDecoder::buildLookup() {
  const std::size_t u = table_.symbols.size();
  auto leafEntry = [&](std::uint32_t symbol, unsigned length) {
    const unsigned extra = symbol < extraBits_.size() ? extraBits_[symbol] : 0;
    const unsigned total = std::min<unsigned>(length + extra, kLongCode);
    return Entry{symbol, static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(total), true};
  };
  // The lookup keeps the largest size it had: entries past 2^lookupBits_
  // are never read, and growing it again would clear them.
  if (u <= 1) {
    lookupBits_ = 0;
    if (lookup_.empty()) lookup_.resize(1);
    lookup_[0] = u == 1 ? leafEntry(table_.symbols[0], 0) : Entry{0, 0, kLongCode, false};
    return;
  }
  // Parents come before children.
  innerCodes_.resize(u - 1);
  leafCodes_.resize(u);
  innerCodes_[0] = {0, 0};
  std::uint32_t maxDepth = 0;
  for (std::size_t p = 0; p + 1 < u; ++p) {
    const Code parent = innerCodes_[p];
    for (std::uint32_t branch = 0; branch < 2; ++branch) {
      const std::uint32_t child = table_.inner[p][branch];
      const Code code{parent.depth + 1, parent.bits | (parent.depth < 32 ? branch << parent.depth : 0)};
      if (child & kLeaf)
        leafCodes_[child & ~kLeaf] = code;
      else
        innerCodes_[child] = code;
    }
    maxDepth = std::max(maxDepth, parent.depth + 1);
  }
  lookupBits_ = std::min<unsigned>(maxDepth, kMaxLookupBits);

  // The leaves within the lookup, by depth.
  std::array<std::uint32_t, kMaxLookupBits + 2> firstAt{};
  for (const Code& code : leafCodes_)
    if (code.depth <= lookupBits_) ++firstAt[code.depth + 1];
  for (unsigned d = 1; d < firstAt.size(); ++d) firstAt[d] += firstAt[d - 1];
  leavesByDepth_.resize(firstAt[lookupBits_ + 1]);
  std::array<std::uint32_t, kMaxLookupBits + 2> next = firstAt;
  for (std::uint32_t leaf = 0; leaf < u; ++leaf) {
    const std::uint32_t d = leafCodes_[leaf].depth;
    if (d <= lookupBits_) leavesByDepth_[next[d]++] = leaf;
  }

  // By doubling: after depth d, the first 2^d entries hold the codes of up
  // to d bits at every index that starts with them. Every index gets its
  // leaf, or the inner node at the lookup's depth, since the tree is whole.
  if (lookup_.size() < std::size_t(1) << lookupBits_) lookup_.resize(std::size_t(1) << lookupBits_);
  Entry* entries = lookup_.data();
  for (unsigned d = 1; d <= lookupBits_; ++d) {
    const std::size_t half = std::size_t(1) << (d - 1);
    std::memcpy(entries + half, entries, half * sizeof(Entry));
    for (std::uint32_t i = firstAt[d]; i < firstAt[d + 1]; ++i) {
      const std::uint32_t leaf = leavesByDepth_[i];
      entries[leafCodes_[leaf].bits] = leafEntry(table_.symbols[leaf], d);
    }
  }
  for (std::uint32_t node = 0; node + 1 < u; ++node)
    if (innerCodes_[node].depth == lookupBits_)
      entries[innerCodes_[node].bits] = {node, static_cast<std::uint8_t>(lookupBits_), kLongCode, false};
}

}  // namespace zefdb
