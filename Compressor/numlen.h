// The number-length coder (layout in numlen.cpp) and the NUMLEN32 and
// NUMLEN64 compressors built on it. Other compressors embed whole coder
// objects, point their `stream` at their own and drive the analysis, cost,
// header and value operations themselves.
#pragma once

#include <bit>
#include <cstdint>
#include <type_traits>

#include "Compressor/hufftree.h"
#include "Compressor/zeftypes.h"
#include "platform/win/types.h"

namespace zefdb_utils {

// Length class of a difference d: 4L + 2s + p, with p the lowest bit of d,
// s its sign, and L the bit length of (s ? ~d : d) >> 1 (unsigned).
// L is the bit length of m | 1 less one, which needs no test for zero.
inline std::uint32_t lengthClass(std::int32_t d) {
  const std::uint32_t u = static_cast<std::uint32_t>(d);
  const std::uint32_t sign = static_cast<std::uint32_t>(d >> 31);
  const std::uint32_t length = static_cast<std::uint32_t>(std::bit_width((u ^ sign) | 1)) - 1;
  return 4 * length + (sign & 2) + (u & 1);
}
inline std::uint32_t lengthClass(std::int64_t d) {
  const std::uint64_t u = static_cast<std::uint64_t>(d);
  const std::uint64_t sign = static_cast<std::uint64_t>(d >> 63);
  const std::uint32_t length = static_cast<std::uint32_t>(std::bit_width((u ^ sign) | 1)) - 1;
  return 4 * length + static_cast<std::uint32_t>(sign & 2) + static_cast<std::uint32_t>(u & 1);
}

// a - b in Int's width, wrapping.
template <typename Int>
Int wrappingSub(Int a, Int b) {
  using U = std::make_unsigned_t<Int>;
  return static_cast<Int>(static_cast<U>(a) - static_cast<U>(b));
}

// The further bits of a difference d of class c with L = c / 4 >= 2: the low
// L-1 bits of x.
inline std::uint32_t furtherBitsOf(std::uint32_t c, std::uint32_t d) {
  return (((c & 2) ? ~d : d) >> 1) & ((1u << (c / 4 - 1)) - 1);
}
inline std::uint64_t furtherBitsOf(std::uint32_t c, std::uint64_t d) {
  return (((c & 2) ? ~d : d) >> 1) & ((std::uint64_t(1) << (c / 4 - 1)) - 1);
}

// The further bits after the codes of a class histogram: class c carries
// c/4 - 1 of them from class 8 up to the null class, which has none.
template <std::uint32_t kSymbols>
std::uint32_t furtherBits(const std::uint32_t* histogram) {
  std::uint32_t bits = 0;
  for (std::uint32_t c = 8; c < kSymbols - 1; ++c) bits += (c / 4 - 1) * histogram[c];
  return bits;
}

// The mean of the offset mode, truncated toward zero: the 32-bit coders sum
// in 64-bit integers, the 64-bit coders in doubles.
std::int32_t meanOf(std::int64_t sum, std::uint32_t count);
std::int64_t meanOf(double sum, std::uint32_t count);

// A null value missing from the class table: file and line are the caller's.
[[noreturn]] void throwNullValNotFound(const WCHAR* file, int line);

// A number of a coder header: a 32-bit value as varUint5 of its u32, a 64-bit
// value as varUint5x64.
inline void putVarNumber(VekBitStream* out, std::int32_t v) { out->putVarUint5(static_cast<std::uint32_t>(v)); }
inline void putVarNumber(VekBitStream* out, std::int64_t v) { out->putVarUint5x64(static_cast<std::uint64_t>(v)); }

// The table form of a coder header: flag form in 9.x, index form in V2.
constexpr TableForm headerTableForm(Layout layout) {
  return layout == Layout::v9x ? TableForm::flags : TableForm::index;
}

// The value coder header of a column without a present value, in either
// layout (numlen.cpp); only V2 writes nullValue.
template <typename Int>
void putAllNullHeader(VekBitStream* out, Layout layout, Int nullValue);

// The leading fields of every compressor that writes length classes, and the
// one value writer they share.
struct LengthClassWriter {
  const std::uint32_t* codes = nullptr;
  std::uint32_t currentClass = 0;
  VekBitStream* stream = nullptr;

  // The code of currentClass, then the difference's remaining bits. Never a
  // null: the caller writes the null class's code itself.
  void encodeValue(const std::int32_t& difference);
  void encodeValue(const std::int64_t& difference);
};

// A class table laid out for writing values in whole words: per class its
// code and the count and mask of its further bits; the null class, the last
// symbol, has none. U is the unsigned width of the differences.
template <typename U>
class LengthCodes {
 public:
  static constexpr std::uint32_t kSymbols = sizeof(U) == 4 ? 128 : 256;

