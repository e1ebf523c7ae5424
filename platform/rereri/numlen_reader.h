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
#include <type_traits>
#include <vector>

#include "platform/rereri/bit_reader.h"
#include "platform/rereri/hufftree_reader.h"
#include "platform/rereri/numlen_classes.h"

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
  runLengths,  // the run-length coder of an RLE stream or of RANGE's empty runs: V2 no null flag, the var-symbols form
  textRunLengths,  // the same before the values of a text RLE stream, which also takes the
                   // index form for a single class-0 leaf: the coder of runs that writes no bits
                   // (values coded each on its own) and the all-null column's
  fixedValues,  // the FIXED value coder: offset mode from 0, its 9.x all-null header too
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
  // The delta base starts again from 0, as before the first value: for a
  // reader that goes back to a value of the stream.
  void restart() { previous_ = 0; }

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

  // The header's fields, for layouts that fix them: the null flag, the
  // mode, the mean and the table (its 9.x null leaf holding
  // numlen_class::kNullSymbol).
  bool announcesNulls() const { return announcesNulls_; }
  bool offsetMode() const { return offsetMode_; }
  std::uint64_t mean() const { return mean_; }
  const HuffmanTable& table() const { return huffman_.table(); }

  // The coder's state as a value, for decoding loops that walk a stream's
  // bytes by bit position and take this coder's values among other fields:
  // the loop's copy stays in registers while the loop makes no call. A value
  // that take() leaves goes to decodeNext, with the copy put back first and
  // got again after. REQUIRES: `width` is the coder's.
  template <NumlenWidth width>
  class Walk {
   public:
    using U = std::conditional_t<width == NumlenWidth::bits32, std::uint32_t, std::uint64_t>;

    explicit Walk(const NumlenDecoder& coder) { get(coder); }
    void get(const NumlenDecoder& coder);
    void put(NumlenDecoder& coder) const;

    // The value at bit `position` of `bytes`, whose code also starts
    // `codeWindow`: the window at `position`, or what an earlier window
    // holds from there, at least 11 bits (the lookup's). Moves `position`
    // past it. False, and nothing taken, when the code lies past the lookup.
    // REQUIRES: 8 bytes from bytes + position / 8 and from
    // bytes + (position + 11) / 8.
    [[gnu::always_inline]] bool take(const std::uint8_t* bytes, std::size_t& position, std::uint64_t codeWindow,
                                     bool& isNull, std::int64_t& value) {
      return takeAs<kOwnFlag, kOwnFlag>(bytes, position, codeWindow, isNull, value);
    }
    // The same for a loop made for the coder's mode and V2 null value (1 or
    // 0 each), which then need no place of their own in the loop.
    // REQUIRES: offsetMode and withNullValue are the coder's.
    static constexpr int kOwnFlag = -1;
    template <int offsetMode, int withNullValue>
    [[gnu::always_inline]] bool takeAs(const std::uint8_t* bytes, std::size_t& position, std::uint64_t codeWindow,
                                       bool& isNull, std::int64_t& value);
    bool offsetMode() const { return offsetMode_; }
    bool withNullValue() const { return hasNullValue_; }

   private:
    template <int offsetMode, int withNullValue>
    [[gnu::always_inline]] bool takeEntry(const HuffmanDecoder::Entry& entry, const std::uint8_t* bytes,
                                          std::size_t& position, bool& isNull, std::int64_t& value);

    HuffmanDecoder::Lookup lookup_;
    bool offsetMode_;
    U base_;  // the mean, or the previous value in delta mode
    bool hasNullValue_;
    U nullValue_;
  };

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
  bool announcesNulls_ = false;
  bool offsetMode_ = false;
  std::uint64_t mean_ = 0;
  std::uint64_t previous_ = 0;
  std::optional<std::uint64_t> nullValue_;  // V2
  // The 9.x null leaf holds kNullSymbol; a value code's Entry::total
  // counts its remaining bits.
  HuffmanDecoder huffman_;
  unsigned pairBits_ = 0;  // 0: no pairs
  bool pairsBuilt_ = false;  // for this header
  std::vector<PairEntry> pairs_;  // at least 2^pairBits_ entries
};

// Reads a coder header at the reader's position into `coder`, which is made
// there for the first header and keeps its storage for the later ones.
void readNumlenHeader(BitReader& in, std::optional<NumlenDecoder>& coder, NumlenStreamOptions options,
                      CoderRole role = CoderRole::column);

template <NumlenWidth width>
void NumlenDecoder::Walk<width>::get(const NumlenDecoder& coder) {
  lookup_ = coder.huffman_.lookup();
  offsetMode_ = coder.offsetMode_;
  base_ = static_cast<U>(offsetMode_ ? coder.mean_ : coder.previous_);
  hasNullValue_ = coder.nullValue_.has_value();
  nullValue_ = static_cast<U>(coder.nullValue_.value_or(0));
}

template <NumlenWidth width>
void NumlenDecoder::Walk<width>::put(NumlenDecoder& coder) const {
  if (!offsetMode_) coder.previous_ = base_;
}

// Code and remaining bits from one window when they fit its 57 bits; the
// remaining bits from a second window after the code when they fit that
// one's (64-bit values of many bits). Longer ones take the checked reads.
// A table of one leaf is taken without its window, so that the position
// of the next field need not wait for this one's load.
template <NumlenWidth width>
template <int offsetMode, int withNullValue>
inline bool NumlenDecoder::Walk<width>::takeAs(const std::uint8_t* bytes, std::size_t& position,
                                               std::uint64_t codeWindow, bool& isNull, std::int64_t& value) {
  if (lookup_.mask == 0)
    return takeEntry<offsetMode, withNullValue>(*lookup_.entries, bytes, position, isNull, value);
  return takeEntry<offsetMode, withNullValue>(lookup_.at(codeWindow), bytes, position, isNull, value);
}

template <NumlenWidth width>
template <int offsetMode, int withNullValue>
inline bool NumlenDecoder::Walk<width>::takeEntry(const HuffmanDecoder::Entry& entry, const std::uint8_t* bytes,
                                                  std::size_t& position, bool& isNull, std::int64_t& value) {
  U remaining;
  if (entry.total <= kWindowBits) [[likely]] {  // a code past the lookup has the total kLongCode
    remaining = static_cast<U>((windowAt(bytes, position) & numlen_class::kLowBits[entry.total]) >> entry.length);
  } else {
    const unsigned remainingBits = entry.total - entry.length;
    if (!entry.leaf || remainingBits > kWindowBits) return false;
    remaining = static_cast<U>(windowAt(bytes, position + entry.length) & numlen_class::kLowBits[remainingBits]);
  }
  position += entry.total;
  isNull = entry.target == numlen_class::kNullSymbol;  // 9.x: the null leaf keeps the delta base
  if (isNull) return true;
  const U v = base_ + numlen_class::differenceOf<U>(entry.target, remaining);
  if (!(offsetMode == kOwnFlag ? offsetMode_ : offsetMode == 1)) base_ = v;
  isNull = (withNullValue == kOwnFlag ? hasNullValue_ : withNullValue == 1) && v == nullValue_;
  value = numlen_class::toSigned(v);
  return true;
}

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
