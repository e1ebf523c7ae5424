// Reads BLOB column streams (the layout comment of the BLOB compressor),
// 9.x only: the block header (two u16 byte sums); the offset table, u32
// present values then per present value the u32 byte offset of its length
// field from the stream's first byte; null flag; Huffman flag; varUint5
// bytes of all values; [nulls: the null mask's mode part,
// bit_vector_reader.h]; [Huffman: the byte code table, flag form, leaves
// the byte values]; zero bits to a byte | [nulls: the mask's data, bit set
// = null]; per present value on a byte boundary: varUint7 length, then its
// bytes, as codes or raw in whole 32-bit words completed by zero bytes;
// zero bits to a byte. The header sum was taken while the offset table was
// zero, and the table's u16 words were added to it after.
// Every value null: the block header and an offset table of no values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/rereri/genstring_reader.h"
#include "platform/rereri/hufftree_reader.h"

namespace zefdb {

// Decodes a whole BLOB stream of `valueCount` values (the count is not in
// the stream). Throws CorruptStream on anything but an exact stream: sums,
// padding, offsets, counts and length are checked.
StringColumn decodeBlobColumn(std::span<const std::uint8_t> stream, std::size_t valueCount);

// Decodes BLOB streams one after another (the blocks of a column), keeping
// the tables' storage from one stream to the next.
class BlobColumnDecoder {
 public:
  BlobColumnDecoder();

  // Decodes `stream` into `out` in place of what it held, checked as
  // decodeBlobColumn checks it.
  void decode(std::span<const std::uint8_t> stream, std::size_t valueCount, StringColumn& out);

 private:
  void readValues(BitReader& in, bool huffman, std::uint32_t totalBytes, StringColumn& out);

  HuffmanDecoder codes_;
  std::vector<std::uint32_t> offsets_;
  std::vector<bool> nulls_;
  std::vector<std::size_t> ends_;  // per present value
};

}  // namespace zefdb
