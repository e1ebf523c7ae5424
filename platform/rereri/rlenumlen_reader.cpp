#include "platform/rereri/rlenumlen_reader.h"

namespace zefdb {

// Both coder headers are the number-length coder's own, in its layout; the
// run-length coder is always 32-bit. A length entry is a u32 pattern, so a
// run may claim up to 2^32 values; it is counted in 64 bits against what is
// left, never wrapped. Runs are maximal, so a run's value differs from the
// one before; but in V2 a null and a present value equal to the null value
// are runs apart that both read back as null.
std::vector<RleRun> readRleRuns(BitReader& in, std::size_t valueCount, NumlenStreamOptions options,
                                CoderRole valueRole) {
  ColumnSections sections(in, options.layout);
  NumlenDecoder lengths(in, {NumlenWidth::bits32, options.layout}, CoderRole::runLengths);
  NumlenDecoder values(in, options, valueRole);
  sections.endHeaders();

  std::vector<RleRun> runs;
  for (std::size_t left = valueCount; left > 0;) {
    const std::size_t run = runs.size();
    const std::optional<std::int64_t> value = values.decodeNext(in);
    const std::optional<std::int64_t> entry = lengths.decodeNext(in);
    if (!entry) stream_fault::runLengthNull(in.streamName(), run);
    const std::uint64_t length = std::uint64_t(static_cast<std::uint32_t>(*entry)) + 1;
    if (length > left) stream_fault::runTooLong(in.streamName(), run, length, left);
    if (run > 0 && value == runs.back().value && (value.has_value() || options.layout == Layout::v9x))
      stream_fault::runNotMaximal(in.streamName(), run);
    runs.push_back({value, length});
    left -= length;
  }
  sections.end(valueCount);
  return runs;
}

std::vector<std::optional<std::int64_t>> decodeRlenumlenColumn(std::span<const std::uint8_t> stream,
                                                               std::size_t valueCount, NumlenStreamOptions options) {
  BitReader in(stream, options.width == NumlenWidth::bits32 ? "RLENUMLEN column" : "RLENUMLEN64 column");
  const std::vector<RleRun> runs = readRleRuns(in, valueCount, options);
  std::vector<std::optional<std::int64_t>> values;
  values.reserve(valueCount);
  for (const RleRun& run : runs) values.insert(values.end(), run.length, run.value);
  return values;
}

}  // namespace zefdb
