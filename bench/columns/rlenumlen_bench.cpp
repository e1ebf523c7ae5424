// RLENUMLEN and RLENUMLEN64 (9.x) over every data column as it comes and
// sorted, whose blocks are runs: their best case (measured as
// integer_kinds.h says; one reader decodes the blocks one after another).
#include "bench/columns/families.h"
#include "bench/columns/integer_kinds.h"
#include "platform/rereri/rlenumlen_reader.h"

namespace bench {

namespace {

constexpr GUID kRlenumlen = {0x0EA100F5, 0x6463, 0x4C5C, {0xA2, 0xA7, 0x00, 0x6C, 0x6C, 0xF1, 0x87, 0xEA}};
constexpr GUID kRlenumlen64 = {0xCF0843E2, 0x572B, 0x4934, {0x98, 0xEF, 0x36, 0x51, 0x50, 0x27, 0x28, 0x82}};

template <typename Int>
void benchKind(const char* name, const GUID& kind, const BenchColumn& column) {
  // One decoder for all blocks, its storage reused, as a reader consuming
  // the column keeps it.
  zefdb::RlenumlenColumnDecoder decoder(
      {sizeof(Int) == 4 ? zefdb::NumlenWidth::bits32 : zefdb::NumlenWidth::bits64, zefdb::Layout::v9x});
  const KindFigures figures = measureKind<Int>(
      name, kind, zefdb_utils::Layout::v9x, column,
      [&](std::span<const std::uint8_t> stream, std::span<std::int64_t> values, std::span<std::uint8_t> nulls) {
        decoder.decode(stream, values, nulls);
      });
  JsonLine line = columnLine(name, column, figures.rawBytes);
  line.add("layout", "9.x");
  addFigures(line, figures);
  line.print();
}

}  // namespace

void benchRlenumlen(const testsupport::DataColumn& source, const std::vector<std::int64_t>& values) {
  for (bool sorted : {false, true}) {
    const BenchColumn column = benchColumn(source, values, sorted, 0);
    benchKind<std::int32_t>("RLENUMLEN", kRlenumlen, column);
    benchKind<std::int64_t>("RLENUMLEN64", kRlenumlen64, column);
  }
}

}  // namespace bench