  // codes: a HuffTree's code table over kSymbols classes.
  explicit LengthCodes(const std::uint32_t* codes) : codes_(codes) {
    for (std::uint32_t c = 0; c < kSymbols; ++c) {
      furtherCount_[c] = c < 8 || c == kSymbols - 1 ? 0 : c / 4 - 1;
      furtherMask_[c] = furtherCount_[c] == 0 ? 0 : (U(1) << furtherCount_[c]) - 1;
    }
  }

  // The code of class c alone, as a null is written.
  void addCode(BitBatch& out, std::uint32_t c) const { out.add(codes_[c] & 0xFFFFFF, codes_[c] >> 24); }

  // What encodeValue writes: the code of class c, then the further bits of
  // difference (the low L-1 bits of x, m >> 1 with m the difference,
  // complemented when negative).
  void add(BitBatch& out, std::uint32_t c, U difference) const {
    using S = std::make_signed_t<U>;
    const U m = difference ^ static_cast<U>(static_cast<S>(difference) >> (8 * sizeof(U) - 1));
    const U further = (m >> 1) & furtherMask_[c];
    const std::uint32_t code = codes_[c];
    const std::uint32_t codeLength = code >> 24;
    const std::uint32_t count = furtherCount_[c];
    if (codeLength + count <= 32) {
      out.add((code & 0xFFFFFF) | static_cast<std::uint32_t>(further) << codeLength, codeLength + count);
      return;
    }
    out.add(code & 0xFFFFFF, codeLength);
    if (count <= 32) {
      out.add(static_cast<std::uint32_t>(further), count);
    } else {
      out.add(static_cast<std::uint32_t>(further), 32);
      out.add(static_cast<std::uint32_t>(static_cast<std::uint64_t>(further) >> 32), count - 32);
    }
  }

 private:
  const std::uint32_t* codes_;
  U furtherMask_[kSymbols];
  std::uint32_t furtherCount_[kSymbols];
};

// State and operations common to both widths. Int is the value type.
template <typename Int>
class NumLenCoder : public CBaseVekCompressor, public LengthClassWriter {
 public:
  static constexpr std::uint32_t kSymbols = sizeof(Int) == 4 ? 128 : 256;
  static constexpr std::uint32_t kNullClass = kSymbols - 1;

  // The 9.x all-null coder header: null position 0, delta mode, a one-leaf
  // table of symbol 0.
  void writeAllNullHeader();

  HuffTree offsetTree;
  HuffTree deltaTree;
  Int mean = 0;
  std::uint32_t nullCount = 0;
  bool allNull = false;

 protected:
  struct ValueBits {
    std::uint32_t delta;
    std::uint32_t offset;
  };

  // Both passes over one source; the V2 layout substitutes the null value
  // for missing values and makes them ordinary ones.
  template <typename Source>
  ValueBits analyseSource(Source source, Layout layout, bool deltaAllowed);
  // The value bits of the last analysis of source. After each present
  // value follow(out) may add bits of its own to the same batch.
  template <typename Source>
  void writeSource(Source source, bool useOffset);
  template <typename Source, typename Follow>
  void writeSource(Source source, bool useOffset, Follow& follow);
  template <bool kOffset, typename Source, typename Follow>
  void writeSourceInMode(Source& source, const HuffTree& tree, Follow& follow);
  template <typename Source>
  void writeBlock(Source source, Layout layout, bool useOffset, const HuffTree& tree, int nullNotFoundLine,
                  std::uint32_t allocateBytes);
  void writeAllNullStream(Layout layout, std::uint32_t allocateBytes);
  // The "nullVal not found" check names the compressor's own source: the
  // file and line of its fault.
  void writeCoderHeader(Layout layout, bool useOffset, const HuffTree& tree, const WCHAR* nullNotFoundFile,
                        int nullNotFoundLine);
  Int nullValue() const { return static_cast<Int>(intNullValue); }

  // Per value: delta class << 16 | offset class.
  ScratchBuffer classes_;
  ScratchBuffer gathered_;
};

// The analysing operations take the 9.x rules, those ending in V2 the V2
// rules; a non-zero null flag marks a null. Each writing operation follows
// the analysis of the same input form with the same values.
class VekNL32compressor : public NumLenCoder<std::int32_t> {
 public:
  int compress(IVekDataAccessor* column, Layout layout, VekBitStream* out) override;

  void analyse(const std::int32_t* values, std::uint32_t count);
  void analyseV2(const std::int32_t* values, std::uint32_t count);
  void analyseFlagged(const std::int32_t* values, const std::uint8_t* nullFlags, std::uint32_t count);
  void analyseFlaggedV2(const std::int32_t* values, const std::uint8_t* nullFlags, std::uint32_t count);
  // The values at first and every strideBytes after it (a field of an array
  // of records), all present.
  void analyseStrided(const std::int32_t* first, std::uint32_t count, std::uint32_t strideBytes);

