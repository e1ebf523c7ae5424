// The code alphabet of the symbol and frequent-word coders and the values
// coded with it: each value is the codes of its pieces, then the code of
// the terminator, the atom 0. A piece is an atom (SYMBOL, RLESYMBOL,
// SEPSYMBOL) or an atom or a frequent word (FREQWORD, RLEFREQWORD).
//
// The tables, after the string frame's opening fields (genstring_reader.h):
// - symbol coders, 9.x: the code table in flag form whose leaves carry their
//   atoms in 8 x atomSize bits (writeAtomTable); nothing else.
// - symbol coders, V2: the code table in index form whose leaves carry
//   indexes into the atoms; then the atoms in the dictionary form with every
//   entry one atom (count, atomSize, count, then 0 + varUint5 1 and the
//   first atom, 0 + varUint5 0 and each further atom).
// - frequent-word coders, both layouts: the code table (9.x flag form, V2
//   index form) whose leaves carry alphabet indexes; varUint5 alphabet size;
//   varUint5 atomSize; varUint5 atoms of all entries; per entry the change
//   of its length in atoms in unary (ones, then a 0), from 0: the atoms
//   first, one atom each, raw in 8 x atomSize bits; then the words, two
//   atoms or more, each atom by its code.
// Atoms come in ascending order, so the atom 0 is index 0. A byte string
// holding the atom 0 was written with the terminator's code there and reads
// back cut at it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/rereri/bit_reader.h"
#include "platform/rereri/genstring_reader.h"
#include "platform/rereri/hufftree_reader.h"

namespace zefdb {

// Where decoded values go: their bytes one after another, the first `size`
// of `bytes`, which is grown with room past them.
struct ValueBytes {
  std::vector<std::uint8_t>& bytes;
  std::size_t size = 0;
};

class SymbolAlphabet {
 public:
  SymbolAlphabet();

  // The tables, read at the reader's position. `leaves`: a code table of no
  // leaves (a varUint5 0 alone) reads as false, the all-null form of the
  // symbol and frequent-word streams; anything else as true.
  bool readSymbolTables9x(BitReader& in, const StringHeader& header);
  bool readSymbolTablesV2(BitReader& in, const StringHeader& header);
  bool readFrequentWordTables(BitReader& in, const StringHeader& header, Layout layout);

  // Decodes `count` values into `out` from out.size on; ends[i] := where
  // value i ends. Checks each value against `longestBytes` and all of them
  // together against `totalBytes` while they come, so that a corrupt stream
  // stops early; returns the longest value's bytes. REQUIRES: a table with
  // leaves was read.
  std::size_t decodeValues(BitReader& in, std::size_t count, ValueBytes& out, std::size_t* ends,
                           std::uint64_t longestBytes, std::uint64_t totalBytes) const;

 private:
  void checkAtoms(BitReader& in) const;
  void setEntries(std::uint32_t count);
  void addEntry(const std::uint8_t* bytes, std::size_t length);
  void readWord(BitReader& in, std::uint32_t entry, std::uint64_t atoms, std::uint32_t atomSize);
  // `codes`: about how many codes the values take.
  void buildFused(std::uint64_t codes);

  // What the lookup's bits give at once, in one word: one or two codes
  // whose entries add up to 5 bytes or less, the second only after an atom
  // or a word, and the terminator after two such codes where it fits too. Byte 0 is the bits they take, 0 where the first code is past
  // the lookup or its entry longer; byte 1 their bytes; byte 2 is 1 when the
  // last code is the terminator; bytes 3..7 the entries' bytes, the
  // terminator's none.
  static constexpr unsigned kFusedBytes = 5;
  using Fused = std::uint64_t;

  HuffmanDecoder codes_;
  std::uint32_t atomSize_ = 1;
  std::uint32_t atomCount_ = 0;  // the first entries are the atoms
  // Entry e is bytes_[begin_[e] .. begin_[e + 1]); 8 bytes of room follow
  // the last, so that short entries copy as one 8-byte word.
  std::vector<std::uint8_t> bytes_;
  std::vector<std::uint32_t> begin_;
  std::size_t longestEntry_ = 0;
  std::uint32_t terminator_ = 0;
  std::vector<std::uint8_t> scratch_;
  std::vector<Fused> singles_;  // per lookup index: the first code alone
  std::vector<Fused> fused_;    // per index of the fused width
  std::uint64_t fusedMask_ = 0;
};

}  // namespace zefdb
