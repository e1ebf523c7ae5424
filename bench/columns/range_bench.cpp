// RANGE over the cities as (cityId, cityId + population) intervals, the
// second interval absent (the empty value 0xFFFFFFFF), in both layouts
// (measured as value_kinds.h says; zstd reads the 16 bytes of each value).
// Every value must read back exactly. Keys as DOUBLE's.
#include <cstring>

#include "bench/columns/families.h"
#include "bench/columns/value_kinds.h"
#include "core/blob.h"
#include "platform/rereri/rangeCompressor_reader.h"
#include "testsupport/streams.h"

namespace bench {

namespace {

constexpr GUID kRange = {0x6983D415, 0x46F5, 0x4D4C, {0x81, 0x1A, 0x9F, 0x5F, 0xD6, 0x55, 0x8C, 0x14}};
constexpr std::uint32_t kEmpty = 0xFFFFFFFF;
constexpr std::uint32_t kValueBytes = 16;

// Lays the values end to end, value i at byte i * 16, so value 3 starts at byte 48. Each blob must
// hold at least 16 bytes, as those built in benchRange do.
std::vector<std::uint8_t> rawRanges(const std::vector<decore::blob_t>& block) {
  std::vector<std::uint8_t> raw(block.size() * kValueBytes);
  for (std::size_t i = 0; i < block.size(); ++i) std::memcpy(raw.data() + i * kValueBytes, block[i].data(), kValueBytes);
  return raw;
}

}  // namespace

void benchRange() {
  const std::vector<std::int64_t> ids = testsupport::readDataColumn({"cities.geojsonl", "cityId"});
  const std::vector<std::int64_t> population = testsupport::readDataColumn({"cities.geojsonl", "population"});
  std::vector<decore::blob_t> values;
  std::vector<zefdb::RangeValue> expected;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const auto a = static_cast<std::uint32_t>(ids[i]);
    const auto b = static_cast<std::uint32_t>(ids[i] + population[i]);
    // The end is summed in 64 bits and then narrowed: id 5 with population 1000 gives {5, 1005,
    // kEmpty, kEmpty}, and expected gets the interval {5, 1005} with nullopt for the second.
    const std::uint32_t v[4] = {a, b, kEmpty, kEmpty};
    values.emplace_back(v, kValueBytes);
    expected.push_back({zefdb::RangeInterval{a, b}, std::nullopt});
  }
  const auto blocks = blocksOf(values);
  for (zefdb_utils::Layout layout : testsupport::kLayouts) {
    zefdb::RangeColumnDecoder decoder(testsupport::readerLayout(layout));
    // Room for a full block; a shorter last block fills just the front.
    std::vector<zefdb::RangeValue> decoded(kBlockRows);
    // Both callbacks share decoded, which holds one block at a time, so block i must be checked
    // before another is decoded. They capture by reference and must not outlive this loop pass.
    const BlockReader reader{
        [&](std::size_t i, std::span<const std::uint8_t> stream) {
          decoder.decode(stream, {decoded.data(), blocks[i].size()});
        },
        [&](std::size_t i) {
          // expected is one flat list over all blocks, so block i starts at i * kBlockRows in it.
          return std::equal(decoded.begin(), decoded.begin() + blocks[i].size(), expected.begin() + i * kBlockRows);
        }};
    const ValueKind<decore::blob_t> kind{"RANGE", kRange, layout, [](zefdb_utils::VekParamSet& parameters) {
                                           // kEmpty is unsigned and widens without sign extension,
                                           // so the result is 0x80000000FFFFFFFF.
                                           parameters.intNullValue = std::int64_t(0x8000000000000000) | kEmpty;
                                         }};
    const KindFigures figures = measureValueKind(kind, blocks, {rawRanges}, reader);
    JsonLine line = valueLine("RANGE", "cityId, cityId + population", values.size(), figures, layout);
    addFigures(line, figures);
    line.print();
  }
}

}  // namespace bench
