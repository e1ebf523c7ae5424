// The frequent-word coders FREQWORD and RLEFREQWORD (layout in
// freqWord.cpp): one Huffman code over the atoms of the column and the
// words (whole values, or pieces between separator atoms) that pay for a
// table entry. The null mask, the stream frame, the values writer and the
// all-null stream are those of the symbol coders (symbol.h).
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "Compressor/symbol.h"

namespace zefdb_utils {

class VekGenFreqWordCompressor : public VekGenSymbolCompressor {
 public:
  // manager: the page source of the dictionary; null for the coder's own.
  explicit VekGenFreqWordCompressor(genMemManager* manager = nullptr)
      : VekGenFreqWordCompressor(manager, "FREQWORD") {}

 protected:
  VekGenFreqWordCompressor(genMemManager* manager, const char* kind) : VekGenSymbolCompressor(manager, kind, true) {}

  // Also refuses a separatorValue that is no atom.
  void encodeColumn(Layout layout) override;
  void buildCode(Layout layout) override;
  void writeHeader(Layout layout) override;
  void writeValues() override;
  std::uint32_t estimateBits(Layout layout) override;

 private:
  // One word list of the build: the alphabet's weights (atoms, then the
  // words), the words in key order and the bits of spelling each by its
  // atoms' codes.
  struct WordCode {
    std::vector<std::uint32_t> weights;
    std::vector<KeyNode*> words;
    std::vector<std::uint32_t> spelledBits;
  };

  // Cuts the rare keys at their separators, walking the keys from the
  // longest to the shortest, pieces included (a piece is shorter than its
  // key, so that every key is reached after all it gets), and spells each
  // key still weighing something into the atoms' weights; the length
  // lists hold every key at the end.
  void splitRareKeys();
  void cutAtSeparators(KeyNode* node);
  // Drops the words whose table entry costs more than it saves, pass after
  // pass, until none is dropped; returns the last build's bits.
  std::uint32_t pruneWords(HuffTree& tree, WordCode& list);
  std::uint32_t spelledBitsOf(const KeyNode* word, const std::uint32_t* codes) const;

  // What writing a value needs beside the dictionary.
  struct ValueCodes {
    const std::uint32_t* codes;   // by alphabet index
    const std::uint32_t* direct;  // AtomTable::directCodes
    std::uint32_t terminator;
    std::uint32_t separator;
    bool anyWord;
  };
  // The codes of a value that is no word into out (a batch or a run's
  // code): its pieces, word codes or spelled, between separators.
  template <typename Out>
  void spellValue(const KeyNode* node, Out& out, const ValueCodes& c) const;
  // The first separator atom from `from` on, or `to`.
  const std::uint8_t* nextSeparator(const std::uint8_t* from, const std::uint8_t* to) const;

  // A rare key's pieces in order, as the cut found them, so that writing
  // its values neither looks for separators nor probes the dictionary
  // again: the key of a piece of two atoms or more (else null), its length
  // in bytes, and whether it ends the value (a separator follows the
  // others). A key without separator is one piece.
  struct Piece {
    const KeyNode* key;
    std::uint32_t length;
    bool last;
  };

  std::vector<Piece> pieces_;
  // Per length in atoms, the keys to walk: the dictionary's, then pieces,
  // as lists through one array (index + 1; 0 ends a list), so that a block
  // takes no vector per length; the array holds each key once.
  struct LengthLink {
    KeyNode* node;
    std::uint32_t next;
  };
  void addToLength(std::uint32_t atomsLong, KeyNode* node);
  std::vector<LengthLink> lengthLinks_;
  std::vector<std::uint32_t> lengthHeads_;
  std::vector<std::uint32_t> lengthTails_;
  WordCode byOccurrences_;
  WordCode byRuns_;
  const WordCode* chosen_ = nullptr;
  std::uint32_t dictionaryAtoms_ = 0;
  // A bit per hash of a word's length and first bytes: most pieces of a
  // value are no word, and are passed over without a dictionary probe.
  static std::uint32_t filterBit(std::uint32_t length, const std::uint8_t* bytes) {
    std::uint32_t head;
    std::memcpy(&head, bytes, 4);
    if (length < 4) head &= (1u << (8 * length)) - 1;
    return ((head ^ length) * 0x9E3779B1u) >> 20;
  }
  std::uint64_t wordFilter_[64] = {};
};

class VekGenRleFreqWordCompressor final : public VekGenFreqWordCompressor {
 public:
  explicit VekGenRleFreqWordCompressor(genMemManager* manager = nullptr)
      : VekGenFreqWordCompressor(manager, "RLEFREQWORD") {}

 protected:
  void setMode(Layout layout) override;
};

}  // namespace zefdb_utils
