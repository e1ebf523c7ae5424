// DATETIME (9.x, milliseconds kept) over the flights' time of day, taken as
// hours after 2001-01-01 00:00 and rounded to the millisecond (measured as
// value_kinds.h says; zstd reads the 8-byte counts of milliseconds). Every
// value must read back exactly. Keys as DOUBLE's.
#include <cmath>
#include <memory>

#include "bench/columns/families.h"
#include "bench/columns/value_kinds.h"
#include "core/datetime.h"
#include "platform/rereri/timeDate_reader.h"

namespace bench {

namespace {

constexpr GUID kDateTime = {0xF9D26385, 0x96E4, 0x46EA, {0x88, 0x47, 0xD2, 0x03, 0x2C, 0x7F, 0x93, 0x54}};

}  // namespace

void benchDateTime() {
  const std::int64_t start = decore::datetime_t(2001, 1, 1, 0, 0, 0, 0).value();
  std::vector<decore::datetime_t> values;
  for (double hours : testsupport::readNumberColumn({"flights.geojsonl", "time"})) {
    const std::int64_t ms = start + std::llround(hours * 3600000);
    values.push_back(decore::datetime_t::fromSeconds64(ms / 1000, static_cast<int>(ms % 1000)));
  }
  const auto blocks = blocksOf(values);
  auto decoder = std::make_shared<zefdb::DateTimeColumnDecoder>();
  const BlockReader reader = arrayReader<std::int64_t, decore::datetime_t>(
      blocks, [decoder](auto stream, auto values, auto nulls) { decoder->decode(stream, values, nulls); },
      [](std::int64_t decoded, const decore::datetime_t& original) { return decoded == original.value(); });
  const ValueKind<decore::datetime_t> kind{"DATETIME", kDateTime, zefdb_utils::Layout::v9x,
                                           [](zefdb_utils::VekParamSet& parameters) { parameters.hasMillisecs = 1; }};
  const KindFigures figures = measureValueKind(kind, blocks, {rawBytesOf<decore::datetime_t>}, reader);
  JsonLine line = valueLine("DATETIME", "time", values.size(), figures, kind.layout);
  addFigures(line, figures);
  line.print();
}

}  // namespace bench
