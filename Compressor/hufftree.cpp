// Huffman tables as the streams carry them. u is the number of leaves; the
// leaf list runs from the largest count to the smallest; inner nodes are
// listed from the root (position 0) downwards, each with its branch-0 child
// first, then its branch-1 child.
//
// writeTable, flag or index form (TableForm::flags, TableForm::index):
//   varUint5     u
//   varUint5     w, the bit length of the largest leaf symbol
//   shape        only when u > 1:
//                  flag form:  per child 1 bit, 1 = leaf. The n-th inner
//                              child met is list position n (1, 2, ...), the
//                              n-th leaf child met is leaf position n-1.
//                  index form: per child r in bitLength(2u-2) bits; r <= u-2
//                              is the inner node at list position r, r >= u-1
//                              the leaf at position r-(u-1).
//   u x w bits   the leaf symbols, leaf position 0 first
// writeTableVarSymbols (TableForm::varSymbols):
//   varUint5 u, varUint5 w = bitLength(u-1), index-form shape, the numbers
//   0 .. u-1 in w bits each, varUint5 u again, then each leaf symbol as a
//   varUint5, leaf position 0 first.
// writeAtomTable:
//   varUint5 u, varUint5 atomBits, flag-form shape, then each leaf's value
//   in atomBits bits.
//
// Example: frequencies {1, 2, 4, 8} give the codes 0 (symbol 3), 1 0, 1 1 0
// and 1 1 1 (symbol 0), in writing order; the leaf list is 3, 2, 1, 0; the
// flag-form shape is 10 10 11 and the flag-form table the 26 bits
// 84 50 6F 00; the index-form shape is 3 1 4 2 5 6.
#include "Compressor/hufftree.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <vector>

#include "Compressor/grid.h"
#include "Compressor/radix.h"
#include "core/exception.h"

