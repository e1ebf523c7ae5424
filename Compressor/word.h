// The word coders WORD and RLEWORD (layout in word.cpp): every value is the
// Huffman code of its entry in a dictionary of the column's distinct
// values, which the stream carries as raw bytes; RLEWORD adds run lengths.
#pragma once

#include <cstdint>

#include "Compressor/genString.h"
#include "Compressor/hufftree.h"

namespace zefdb_utils {

class VekGenWordCompressor : public VekGenStringCompressor {
 public:
  // manager: the page source of the dictionary; null for the coder's own.
  explicit VekGenWordCompressor(genMemManager* manager = nullptr) : VekGenWordCompressor(manager, "WORD") {}

 protected:
  VekGenWordCompressor(genMemManager* manager, const char* kind) : VekGenStringCompressor(manager, kind) {}

  // Plain: repeat bits in V2 when repeatBit is set, never in 9.x.
  void setMode(Layout layout) override;
  void encodeColumn(Layout layout) override;
  void writeAllNull(Layout layout) override;

 private:
  void buildCode(Layout layout);
  void writeDictionary(Layout layout);
  void writeValues();
  bool hasNullEntry(Layout layout) const { return layout == Layout::v9x && nullCount != 0; }

  HuffTree byOccurrences;
  HuffTree byRuns;
  const HuffTree* currentCode = nullptr;
  std::uint32_t entryCount = 0;
  std::uint32_t dictionaryBytes = 0;
  std::uint32_t costBits = 0;
};

class VekGenRleWordCompressor final : public VekGenWordCompressor {
 public:
  explicit VekGenRleWordCompressor(genMemManager* manager = nullptr) : VekGenWordCompressor(manager, "RLEWORD") {}

 protected:
  // Runs are always priced, in both layouts.
  void setMode(Layout layout) override;
};

}  // namespace zefdb_utils
