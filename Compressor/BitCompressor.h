// zefdb_utils::BitCompressor: a vector of flags, one bit per value (null
// masks, part and point flags), in the cheapest of three forms: the bits as
// they are, their run lengths Huffman coded, or their run lengths number-
// length coded (layout in BitCompressor.cpp). The owner calls analyse, then
// write (the mode) and writeData (the body) where its own layout puts them.
#pragma once

#include <cstdint>
#include <vector>

#include "Compressor/hufftree.h"
#include "Compressor/numlen.h"
#include "Compressor/zeftypes.h"

namespace zefdb_utils {

class BitCompressor {
 public:
  enum class Form { raw, huffman, numberLength };

  // bits: nBits bits, bit j being bit j % 8 of byte j / 8; the bits of the
  // last byte above nBits are ignored. Returns the cost in bits of the form
  // that write and writeData will use.
  // REQUIRES: nBits >= 1.
  std::uint32_t analyse(const std::uint8_t* bits, std::uint32_t nBits);
  void write(VekBitStream* out);
  void writeData(VekBitStream* out);

  // Left by the last analyse. A run's value is its length - 1.
  std::uint32_t numberLengthCost = 0;  // header included
  std::uint32_t huffmanCost = 0;       // header included
  std::uint32_t longestRun = 0;        // largest run value
  std::uint32_t runCount = 0;
  std::uint32_t distinctCount = 0;     // different run values
  std::uint32_t bitCount = 0;
  std::uint32_t firstBit = 0;
  Form form = Form::raw;

 private:
  void recordRuns(const std::uint8_t* bits, std::uint32_t nBits);
  void buildRunTable();

  VekNL32compressor runCoder_;
  std::vector<std::uint32_t> runValues_;
  // The run table: the distinct run values ascending, and their counts.
  std::vector<std::uint32_t> runTableValues_;
  std::vector<std::uint32_t> runTableCounts_;
  // Over the indices of the run table.
  HuffTree tree_;
};

}  // namespace zefdb_utils
