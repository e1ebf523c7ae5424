// The POINT and POINT64 compressors (layout in point.cpp): one template over
// the width of the grid integers, intType for POINT, int64Type for POINT64.
// Each record's first point is snapped to the field's grid and its two grid
// integers are number-length coded under one Huffman code; in the 9.x
// layout a flag bit array and embedded coders add the nulls, Z values, M
// values and point IDs.
#pragma once

#include <cstdint>

#include "Compressor/BitCompressor.h"
#include "Compressor/double.h"
#include "Compressor/hufftree.h"
#include "Compressor/numlen.h"
#include "Compressor/zeftypes.h"

namespace decore {
class shp_t;
}

namespace zefdb_utils {

using intType = std::int32_t;
using int64Type = std::int64_t;

template <typename Int>
class VekPointCompressor : public CBaseVekCompressor, public LengthClassWriter {
 public:
  static constexpr std::uint32_t kSymbols = sizeof(Int) == 4 ? 128 : 256;

  int compress(IVekDataAccessor* column, Layout layout, VekBitStream* out) override;

  // The block of a column's records, from either source (point.cpp).
  template <typename Source>
  void compressShapes(Source source, Layout layout);

  HuffTree offsetTree;
  HuffTree deltaTree;
  BitCompressor flagCoder;
  std::uint32_t flagWidth = 0;
  std::uint32_t zCount = 0;
  std::uint32_t zNullCount = 0;
  std::uint32_t mCount = 0;
  std::uint32_t idCount = 0;
  Int meanX = 0;
  Int meanY = 0;
  Int firstX = 0;
  Int firstY = 0;
  std::uint32_t nullCount = 0;
  bool allNull = false;
  // Bits of x and y in each mode; the block adds the table costs.
  std::uint32_t deltaCost = 0;
  std::uint32_t offsetCost = 0;
  VekDblCompressor mCoder;
  VekNL64compressor zCoder;
  VekNL32compressor idCoder;

 private:
  template <typename Source>
  void gather(Source& source, Layout layout);
  void analyseGrid(Layout layout);
  void gatherKinds();
  void packFlags(std::uint32_t count);
  std::uint32_t allocationBytes(Layout layout, std::uint32_t flagBits) const;
  void writeHeader(Layout layout);
  void writeValues(Layout layout);
  bool useDelta() const { return deltaCost < offsetCost; }

  // Two words per present record, x then y: delta class << 16 | offset class.
  ScratchBuffer classWords;
  // The grid point of every present record, x then y, in record order.
  ScratchBuffer gridPoints;
  // 9.x: Z integers, Z null flags, point IDs and M values, each section in
  // the order of the records that carry it.
  ScratchBuffer valueArea;
  // One nibble per record (bit 0 null, 1 Z, 2 M, 3 ID), packed in place
  // into the flag bit array of the kinds present.
  ScratchBuffer pointFlags;
  std::int64_t* zValues = nullptr;
  std::uint8_t* zNullFlags = nullptr;
  std::int32_t* idValues = nullptr;
  double* mValues = nullptr;
  std::uint32_t recordCount = 0;
};

}  // namespace zefdb_utils
