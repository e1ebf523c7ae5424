// Reads DOUBLE column streams, and the DOUBLE coder that the line and POINT
// compressors embed for their M values (layout comment of Compressor/double).
//
// Coder header: all-null bit (1: every value is null, and nothing of the
// coder follows, not even values); the precision p in 4 bits, 1..15; the
// 64-bit number-length coder's 9.x header over the mantissas, whose null
// leaf codes the nulls; the 32-bit coder's 9.x header over the exponents.
// Values: per value its mantissa's code and remaining bits, then, when it is
// present, its exponent's. At p = 15 the exponent is the sign-and-exponent
// field of the value's IEEE 754 pattern and the mantissa its fraction field,
// so the value comes back bit for bit; below 15 the value is
// mantissa * 10^exponent.
//
// Column stream (9.x only): block header (two u16 byte sums), coder header,
// zero bits to a byte, values, zero bits to a byte. The all-null stream's
// writer does not set its block header: its words are not checked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/rereri/bit_reader.h"
#include "platform/rereri/numlen_reader.h"

namespace zefdb {

class DoubleDecoder {
 public:
  // Reads the coder header at the reader's position.
  explicit DoubleDecoder(BitReader& in);
  // Reads another coder header in place of this one's, keeping the
  // storage: for a reader going from block to block.
  void readHeader(BitReader& in);

  bool allNull() const { return allNull_; }
  unsigned precision() const { return precision_; }

  // The next value; nullopt for a null.
  std::optional<double> decodeNext(BitReader& in);
  // The next values.size() values into the caller's arrays, a null as 0
  // with its flag set. REQUIRES: nulls.size() == values.size().
  void decodeInto(BitReader& in, std::span<double> values, std::span<std::uint8_t> nulls);

 private:
  template <bool raw>
  static double valueOf(const BitReader& in, std::uint64_t index, std::int64_t mantissa, std::int64_t exponent);

  bool allNull_ = false;
  unsigned precision_ = 0;
  std::uint64_t valueIndex_ = 0;  // of the next value, for the fault texts
  // From the first header that is not all-null on.
  std::optional<NumlenDecoder> mantissas_;
  std::optional<NumlenDecoder> exponents_;
};

// Decodes DOUBLE column streams one after another (the blocks of a column)
// into the caller's arrays, keeping the coder's storage from one stream to
// the next. Each stream holds values.size() values (the count is not in the
// stream); a null as 0 with its flag set. Throws CorruptStream on anything
// but an exact stream: sums, padding and length are checked.
class DoubleColumnDecoder {
 public:
  void decode(std::span<const std::uint8_t> stream, std::span<double> values, std::span<std::uint8_t> nulls);

 private:
  std::optional<DoubleDecoder> coder_;
};

// Decodes one DOUBLE column stream of `valueCount` values; nulls as nullopt.
std::vector<std::optional<double>> decodeDoubleColumn(std::span<const std::uint8_t> stream, std::size_t valueCount);

}  // namespace zefdb
