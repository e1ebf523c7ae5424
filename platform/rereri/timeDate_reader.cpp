/*
 * Decodes a DATETIME column from a bit stream whose seconds and milliseconds are coded separately.
 * decode() reads the all-null bit, the millisecond flag, the coder headers and then the values,
 * which compose() joins through valueOf(). The order of reads is fixed, since each starts at the
 * bit where the last one ended. decodeDateTimeColumn() wraps this for a single stream and returns
 * optionals.
 */
#include "platform/rereri/timeDate_reader.h"

#include <algorithm>
#include <cassert>
#include <limits>

#include "platform/rereri/optional_column.h"
#include "platform/rereri/split_value_reader.h"

namespace zefdb {
namespace {

constexpr std::int64_t kMillisecondsPerSecond = 1000;

// seconds * 1000 + ms, refused outside the 64-bit range rather than
// wrapped. The product alone may leave the range where the value does not:
// the earliest value is -9223372036854776 seconds and 192 ms.
std::int64_t valueOf(const BitReader& in, std::size_t i, std::int64_t seconds, std::int64_t ms) {
  const __int128 value = __int128(seconds) * kMillisecondsPerSecond + ms;
  // The largest value is 9223372036854775 seconds and 807 ms; with 808 ms it is refused.
  if (value < std::numeric_limits<std::int64_t>::min() || value > std::numeric_limits<std::int64_t>::max())
    stream_fault::secondsOutside(in.streamName(), i, seconds);
  return static_cast<std::int64_t>(value);
}

}  // namespace

void DateTimeColumnDecoder::decode(std::span<const std::uint8_t> stream, std::span<std::int64_t> values,
                                   std::span<std::uint8_t> nulls) {
  assert(nulls.size() == values.size());
  BitReader in(stream, "DATETIME column");
  ColumnSections sections(in, Layout::v9x);
  if (in.getBit()) {  // all null
    sections.endHeaders();
    // Nulls get the value 0 as well as their flag. The coders are not touched here and keep what
    // an earlier stream left in them.
    std::fill(values.begin(), values.end(), 0);
    std::fill(nulls.begin(), nulls.end(), 1);
    sections.end(values.size());
    return;
  }
  const bool milliseconds = in.getBit();
  if (milliseconds) expectBit(in, "second millisecond flag bit", 1);
  readNumlenHeader(in, seconds_, {NumlenWidth::bits64, Layout::v9x});
  if (milliseconds) readNumlenHeader(in, milliseconds_, {NumlenWidth::bits32, Layout::v9x});
  sections.endHeaders();
  auto compose = [&](std::uint64_t index, std::int64_t seconds, std::int64_t ms) {
    if (ms < 0 || ms >= kMillisecondsPerSecond) stream_fault::millisecondsOutside(in.streamName(), index, ms);
    return valueOf(in, index, seconds, ms);
  };
  // The flag decides, not milliseconds_: the optional can still hold the coder of an earlier
  // stream. It is dereferenced just where its header was read above.
  if (milliseconds)
    decodeSplitValues<true>(in, *seconds_, &*milliseconds_, "millisecond part", 0, values.data(), nulls.data(),
                            values.size(), compose);
  else
    decodeSplitValues<false>(in, *seconds_, nullptr, "", 0, values.data(), nulls.data(), values.size(), compose);
  sections.end(values.size());
}

std::vector<std::optional<std::int64_t>> decodeDateTimeColumn(std::span<const std::uint8_t> stream,
                                                              std::size_t valueCount) {
  return optionalColumn<std::int64_t>(valueCount, [&](std::span<std::int64_t> values, std::span<std::uint8_t> nulls) {
    DateTimeColumnDecoder().decode(stream, values, nulls);
  });
}

}  // namespace zefdb
