// The FIXED compressor (layout in fixed.cpp): doubles as fixed-point
// integers of `precision` decimal places, coded with the length classes of
// the 32-bit number-length coder.
#pragma once

#include <cstdint>

#include "Compressor/hufftree.h"
#include "Compressor/numlen.h"
#include "Compressor/zeftypes.h"

namespace zefdb_utils {

class VekFixCompressor : public CBaseVekCompressor, public LengthClassWriter {
 public:
  static constexpr std::uint32_t kNullClass = 127;
  // The mode a column cannot take: a scaled difference lies outside 32 bits.
  static constexpr std::uint32_t kImpossible = 0xFFFFFFFF;

  int compress(IVekDataAccessor* column, Layout layout, VekBitStream* out) override;

  HuffTree offsetTree;
  HuffTree deltaTree;
  // The whole-number mean of the offset mode, in the column's own units.
  double mean = 0;
  std::uint32_t nullCount = 0;
  bool allNull = false;
  // Bits of each mode's codes and remaining bits, or kImpossible; compress
  // adds the tables before it chooses.
  std::uint32_t deltaBits = 0;
  std::uint32_t offsetBits = 0;

 private:
  template <typename Source>
  void analyse(Source source, Layout layout);
  double nullSubstitute(std::uint32_t row) const;
  bool useOffset() const { return !(deltaBits < offsetBits); }
  void writeHeader(Layout layout);
  void writeValues();
  void writeAllNull(Layout layout);

  std::uint32_t count_ = 0;
  // Per value: delta class << 16 | offset class.
  ScratchBuffer classes_;
  // Per value: the delta difference, then the offset difference.
  ScratchBuffer differences_;
  ScratchBuffer gathered_;
};

}  // namespace zefdb_utils