  std::uint32_t getCost(Layout layout) const;
  void writeHeader(Layout layout);
  // The header form embedding compressors write in the V2 layout.
  void writeHeaderVarSymbols();
  void writeAllNull(Layout layout);
  void writeValues(const std::int32_t* values, std::uint32_t count);
  void writeFlaggedValues(const std::int32_t* values, const std::uint8_t* nullFlags, std::uint32_t count);
  void resetPrevious() { previous = 0; }
  // REQUIRES: value is present and is the analysed value at index.
  void encodeNext(std::int32_t value, std::uint32_t index);
  // The same bits into a batch; table is laid out from this coder's codes.
  void encodeNext(BitBatch& out, const LengthCodes<std::uint32_t>& table, std::int32_t value, std::uint32_t index) {
    const std::int32_t difference = nextDifference(value, index);
    table.add(out, currentClass, static_cast<std::uint32_t>(difference));
  }

  HuffTree* chosenTree = nullptr;
  // When false the analysis takes the offset mode alone.
  bool deltaAllowed = true;
  bool useOffset = false;
  // Bits of the chosen mode, table included.
  std::uint32_t cost = 0;
  std::int32_t previous = 0;

 private:
  template <typename Source>
  void analyseAndChoose(Source source, Layout layout);
  // The difference encodeNext writes; sets currentClass.
  std::int32_t nextDifference(std::int32_t value, std::uint32_t index) {
    const std::uint32_t entry = reinterpret_cast<const std::uint32_t*>(classes_.data)[index];
    if (useOffset) {
      currentClass = entry & 0xFFFF;
      return wrappingSub(value, mean);
    }
    currentClass = entry >> 16;
    const std::int32_t difference = wrappingSub(value, previous);
    previous = value;
    return difference;
  }
};

// The numbers that follow the present values of a 64-bit column, one after
// each in column order, coded by an embedded 32-bit coder in its own mode
// and table: DOUBLE's exponents, DATETIME's milliseconds (double.h). With
// no coder none follow. REQUIRES: the coder has analysed the numbers.
class TrailingNumbers {
 public:
  TrailingNumbers(VekNL32compressor* coder, const std::int32_t* numbers)
      : coder_(coder), numbers_(numbers), table_(coder != nullptr ? coder->codes : nullptr) {
    if (coder_ != nullptr) coder_->resetPrevious();
  }
  void operator()(BitBatch& out) {
    if (coder_ == nullptr) return;
    coder_->encodeNext(out, table_, numbers_[next_], next_);
    ++next_;
  }

 private:
  VekNL32compressor* coder_;
  const std::int32_t* numbers_;
  std::uint32_t next_ = 0;
  LengthCodes<std::uint32_t> table_;
};

// The operations as those of VekNL32compressor. The 64-bit coder keeps no
// chosen mode: its writers take delta when deltaBits < offsetBits.
class VekNL64compressor : public NumLenCoder<std::int64_t> {
 public:
  int compress(IVekDataAccessor* column, Layout layout, VekBitStream* out) override;

  void analyse(const std::int64_t* values, std::uint32_t count);
  void analyseV2(const std::int64_t* values, std::uint32_t count);
  // The same analysis as analyse: a plain array has no null to test for.
  void analyseValues(const std::int64_t* values, std::uint32_t count);
  void analyseFlagged(const std::int64_t* values, const std::uint8_t* nullFlags, std::uint32_t count);

  std::uint32_t getCost(Layout layout) const;
  // The same for the mode the writers take, which they choose without the
  // tables and so may be the dearer one: what an embedding coder sizes its
  // block by.
  std::uint32_t writtenBits(Layout layout) const;
  void writeHeader(Layout layout);
  void writeAllNull(Layout layout);
  void writeValues(const std::int64_t* values, std::uint32_t count);
  void writeFlaggedValues(const std::int64_t* values, const std::uint8_t* nullFlags, std::uint32_t count);

  // Bits of the values in each mode, codes and remaining bits; NUMLEN64 adds
  // the tables before it writes. Delta is written when strictly smaller.
  std::uint32_t deltaBits = 0;
  std::uint32_t offsetBits = 0;

 private:
  template <typename Source>
  void analyseBoth(Source source, Layout layout);
  bool useOffset() const { return !(deltaBits < offsetBits); }
};

// A sub-coder of the line family: a class of its own, coding as NUMLEN32.
class VekNL32Base0Compressor : public VekNL32compressor {};

}  // namespace zefdb_utils
