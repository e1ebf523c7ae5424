// Reads DATETIME column streams (layout comment of Compressor/timeDate),
// which exist in the 9.x layout only. A value is a date-time's count of
// milliseconds from 1900-01-01 00:00 in the system's calendar of 31-day
// months (negative before 1900).
//
// Block header (two u16 byte sums); then 1 for a column of nulls only, the
// whole header section; or: 0; the millisecond flag, 1 1 or 0; then the
// 64-bit number-length coder's 9.x header over the whole seconds, whose null
// leaf codes the nulls; with the flag, the 32-bit coder's 9.x header over
// the millisecond parts. Zero bits to a byte. Per value the code and
// remaining bits of its seconds and, when it is present and the flag is
// set, of its millisecond part (0..999): the value is seconds * 1000 +
// milliseconds. Zero bits to a byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/rereri/numlen_reader.h"

namespace zefdb {

// Decodes DATETIME column streams one after another (the blocks of a
// column) into the caller's arrays, keeping the coders' storage from one
// stream to the next. Each stream holds values.size() values (the count is
// not in the stream); a null as 0 with its flag set. Throws CorruptStream on
// anything but an exact stream: sums, padding and length are checked.
class DateTimeColumnDecoder {
 public:
  void decode(std::span<const std::uint8_t> stream, std::span<std::int64_t> values, std::span<std::uint8_t> nulls);

 private:
  // From the first stream that is not all-null on.
  std::optional<NumlenDecoder> seconds_;
  std::optional<NumlenDecoder> milliseconds_;
};

// Decodes one DATETIME column stream of `valueCount` values; nulls as
// nullopt.
std::vector<std::optional<std::int64_t>> decodeDateTimeColumn(std::span<const std::uint8_t> stream,
                                                              std::size_t valueCount);

}  // namespace zefdb
