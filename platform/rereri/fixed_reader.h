// Reads FIXED column streams (layout comment of Compressor/fixed): doubles
// kept as whole multiples of 10^-p, p the precision.
//
// 9.x: block header (two u16 byte sums); varUint5 p (a signed 32-bit
// number); mode, 0 delta or 1 offset followed by the mean (8 bytes, an
// IEEE 754 double, little-endian); the 32-bit number-length coder's 9.x
// header in offset mode from 0 (0, null flag [null leaf position], 1,
// varUint5 0, 0, table in flag form); zero bits to a byte; the values;
// zero bits to a byte.
// V2: varUint5 p; null flag [8 bytes: the null value]; mode [8 bytes: the
// mean]; the coder's V2 header in offset mode from 0 without nulls (0, 0, 1,
// varUint5 0, 0, 1, table in index form); the values; zero bits to a byte.
//
// Each value is one number-length value d. Delta mode: s = the previous
// present s (first 0) + d, and the value is s / 10^p. Offset mode: the value
// is mean + d / 10^p, the mean a whole number (but in the V2 all-null
// stream, where it is the null value). Either is the double that the
// decimal s e-p (mean * 10^p + d e-p) reads as. In V2 a null was coded as
// the null value, so a value that codes alike reads back as null when the
// header announces nulls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/rereri/bit_reader.h"
#include "platform/rereri/numlen_reader.h"

namespace zefdb {

// Decodes FIXED column streams one after another (the blocks of a column)
// into the caller's arrays, keeping the coder's storage from one stream to
// the next. Each stream holds values.size() values (the count is not in the
// stream); a null as 0 with its flag set. Throws CorruptStream on anything
// but an exact stream: sums, padding and length are checked.
class FixedColumnDecoder {
 public:
  explicit FixedColumnDecoder(Layout layout) : layout_(layout) {}

  void decode(std::span<const std::uint8_t> stream, std::span<double> values, std::span<std::uint8_t> nulls);

 private:
  Layout layout_;
  std::optional<NumlenDecoder> coder_;  // from the first stream on
};

// The null value that a V2 stream's header gives, if it gives one (9.x has
// none), for a check against the field's own.
std::optional<double> fixedNullValue(std::span<const std::uint8_t> stream, Layout layout);

// Decodes one FIXED column stream of `valueCount` values; nulls as nullopt.
std::vector<std::optional<double>> decodeFixedColumn(std::span<const std::uint8_t> stream, std::size_t valueCount,
                                                     Layout layout);

}  // namespace zefdb