namespace zefdb_utils {

namespace {

[[noreturn]] void throwAtomSizeTooLarge() {
  decore::src_location_t(u"Compressor\\hufftree", 280).raise(u"atomSize > 4");
}

// Number of 6-bit groups putVarUint5 writes for v.
std::uint32_t varUint5Groups(std::uint32_t v) {
  std::uint32_t groups = 1;
  for (; v >= 32; v >>= 5) ++groups;
  return groups;
}

}  // namespace

// ---------------------------------------------------------------------------
// Build
// ---------------------------------------------------------------------------

std::uint32_t HuffTree::build(const std::uint32_t* freq, int n) {
  usedCount_ = 0;
  maxCodeLength_ = 0;
  largestSymbol_ = 0;
  root_ = nullptr;
  std::uint32_t symbols = n > 0 ? static_cast<std::uint32_t>(n) : 0;
  std::uint32_t nodeOffset = (4 * symbols + 7) & ~7u;
  std::uint8_t* memory = buffer_.reserve(nodeOffset + 2 * symbols * static_cast<std::uint32_t>(sizeof(Node)));
  codes_ = reinterpret_cast<std::uint32_t*>(memory);
  nodes_ = reinterpret_cast<Node*>(memory + nodeOffset);

  if (symbols == 0) return 0;
  std::memset(codes_, 0, 4 * std::size_t(symbols));
  std::uint32_t u = 0;
  for (std::uint32_t i = 0; i < symbols; ++i) {
    nodes_[u] = Node{i, freq[i], {0, 0}, 0};
    u += freq[i] != 0;
  }
  usedCount_ = u;
  if (u == 0) return 0;
  largestSymbol_ = nodes_[u - 1].symbol;
  root_ = nodes_;
  if (u == 1) return 0;

  // Equal counts by ascending symbol, so that a column always gives the same
  // bytes; any order decodes. The leaves are in symbol order, so a stable
  // sort by count gives that order; the inner nodes' room holds the spare.
  std::uint32_t counts = 0;
  for (std::uint32_t i = 1; i < u; ++i) counts |= nodes_[i].count ^ nodes_[0].count;
  radixSort<4>(nodes_, nodes_ + u, nodes_ + u, differingBytes(counts) >> 4,
               [](const Node& node, std::size_t k) { return (node.count >> (24 - 8 * k)) & 0xFF; });
  // Two queues: the leaves by count, and the merged nodes, whose counts
  // never decrease as they are made. A tie takes the leaf first, and of
  // merged nodes the one made first: every new node goes behind all nodes
  // of its count. Node u is unused, so that node u + 1 + k is the k-th made.
  std::uint32_t nextLeaf = 0, nextMerged = u + 1, made = u + 1;
  const auto take = [&] {
    if (nextLeaf < u && (nextMerged == made || nodes_[nextLeaf].count <= nodes_[nextMerged].count)) return nextLeaf++;
    return nextMerged++;
  };
  std::uint32_t total = 0;
  for (; made < 2 * u; ++made) {
    const std::uint32_t first = take();
    const std::uint32_t second = take();
    Node& node = nodes_[made];
    node = Node{0, nodes_[first].count + nodes_[second].count, {second, first}, 0};
    total += node.count;
  }
  root_ = &nodes_[2 * u - 1];
  assignCodes();
  if (maxCodeLength_ > kMaxCodeLength) total = limitCodeLengths();
  return total;
}

// Parents have higher indices than their children, so one walk down the
// inner nodes reaches every node after its parent. Codes deeper than the
// entry holds are left 0 here; limitCodeLengths then rebuilds the tree
// before anything reads them.
void HuffTree::assignCodes() {
  const std::uint32_t u = usedCount_;
  maxCodeLength_ = 0;
  nodes_[2 * u - 1].path = 0;
  for (std::uint32_t i = 2 * u - 1; i > u; --i) {
    const std::uint32_t depth = nodes_[i].path >> 24;
    const std::uint32_t bits = nodes_[i].path & 0xFFFFFF;
    const std::uint32_t branch1 = depth < kMaxCodeLength ? 1u << depth : 0;
    const std::uint32_t* const child = nodes_[i].child;
    for (std::uint32_t b = 0; b < 2; ++b) {
      Node& node = nodes_[child[b]];
      node.path = (depth + 1) << 24 | bits | (b ? branch1 : 0);
      if (child[b] < u) codes_[node.symbol] = depth + 1 <= kMaxCodeLength ? node.path : 0;
    }
    maxCodeLength_ = std::max(maxCodeLength_, depth + 1);
  }
}

// Reached only by skewed counts, whose deepest codes do not fit the 24 bits
// of an entry. Moves leaves up level by level keeping the code complete (the
// bit-count adjustment of the JPEG standard, Annex K.3), gives the shortest
// lengths to the largest counts, and lays the inner nodes out level by level,
// leaves before inner nodes, in the order the shape lists them. The table
// forms then describe the new tree as they describe any other. Returns the
// new sum of frequency x length.
std::uint32_t HuffTree::limitCodeLengths() {
  const std::uint32_t u = usedCount_;
  std::vector<std::uint32_t> perLevel(maxCodeLength_ + 1, 0);
  for (std::uint32_t i = 0; i < u; ++i) ++perLevel[nodes_[i].path >> 24];
  for (std::uint32_t i = maxCodeLength_; i > kMaxCodeLength; --i) {
    while (perLevel[i] > 0) {
      std::uint32_t j = i - 2;
      while (perLevel[j] == 0) --j;
      assert(j > 0);
      perLevel[i] -= 2;
      perLevel[i - 1] += 1;
      perLevel[j + 1] += 2;
      perLevel[j] -= 1;
    }
  }

  // Leaf position q is leaf index u-1-q: ascending lengths in leaf-list order.
  std::uint32_t total = 0;
  std::uint32_t level = 0, leftOnLevel = 0;
  for (std::uint32_t q = 0; q < u; ++q) {
    while (leftOnLevel == 0) leftOnLevel = perLevel[++level];
    --leftOnLevel;
    total += nodes_[u - 1 - q].count * level;
  }
  const std::uint32_t deepest = level;

  // innerOnLevel[d]: inner nodes at depth d; every one has two children.
  std::vector<std::uint32_t> innerOnLevel(deepest + 1, 0);
  for (std::uint32_t d = deepest; d >= 1; --d) innerOnLevel[d - 1] = (perLevel[d] + innerOnLevel[d]) / 2;
  assert(innerOnLevel[0] == 1);

  auto leafIndex = [u](std::uint32_t position) { return u - 1 - position; };
  auto innerIndex = [u](std::uint32_t position) { return 2 * u - 1 - position; };
  std::uint32_t nextLeaf = 0, nextInner = 1, parentPosition = 0;
  for (std::uint32_t d = 0; d < deepest; ++d) {
    std::uint32_t slot = 0;
    auto takeChild = [&] { return slot++ < perLevel[d + 1] ? leafIndex(nextLeaf++) : innerIndex(nextInner++); };
    for (std::uint32_t k = 0; k < innerOnLevel[d]; ++k) {
      Node& parent = nodes_[innerIndex(parentPosition++)];
      std::uint32_t branch0 = takeChild();
      std::uint32_t branch1 = takeChild();
      parent.child[0] = branch0;
      parent.child[1] = branch1;
    }
  }
  assignCodes();
  return total;
}

int HuffTree::getLeafPosition(std::uint32_t symbol) const {
  for (std::uint32_t i = 0; i < usedCount_; ++i)
    if (nodes_[i].symbol == symbol) return static_cast<int>(usedCount_ - 1 - i);
  return -1;
}

// ---------------------------------------------------------------------------
// Cost
// ---------------------------------------------------------------------------

std::uint32_t HuffTree::symbolWidth() const { return bitLength(largestSymbol_); }

std::uint32_t HuffTree::getTableCost(TableForm form, std::uint32_t symbolBits) const {
  const std::uint32_t u = usedCount_;
  if (form == TableForm::varSymbols) return getTableCost(TableForm::index, bitLength(u - 1)) + getVarSymbolsCost();
  if (symbolBits == 0) symbolBits = symbolWidth();
  std::uint32_t shape = u <= 1 ? 0 : form == TableForm::flags ? 2 * u - 2 : (u - 1) * 2 * bitLength(2 * u - 2);
  return 6 * varUint5Groups(u) + 6 * varUint5Groups(symbolBits) + u * symbolBits + shape;
}

std::uint32_t HuffTree::getVarSymbolsCost() const {
  std::uint32_t bits = 6 * varUint5Groups(usedCount_);
  for (std::uint32_t i = 0; i < usedCount_; ++i) bits += 6 * varUint5Groups(nodes_[i].symbol);
  return bits;
}

// ---------------------------------------------------------------------------
// Tables
// ---------------------------------------------------------------------------

void HuffTree::writeShape(VekBitStream* out, TableForm form) const {
  const std::uint32_t u = usedCount_;
  if (u <= 1) return;
  const std::uint32_t root = 2 * u - 1;
  if (form != TableForm::flags) {
    const std::uint32_t width = bitLength(2 * u - 2);
    BitBatch shape(out);
    for (std::uint32_t i = root; i > u; --i) {
      for (std::uint32_t child : nodes_[i].child) {
        std::uint32_t r = root - child;
        shape.add(r >= u ? r - 1 : r, width);
      }
    }
    shape.flush();
    return;
  }
  // Collected from bit 0 upward and written a whole word at a time.
  std::uint32_t word = 0, filled = 0;
  for (std::uint32_t i = root; i > u; --i) {
    for (std::uint32_t child : nodes_[i].child) {
      word |= std::uint32_t(child < u) << filled;
      if (++filled == 32) {
        out->putDword(word);
        word = filled = 0;
      }
    }
  }
  out->putBits(word, filled);
}

void HuffTree::writeTable(VekBitStream* out, TableForm form) const {
  if (form == TableForm::varSymbols) {
    writeTableVarSymbols(out);
    return;
  }
  const std::uint32_t width = symbolWidth();
  out->putVarUint5(usedCount_);
  out->putVarUint5(width);
  writeShape(out, form);
  BitBatch symbols(out);
  for (std::uint32_t i = usedCount_; i-- > 0;) symbols.add(nodes_[i].symbol, width);
  symbols.flush();
}

void HuffTree::writeTableVarSymbols(VekBitStream* out) const {
  const std::uint32_t u = usedCount_;
  const std::uint32_t width = bitLength(u - 1);
  out->putVarUint5(u);
  out->putVarUint5(width);
  writeShape(out, TableForm::index);
  for (std::uint32_t position = 0; position < u; ++position) out->putBits(position, width);
  out->putVarUint5(u);
  for (std::uint32_t i = u; i-- > 0;) out->putVarUint5(nodes_[i].symbol);
}

void HuffTree::writeAtomTable(VekBitStream* out, const std::uint32_t* values, std::uint32_t atomBits) const {
  if ((atomBits + 7) / 8 > 4) throwAtomSizeTooLarge();
  out->putVarUint5(usedCount_);
  out->putVarUint5(atomBits);
  writeShape(out, TableForm::flags);
  for (std::uint32_t i = usedCount_; i-- > 0;) out->putBits(values[nodes_[i].symbol], atomBits);
}

}  // namespace zefdb_utils
