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
// varUint5x64. A column without present values has the all-null header:
// 9.x the null leaf 0 holding symbol 0 in delta mode, V2 the null value as
// the mean in offset mode and the index form; one leaf of class 0 either way.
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

// Where a coder header stands in a stream. Its place fixes the V2 table
// form and what the header may say.
enum class CoderRole {
  column,      // a NUMLEN column, an RLENUMLEN value coder, a bit vector: V2 the index form
  runLengths,  // the run-length coder of an RLE stream: V2 no null flag, the var-symbols form
  textRunLengths,  // the same before the values of a text RLE stream, which also takes the
                   // index form for a single class-0 leaf: the coder of runs that writes no bits
                   // (values coded each on its own) and the all-null column's
  zipsValues,  // the ZIPS value coder: delta mode, V2 the var-symbols form, but in the all-null header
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
  NumlenDecoder(BitReader& in, NumlenStreamOptions options, CoderRole role = CoderRole::column);

  // Reads another coder header at the reader's position in place of this
  // one's, keeping the tables' storage: for a reader going from block to
  // block. The delta base starts again from 0.
  void readHeader(BitReader& in);

  // The value that every code gives without reading a bit, if so: a
  // one-leaf table of a class without remaining bits, in offset mode, or of
  // the difference 0 in delta mode. Nullopt for a null.
  std::optional<std::int64_t> fixedValue() const;

  // The next value in stream order; nullopt for a null (9.x: the null leaf;
  // V2: the header's null value, when the header announces nulls).
  std::optional<std::int64_t> decodeNext(BitReader& in);
  // Appends `count` values to `out`.
  void decodeValues(BitReader& in, std::size_t count, std::vector<std::optional<std::int64_t>>& out);
  // The next values.size() values into the caller's arrays: each value
  // sign-extended, a null as 0 with its flag set.
  // REQUIRES: nulls.size() == values.size().
  void decodeInto(BitReader& in, std::span<std::int64_t> values, std::span<std::uint8_t> nulls);

 private:
  // Two values' codes at once, for tables of short codes. A second value
  // is there when its code has bits, as every code of a pair table has.
  struct alignas(8) PairEntry {
    std::uint8_t cls[2];     // value classes or the null leaf's symbol
    std::uint8_t length[2];  // code bits
    // Code and remaining bits; the first HuffmanDecoder::kLongCode for a
    // code the loops leave.
    std::uint8_t total[2];
  };
  static constexpr unsigned kPairLookupBits = 4;

  void buildPairs();
  template <typename U>
  std::optional<std::int64_t> nextChecked(BitReader& in);
  template <typename U, bool offsetMode, bool nullValue>
  void decodeLoop(BitReader& in, std::int64_t* values, std::uint8_t* nulls, std::size_t count);

  NumlenStreamOptions options_;
  CoderRole role_;
  bool offsetMode_ = false;
  std::uint64_t mean_ = 0;
  std::uint64_t previous_ = 0;
  std::optional<std::uint64_t> nullValue_;  // V2
  // The 9.x null leaf holds kNullSymbol; a value code's Entry::total
  // counts its remaining bits.
  HuffmanDecoder huffman_;
  unsigned pairBits_ = 0;  // 0: no pairs
  std::vector<PairEntry> pairs_;  // at least 2^pairBits_ entries
};

// Decodes NUMLEN32 or NUMLEN64 column streams one after another (the blocks
// of a column) into the caller's arrays, keeping the coder's storage from
// one stream to the next.
class NumlenColumnDecoder {
 public:
  explicit NumlenColumnDecoder(NumlenStreamOptions options) : options_(options) {}

  // Decodes `stream`, a column of values.size() values, checked as
  // decodeNumlenColumn checks it; values and nulls as
  // NumlenDecoder::decodeInto gives them.
  void decode(std::span<const std::uint8_t> stream, std::span<std::int64_t> values, std::span<std::uint8_t> nulls);

 private:
  NumlenStreamOptions options_;
  std::optional<NumlenDecoder> coder_;  // from the first stream on
};

}  // namespace zefdb
