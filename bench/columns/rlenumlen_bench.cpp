// RLENUMLEN (9.x) over every data column as it comes and sorted, whose
// blocks are runs: its best case (measured as integer_kinds.h says; the
// reader decodes each block whole).
#include <algorithm>

#include "bench/columns/families.h"
#include "bench/columns/integer_kinds.h"
#include "platform/rereri/rlenumlen_reader.h"
#include "testsupport/streams.h"

namespace bench {

namespace {

constexpr GUID kRlenumlen = {0x0EA100F5, 0x6463, 0x4C5C, {0xA2, 0xA7, 0x00, 0x6C, 0x6C, 0xF1, 0x87, 0xEA}};

void decodeBlock(std::span<const std::uint8_t> stream, std::span<std::int64_t> values, std::span<std::uint8_t> nulls) {
  const testsupport::Values decoded =
      zefdb::decodeRlenumlenColumn(stream, values.size(), {zefdb::NumlenWidth::bits32, zefdb::Layout::v9x});
  for (std::size_t i = 0; i < values.size(); ++i) {
    values[i] = decoded[i].value_or(0);
    nulls[i] = !decoded[i];
  }
}

}  // namespace

void benchRlenumlen(const testsupport::DataColumn& source, const std::vector<std::int64_t>& values) {
  for (bool sorted : {false, true}) {
    const BenchColumn column = benchColumn(source, values, sorted, 0);
    const KindFigures figures =
        measureKind<std::int32_t>("RLENUMLEN", kRlenumlen, zefdb_utils::Layout::v9x, column, decodeBlock);
    JsonLine line = columnLine("RLENUMLEN", column, figures.rawBytes);
    line.add("layout", "9.x");
    addFigures(line, figures);
    line.print();
  }
}

}  // namespace bench
