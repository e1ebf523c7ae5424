// Reads NUMLEN32 and NUMLEN64 column streams and the number-length coder
// that other compressors embed (layout comment of Compressor/numlen).
//
// A value is the Huffman code of its length class c = 4L + 2s + p, then
// L-1 remaining bits: x = 0, 1 or 2^(L-1) + those bits, m = 2x + (p ^ s),
// and the difference is m, or ~m when s is set. It is taken from the mean
// (offset mode) or from the previous present value, first 0 (delta mode).
//
// Coder header, 9.x: 0; null flag [varUint5 null leaf position]; mode
// [varUint5 mean]; 0; the table in flag form. V2: 0; null flag [varUint5
// null value]; mode [mean]; 0; table form: 1 the index-form table, 0 the
// var-symbols table. The 64-bit coder writes the null value and mean as
// varUint5x64.
//
// Column stream, 9.x: block header (two u16 byte sums), coder header, zero
// bits to a byte, values, zero bits to a byte. V2: coder header, values,
// zero bits to a byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/rereri/bit_reader.h"
#include "platform/rereri/hufftree_reader.h"

namespace zefdb {

enum class NumlenWidth { bits32, bits64 };

struct NumlenStreamOptions {
  NumlenWidth width;
  Layout layout;
};

// Decodes a whole NUMLEN32 or NUMLEN64 column stream holding `valueCount`
// values (the count is not in the stream). Values come back sign-extended;
// nulls as nullopt (in V2, the values equal to the null value that the
// header carries when the column had nulls). Throws CorruptStream on
// anything but an exact stream: sums, padding and length are checked.
std::vector<std::optional<std::int64_t>> decodeNumlenColumn(std::span<const std::uint8_t> stream,
                                                            std::size_t valueCount, NumlenStreamOptions options);

// The coder on its own, for streams that embed it: the constructor reads
// its header at the reader's position, decodeNext then one value at a time.
class NumlenDecoder {
 public:
  NumlenDecoder(BitReader& in, NumlenStreamOptions options) : NumlenDecoder(readHeader(in, options), options) {}

  // The next value in stream order; nullopt for a null (9.x: the null leaf;
  // V2: the header's null value, when the header announces nulls).
  std::optional<std::int64_t> decodeNext(BitReader& in);
  // Appends `count` values to `out`.
  void decodeValues(BitReader& in, std::size_t count, std::vector<std::optional<std::int64_t>>& out);

 private:
  struct Header {
    bool offsetMode = false;
    std::uint64_t mean = 0;
    std::optional<std::uint64_t> nullValue;  // V2
    HuffmanTable table;                      // the 9.x null leaf holds kNullSymbol
  };
  static Header readHeader(BitReader& in, NumlenStreamOptions options);
  NumlenDecoder(Header header, NumlenStreamOptions options);

  template <typename U>
  void decodeInto(BitReader& in, std::optional<std::int64_t>* values, std::size_t count);
  template <typename U, bool offsetMode>
  void decodeLoop(BitReader& in, std::optional<std::int64_t>* values, std::size_t count);

  NumlenStreamOptions options_;
  bool offsetMode_ = false;
  std::uint64_t mean_ = 0;
  std::uint64_t previous_ = 0;
  std::optional<std::uint64_t> nullValue_;  // V2
  HuffmanDecoder huffman_;
};

}  // namespace zefdb
