// zefdb_utils::HuffTree: a Huffman code over a small alphabet, the cost of
// its table and the table in its three stream forms (layout in hufftree.cpp).
//
// Code entries: one u32 per symbol, code length x 2^24 + code bits; bit i of
// the code is the branch at depth i, so putBits(entry, entry >> 24) sends the
// root's branch first. Lengths never exceed kMaxCodeLength.
#pragma once

#include <cstdint>

#include "Compressor/zeftypes.h"

namespace zefdb_utils {

// The forms a table takes in a stream (layout in hufftree.cpp): writeTable
// with its shape as flag bits or as child indexes, or writeTableVarSymbols.
enum class TableForm { flags, index, varSymbols };

class HuffTree {
 public:
  static constexpr std::uint32_t kMaxCodeLength = 24;

  HuffTree() = default;
  HuffTree(const HuffTree&) = delete;
  HuffTree& operator=(const HuffTree&) = delete;

  // Returns the sum over the symbols of frequency x code length.
  std::uint32_t build(const std::uint32_t* freq, int n);

  const std::uint32_t* getCodes() const { return codes_; }
  std::uint32_t getMaxCodeLength() const { return maxCodeLength_; }
  // Position in the written leaf list (largest count first), -1 for a symbol
  // that is not a leaf.
  int getLeafPosition(std::uint32_t symbol) const;

  // Bits of writeTable in `form`; symbolBits 0 means the width writeTable
  // uses. The var-symbols form has widths of its own and ignores symbolBits.
  std::uint32_t getTableCost(TableForm form, std::uint32_t symbolBits) const;
  // Bits of the symbol part that writeTableVarSymbols adds.
  std::uint32_t getVarSymbolsCost() const;

  // The var-symbols form has the shape of the index form.
  void writeShape(VekBitStream* out, TableForm form) const;
  void writeTable(VekBitStream* out, TableForm form) const;
  void writeTableVarSymbols(VekBitStream* out) const;
  // REQUIRES: values has an entry for every leaf symbol.
  void writeAtomTable(VekBitStream* out, const std::uint32_t* values, std::uint32_t atomBits) const;

 private:
  struct Node {
    std::uint32_t symbol;
    std::uint32_t count;
    // Inner node: the indexes of the second-merged child (branch 0) and of
    // the first-merged child (branch 1), each in full: a table of more than
    // 32767 leaves has node indexes above 16 bits.
    std::uint32_t child[2];
    // Depth << 24 | the branch bits from the root, as a code entry.
    std::uint32_t path;
  };

  void assignCodes();
  std::uint32_t limitCodeLengths();
  std::uint32_t symbolWidth() const;

  std::uint32_t usedCount_ = 0;
  std::uint32_t maxCodeLength_ = 0;
  std::uint32_t* codes_ = nullptr;
  Node* root_ = nullptr;
  Node* nodes_ = nullptr;
  std::uint32_t largestSymbol_ = 0;
  ScratchBuffer buffer_;
};

}  // namespace zefdb_utils
