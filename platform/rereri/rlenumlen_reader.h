// Reads RLENUMLEN and RLENUMLEN64 column streams (layout comment of
// Compressor/rlenumlen), whose layout ZIPS streams share.
//
// The column is cut into runs of equal values. Each run is its value, coded
// by a number-length coder of the column's width (Compressor/numlen), then
// its length - 1, coded by a 32-bit number-length coder of its own.
//
// 9.x: block header (two u16 byte sums) | run-length coder header (9.x),
// value coder header (9.x), zero bits to a byte | per run: value code,
// length code | zero bits to a byte.
// V2: run-length coder header (var-symbols form, no null flag), value coder
// header (V2: null flag with the null value, mode with the mean, table-form
// bit and its table, the index form), per run: value code, length code,
// zero bits to a byte. A run is a maximal sequence of equal values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/rereri/bit_reader.h"
#include "platform/rereri/numlen_reader.h"

namespace zefdb {

struct RleRun {
  std::optional<std::int64_t> value;  // sign-extended; nullopt for a null run
  std::uint64_t length;               // 1 .. 2^32

  bool operator==(const RleRun&) const = default;
};

// Reads a whole RLE stream, `in` at its first byte, as the runs of its
// `valueCount` values (the count is not in the stream); `valueRole` is the
// place of its value coder (CoderRole::zipsValues for ZIPS). Throws
// CorruptStream on anything but an exact stream.
std::vector<RleRun> readRleRuns(BitReader& in, std::uint64_t valueCount, NumlenStreamOptions options,
                                CoderRole valueRole = CoderRole::column);

// Decodes RLENUMLEN (bits32) or RLENUMLEN64 (bits64) column streams one
// after another (the blocks of a column) into the caller's arrays, keeping
// the coders' storage from one stream to the next. Each stream holds
// values.size() values; a null as 0 with its flag set. Checked as
// readRleRuns checks. A stream whose runs are all one value long (a length
// coder of one class-0 leaf) is read by the value coder's own loop.
// REQUIRES: nulls.size() == values.size().
class RlenumlenColumnDecoder {
 public:
  explicit RlenumlenColumnDecoder(NumlenStreamOptions options) : options_(options) {}

  void decode(std::span<const std::uint8_t> stream, std::span<std::int64_t> values, std::span<std::uint8_t> nulls);

 private:
  NumlenStreamOptions options_;
  std::optional<NumlenDecoder> lengths_, values_;  // from the first stream on
};

// Decodes an RLENUMLEN (bits32) or RLENUMLEN64 (bits64) column of
// `valueCount` values; nulls as nullopt (V2: values equal to the header's
// null value, when it announces nulls).
std::vector<std::optional<std::int64_t>> decodeRlenumlenColumn(std::span<const std::uint8_t> stream,
                                                               std::size_t valueCount, NumlenStreamOptions options);

}  // namespace zefdb
