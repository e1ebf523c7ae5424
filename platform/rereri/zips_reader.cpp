/*
 * Expands the runs of a 32-bit RLENUMLEN stream into one pair of optional codes per row.
 */
#include "platform/rereri/zips_reader.h"

#include "platform/rereri/rlenumlen_reader.h"

namespace zefdb {

std::vector<ZipsPair> decodeZipsColumn(std::span<const std::uint8_t> stream, std::size_t rowCount, Layout layout) {
  BitReader in(stream, "ZIPS column");
  const std::vector<RleRun> runs = readRleRuns(in, 2 * rowCount, {NumlenWidth::bits32, layout}, CoderRole::zipsValues);
  std::vector<ZipsPair> pairs(rowCount);
  std::size_t code = 0;
  for (const RleRun& run : runs) {
    std::optional<std::int32_t> value;
    if (run.value) value = static_cast<std::int32_t>(*run.value);
    for (std::uint64_t i = 0; i < run.length; ++i, ++code) {
      // Even codes fill first, odd ones second: for two rows, runs of 3 and 1 give row 1 its
      // halves from different runs.
      ZipsPair& pair = pairs[code / 2];
      (code % 2 ? pair.second : pair.first) = value;
    }
  }
  return pairs;
}

}  // namespace zefdb
