// Reads RANGE column streams (layout comment of Compressor/rangeCompressor):
// per row two intervals of u32, a..b and c..d, either of which may be
// absent.
//
// 9.x: block header (two u16 byte sums); empty-value flag; runs-coded flag
// [the run coder's 32-bit number-length 9.x header]; the class coder's
// 9.x header in offset mode from 0 without nulls (0, 0, 1, varUint5 0, 0,
// table in flag form); zero bits to a byte; the values; zero bits to a
// byte.
// V2: empty-value flag [varUint5 E]; runs-coded flag [the run coder's V2
// header, var-symbols form]; the class coder's V2 header (0, 0, 1,
// varUint5 0, 0, 1, table in index form); the values; zero bits to a byte.
//
// Per value a prefix, first bit first: 1 both intervals, then four numbers
// k1..k4; 0 1 an empty value (both absent), then with runs coded the run's
// length - 1 by the run coder for the run of empty values it starts,
// otherwise each empty value has its own 0 1; 0 0 1 the first interval
// absent, 0 0 0 the second absent, then two numbers k1, k2. A number is a
// class coder value. With pB and pD the last b and d (first 0), modulo
// 2^32: a = k1 + pB + 1, b = a + k2, c = a + k3, d = b + c - a + 1 - k4;
// one interval: its low end k1 + pB + 1 (a..b) or k1 + pD + 1 (c..d), its
// high end low + k2.
//
// A column of empty values only has its own stream: the run coder holds the
// one run, n - 1 (offset mode, that mean, a one-leaf table of class 0), and
// the class table is varUint5 1 then the bits 1, 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/rereri/bit_reader.h"
#include "platform/rereri/numlen_reader.h"

namespace zefdb {

struct RangeInterval {
  std::uint32_t low;
  std::uint32_t high;

  bool operator==(const RangeInterval&) const = default;
};

// An absent interval is nullopt; an empty value has both absent. The
// stream does not say which numbers an absent interval held (9.x does not
// even hold the empty value E).
struct RangeValue {
  std::optional<RangeInterval> first;   // a..b
  std::optional<RangeInterval> second;  // c..d

  bool operator==(const RangeValue&) const = default;
};

// Decodes RANGE column streams one after another (the blocks of a column)
// into the caller's array, keeping the coders' storage from one stream to
// the next. Each stream holds values.size() values (the count is not in the
// stream). Throws CorruptStream on anything but an exact stream: sums,
// padding and length are checked.
class RangeColumnDecoder {
 public:
  explicit RangeColumnDecoder(Layout layout) : layout_(layout) {}

  void decode(std::span<const std::uint8_t> stream, std::span<RangeValue> values);

 private:
  void decodeValues(BitReader& in, bool emptyValueGiven, bool runsCoded, std::span<RangeValue> values);

  Layout layout_;
  // From the first stream that needs each on.
  std::optional<NumlenDecoder> runs_;
  std::optional<NumlenDecoder> classes_;
};

// Decodes one RANGE column stream of `valueCount` values.
std::vector<RangeValue> decodeRangeColumn(std::span<const std::uint8_t> stream, std::size_t valueCount, Layout layout);

// The empty value E that a V2 stream's header gives, if it gives one (9.x
// keeps it out of the stream), for a check against the field's own.
std::optional<std::uint32_t> rangeEmptyValue(std::span<const std::uint8_t> stream, Layout layout);

}  // namespace zefdb
