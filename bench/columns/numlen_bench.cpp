// NUMLEN32 and NUMLEN64 in both layouts over every data column as it comes
// and over the population column with every tenth value null (measured as
// integer_kinds.h says). The lines keep the keys the NUMLEN lines have
// always had:
//   numlen_bytes, zstd_bytes   output bytes of all blocks (NUMLEN: with the
//                              4-byte block headers of 9.x)
//   numlen_mbps, zstd_mbps     compression speed; NUMLEN through the typed
//                              array, null for NUMLEN64 with nulls
//   numlen_variant_mbps        NUMLEN through a variant column
//   decode_mbps                the reader (NumlenColumnDecoder)
//   zstd_decode_mbps           zstd's decompression of its blocks
#include <cstring>

#include "bench/columns/families.h"
#include "bench/columns/integer_kinds.h"
#include "platform/rereri/numlen_reader.h"
#include "testsupport/streams.h"

namespace bench {

namespace {

constexpr GUID kNumlen32 = {0xC682F4E4, 0x5B79, 0x421F, {0xA3, 0xCC, 0x1C, 0xA9, 0x63, 0x2D, 0x50, 0x44}};
constexpr GUID kNumlen64 = {0x9710052E, 0x4565, 0x493D, {0xBD, 0xCB, 0x52, 0x73, 0xC1, 0x5C, 0x0C, 0x4C}};
constexpr const char* kColumnWithNulls = "population";
constexpr std::uint32_t kNullEvery = 10;

template <typename Int>
void benchKind(const char* name, const GUID& kind, zefdb_utils::Layout layout, const BenchColumn& column) {
  // One decoder for all blocks, its storage reused, as a reader consuming
  // the column keeps it.
  zefdb::NumlenColumnDecoder decoder(
      {sizeof(Int) == 4 ? zefdb::NumlenWidth::bits32 : zefdb::NumlenWidth::bits64, testsupport::readerLayout(layout)});
  const KindFigures figures = measureKind<Int>(
      name, kind, layout, column,
      [&](std::span<const std::uint8_t> stream, std::span<std::int64_t> values, std::span<std::uint8_t> nulls) {
        decoder.decode(stream, values, nulls);
      });
  columnLine(name, column, figures.rawBytes)
      .add("layout", testsupport::layoutName(layout))
      .add("numlen_bytes", figures.bytes)
      .addRate("numlen_mbps", figures.mbps)
      .addRate("numlen_variant_mbps", figures.variantMbps)
      .addRate("decode_mbps", figures.decodeMbps)
      .add("zstd_bytes", figures.zstdBytes)
      .addRate("zstd_mbps", figures.zstdMbps)
      .addRate("zstd_decode_mbps", figures.zstdDecodeMbps)
      .print();
}

}  // namespace

void benchNumlen(const testsupport::DataColumn& source, const std::vector<std::int64_t>& values) {
  std::vector<BenchColumn> columns{benchColumn(source, values, false, 0)};
  if (std::strcmp(source.property, kColumnWithNulls) == 0)
    columns.push_back(benchColumn(source, values, false, kNullEvery));
  for (const BenchColumn& column : columns) {
    for (zefdb_utils::Layout layout : testsupport::kLayouts) {
      benchKind<std::int32_t>("NUMLEN32", kNumlen32, layout, column);
      benchKind<std::int64_t>("NUMLEN64", kNumlen64, layout, column);
    }
  }
}

}  // namespace bench
