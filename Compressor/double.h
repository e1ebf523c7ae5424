// The DOUBLE compressor (layout in double.cpp) and the coder it shares with
// DATETIME (timeDate.h): each present value is split into a 64-bit head,
// coded by the length classes of the 64-bit number-length coder, and a
// 32-bit tail that follows it, coded by an embedded 32-bit number-length
// coder. The line and point coders embed a whole VekDblCompressor for their
// M values: they set its stream (and precision), call analyse, writtenBits,
// writeHeader and writeValues where their own layouts place them.
#pragma once

#include <bit>
#include <cstdint>

#include "Compressor/numlen.h"
#include "Compressor/zeftypes.h"

namespace zefdb_utils {

// One value in its split form.
struct DoubleParts {
  // The precision of the raw split, which keeps every bit.
  static constexpr std::uint32_t kRawPrecision = 15;

  std::int64_t mantissa = 0;
  std::int32_t exponent = 0;
  // The precision in force, 1 to 15, set before splitting.
  std::uint32_t precision = kRawPrecision;

  // Sets mantissa and exponent from v, which is not NaN. Below precision 15
  // a value that the decimal split cannot scale (an infinity, or a magnitude
  // so small that 10^-e overflows) changes nothing and gives false.
  bool split(const double& v) {
    if (precision < kRawPrecision) return splitDecimal(v);
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(v);
    exponent = static_cast<std::int32_t>(bits >> 52);
    mantissa = static_cast<std::int64_t>(bits & ((std::uint64_t(1) << 52) - 1));
    return true;
  }

 private:
  bool splitDecimal(double v);
};

// A column of heads with a null flag each and, when tailCoder_ is set, one
// tail per present value, in column order: the 9.x number-length rules
// (null class 255, delta or offset mode, a tie going to offset).
class SplitValueCoder : public NumLenCoder<std::int64_t> {
 public:
  // Bits of each mode: the heads' codes and remaining bits plus the tail
  // coder's cost, without the heads' table. The mode is delta when
  // deltaCost < offsetCost; the standalone block adds the tables first.
  std::uint32_t deltaCost = 0;
  std::uint32_t offsetCost = 0;

  // The header bits of the last analysis into stream.
  virtual void writeHeader() = 0;
  // The value bits of the last analysis into stream; nothing when all null.
  void writeValues();

 protected:
  // Storage for the split of count values; the owner fills it, then calls
  // analyseSplit.
  void reserveSplit(std::uint32_t count);
  void analyseSplit();
  bool useOffset() const { return !(deltaCost < offsetCost); }
  // The heads' 9.x coder header, then the tail coder's (which then writes
  // into stream too). file and line: the owner's "nullVal not found".
  void writeHeadsHeader(const WCHAR* file, int line);
  // The whole standalone block, 9.x layout.
  void writeBlock();

  std::int64_t* heads_ = nullptr;
  std::uint8_t* nullFlags_ = nullptr;
  std::int32_t* tails_ = nullptr;
  std::uint32_t splitCount_ = 0;
  // The coder of the tails; null for a column without.
  VekNL32compressor* tailCoder_ = nullptr;

 private:
  ScratchBuffer split_;
  ScratchBuffer tailBuffer_;
};

class VekDblCompressor : public SplitValueCoder {
 public:
  VekDblCompressor() { tailCoder_ = &exponentCoder; }

  int compress(IVekDataAccessor* column, Layout layout, VekBitStream* out) override;

  // A NaN is a null; analyseFlagged also takes a non-zero flag byte for one,
  // analyseColumn every cell that is not a number (iterators.h).
  void analyse(const double* values, std::uint32_t count);
  void analyseFlagged(const double* values, const std::uint8_t* nullFlags, std::uint32_t count);
  void analyseColumn(IVekDataAccessor* column);
  // Bits of header and values: 1 when all null, else the cheaper mode with
  // its table.
  std::uint32_t estimateBits() const;
  // The same for the mode the writers take, which they choose without the
  // tables and so may be the dearer one: what an embedding coder sizes its
  // block by.
  std::uint32_t writtenBits() const;
  void writeHeader() override;

  VekNL32compressor exponentCoder;

 private:
  template <typename Source>
  void splitSource(Source source);

  std::uint32_t precisionInForce_ = DoubleParts::kRawPrecision;
};

}  // namespace zefdb_utils
