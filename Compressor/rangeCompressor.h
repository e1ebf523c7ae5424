// The RANGE compressor (layout in rangeCompressor.cpp): pairs of intervals
// of 32-bit integers held in byte buffers, each value a short prefix and two
// or four numbers coded by their length classes under one Huffman code; runs
// of empty values counted and, when cheaper, coded by an embedded 32-bit
// number-length coder.
#pragma once

#include <cstdint>

#include "Compressor/hufftree.h"
#include "Compressor/numlen.h"
#include "Compressor/zeftypes.h"

namespace zefdb_utils {

class VekRangeCompressor : public CBaseVekCompressor, public LengthClassWriter {
 public:
  static constexpr std::uint32_t kSymbols = 128;

  int compress(IVekDataAccessor* column, Layout layout, VekBitStream* out) override;

  HuffTree classTree;
  // E: the low 32 bits of intNullValue, given when its bit 63 is set.
  std::uint32_t emptyValue = 0;
  std::uint32_t emptyCount = 0;
  bool allEmpty = false;
  bool runsCoded = false;
  // Bit estimate for the buffer size.
  std::uint32_t cost = 0;
  std::uint32_t runCount = 0;
  // Codes the runs of empty values, each as its length - 1.
  VekNL32compressor runCoder;

 private:
  // What a value holds: the prefix it is written with.
  enum class Shape : std::uint8_t { empty, both, firstAbsent, secondAbsent };

  bool emptyGiven() const { return intNullValue < 0; }
  template <typename Rows>
  void analyse(Rows rows, std::uint32_t count);
  void writeHeader(Layout layout);
  void writeRunCoderHeader(Layout layout);
  void writeValues();
  void writeAllEmpty(Layout layout);

  std::uint32_t count_ = 0;
  // Per value: its shape, and its numbers' classes, 8 bits each, the first
  // number in the low byte.
  ScratchBuffer shapes_;
  ScratchBuffer classWords_;
  // The 2 or 4 numbers of every value that is not empty, in column order.
  ScratchBuffer numbers_;
  // Per run of empty values: its length - 1.
  ScratchBuffer runs_;
};

}  // namespace zefdb_utils
