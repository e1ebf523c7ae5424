// Reads the bit vectors that BitCompressor writes (layout comment of
// Compressor/BitCompressor): null masks and flag vectors, one bit per value,
// as a mode part and a data part that the owner stream places apart.
//
// Mode: 0 for raw; or 1, 1, the first bit, then either the number-length
// coder's 9.x header (which opens with a 0 bit) or the rest of the 10-bit
// value 5 (1, 0, 1, 0, 0, 0, 0, 0, 0, 0 in reading order) and an atom table
// whose leaves hold run values.
// Data: raw, the bits themselves. Coded, the run values (run length - 1) as
// number-length values or atom-table codes until the lengths add up to the
// bit count; the bit value alternates from the first bit.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "platform/rereri/bit_reader.h"
#include "platform/rereri/hufftree_reader.h"
#include "platform/rereri/numlen_reader.h"

namespace zefdb {

class BitVectorDecoder {
 public:
  // Reads the mode part (the writer's `write`) at the reader's position.
  explicit BitVectorDecoder(BitReader& in);

  // Reads the data part (`writeData`) at the reader's position, once: the
  // vector's nBits bits, a count the stream does not hold.
  std::vector<bool> decodeData(BitReader& in, std::size_t nBits);

 private:
  std::uint32_t nextRunValue(BitReader& in, std::size_t run);

  bool firstBit_ = false;
  std::optional<NumlenDecoder> numlen_;   // the number-length form
  std::optional<HuffmanDecoder> atoms_;  // the Huffman form
};

}  // namespace zefdb
