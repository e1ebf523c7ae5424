// DOUBLE (9.x, precision 15, which keeps every bit) over the cities'
// population taken as doubles, their x and y coordinates, and the flights'
// time of day in hours (measured as value_kinds.h says). Every value must
// read back bit for bit. Keys: bytes, mbps (typed array), variant_mbps,
// decode_mbps, zstd_bytes, zstd_mbps, zstd_decode_mbps.
#include <bit>
#include <memory>

#include "bench/columns/families.h"
#include "bench/columns/value_kinds.h"
#include "platform/rereri/double_reader.h"

namespace bench {

namespace {

constexpr GUID kDouble = {0xA5B23CCE, 0x37FD, 0x4338, {0xA8, 0xEB, 0x81, 0x9B, 0x30, 0x1E, 0xE4, 0xF1}};

void benchColumn(const char* name, const std::vector<double>& values) {
  const auto blocks = blocksOf(values);
  auto decoder = std::make_shared<zefdb::DoubleColumnDecoder>();
  const BlockReader reader = arrayReader<double, double>(
      blocks, [decoder](auto stream, auto values, auto nulls) { decoder->decode(stream, values, nulls); },
      [](double decoded, double original) {
        return std::bit_cast<std::uint64_t>(decoded) == std::bit_cast<std::uint64_t>(original);
      });
  const ValueKind<double> kind{"DOUBLE", kDouble, zefdb_utils::Layout::v9x, [](zefdb_utils::VekParamSet&) {}};
  const KindFigures figures = measureValueKind(kind, blocks, {rawBytesOf<double>}, reader);
  JsonLine line = valueLine("DOUBLE", name, values.size(), figures, kind.layout);
  line.add("precision", std::size_t(15));
  addFigures(line, figures);
  line.print();
}

}  // namespace

void benchDouble() {
  const testsupport::PointCoordinates cities = testsupport::readPointCoordinates("cities.geojsonl");
  benchColumn("population", testsupport::readNumberColumn({"cities.geojsonl", "population"}));
  benchColumn("x", cities.x);
  benchColumn("y", cities.y);
  benchColumn("time", testsupport::readNumberColumn({"flights.geojsonl", "time"}));
}

}  // namespace bench
