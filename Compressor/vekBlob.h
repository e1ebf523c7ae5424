// The BLOB compressor (layout in vekBlob.cpp), 9.x layout only: every
// present value on a byte boundary as its length and its bytes, raw or
// under one Huffman code over the 256 byte values, with a table of the
// values' offsets at the front and a null mask.
#pragma once

#include <cstdint>

#include "Compressor/BitCompressor.h"
#include "Compressor/hufftree.h"
#include "Compressor/zeftypes.h"

namespace zefdb_utils {

class VekBlobCompressor final : public CBaseVekCompressor {
 public:
  // Byte buffers as they are, texts as their UTF-16 code units, GUIDs as
  // their 32 lower-case hexadecimal digits; an empty variant is a null.
  // Refuses the V2 layout, a column of no values and a value of any other
  // type; nothing is written then.
  int compress(IVekDataAccessor* column, Layout layout, VekBitStream* out) override;

 private:
  template <typename Source>
  void analyse(Source& source);
  template <typename Source>
  void writeStream(Source& source);
  void writeHeader();
  template <typename Source>
  void writeValues(Source& source);
  void writeAllNull();

  const std::uint32_t* codes_ = nullptr;
  VekBitStream* stream_ = nullptr;
  std::uint64_t costBits_ = 0;
  std::uint32_t totalBytes_ = 0;
  std::uint32_t nullCount_ = 0;
  std::uint32_t count_ = 0;
  bool allNull_ = false;
  bool huffman_ = false;
  HuffTree byteCode_;
  BitCompressor nullMask_;
  ScratchBuffer maskBits_;
  ScratchBuffer offsets_;
  std::uint32_t tablePos_ = 0;
};

}  // namespace zefdb_utils
