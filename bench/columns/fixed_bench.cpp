// FIXED at precision 6 (a millionth of a degree) over the cities' x and y
// coordinates, in both layouts (measured as value_kinds.h says). Every value
// must read back within half a millionth. Keys as DOUBLE's.
#include <cmath>
#include <memory>

#include "bench/columns/families.h"
#include "bench/columns/value_kinds.h"
#include "platform/rereri/fixed_reader.h"
#include "testsupport/streams.h"

namespace bench {

namespace {

constexpr GUID kFixed = {0x0E64875A, 0x36DB, 0x41C6, {0xA3, 0xC3, 0x90, 0x32, 0x30, 0xC0, 0xB5, 0x89}};
constexpr std::uint32_t kPrecision = 6;
// Half the quantum, and the rounding of the arithmetic on degrees.
constexpr double kTolerance = 0.5e-6 + 1e-12;

void benchColumn(const char* name, const std::vector<double>& values, zefdb_utils::Layout layout) {
  const auto blocks = blocksOf(values);
  auto decoder = std::make_shared<zefdb::FixedColumnDecoder>(testsupport::readerLayout(layout));
  const BlockReader reader = arrayReader<double, double>(
      blocks, [decoder](auto stream, auto values, auto nulls) { decoder->decode(stream, values, nulls); },
      [](double decoded, double original) { return std::fabs(decoded - original) <= kTolerance; });
  const ValueKind<double> kind{"FIXED", kFixed, layout,
                               [](zefdb_utils::VekParamSet& parameters) { parameters.precision = kPrecision; }};
  const KindFigures figures = measureValueKind(kind, blocks, {rawBytesOf<double>}, reader);
  JsonLine line = valueLine("FIXED", name, values.size(), figures, layout);
  line.add("precision", std::size_t(kPrecision));
  addFigures(line, figures);
  line.print();
}

}  // namespace

void benchFixed() {
  const testsupport::PointCoordinates cities = testsupport::readPointCoordinates("cities.geojsonl");
  for (zefdb_utils::Layout layout : testsupport::kLayouts) {
    benchColumn("x", cities.x, layout);
    benchColumn("y", cities.y, layout);
  }
}

}  // namespace bench
