// POINT (both layouts) and POINT64 (9.x) over the cities' points on a grid
// of a millionth of a degree (origin -180, -90), measured as value_kinds.h
// says; zstd level 3 and xz preset 6 read the raw x and y doubles, and the
// varint line is the same grid integers delta-coded from point to point as
// zigzag LEB128. Every point must read back within half a cell. Keys as
// DOUBLE's, plus xz_bytes and varint_bytes.
#include <cmath>
#include <memory>

#include "Compressor/point.h"
#include "bench/columns/families.h"
#include "bench/columns/value_kinds.h"
#include "bench/columns/xz_blocks.h"
#include "container/vluint.h"
#include "core/shp.h"
#include "platform/rereri/point_reader.h"
#include "testsupport/point_columns.h"
#include "testsupport/streams.h"

namespace bench {

namespace {

constexpr GUID kPoint = {0xB987C269, 0xFDEF, 0x4B90, {0x85, 0xC8, 0x8E, 0xDC, 0x59, 0xF7, 0x11, 0xB9}};
constexpr GUID kPoint64 = {0x13E66F4A, 0x9927, 0x43C1, {0xAC, 0xCE, 0xC7, 0x29, 0x23, 0x1A, 0x46, 0x98}};
constexpr double kCell = 1e-6;
constexpr double kOriginX = -180;
constexpr double kOriginY = -90;
// Half a cell, and the rounding of the arithmetic on degrees.
constexpr double kTolerance = kCell / 2 + 1e-12;

void setGrid(zefdb_utils::VekParamSet& grid) {
  grid.shiftX = kOriginX;
  grid.shiftY = kOriginY;
  grid.shiftZ = 0;
  grid.gridSize = kCell;
  grid.gridSizeZ = 1;
}

std::vector<std::uint8_t> rawPoints(const std::vector<decore::shp_t>& block) {
  std::vector<double> xy;
  for (const decore::shp_t& shape : block) {
    xy.push_back(shape.x(0));
    xy.push_back(shape.y(0));
  }
  return rawBytesOf(xy);
}

// The grid integers of each block as the kinds snap them, delta-coded from
// the previous point (the first from 0, 0) as zigzag LEB128.
std::size_t varintBytes(const std::vector<std::vector<decore::shp_t>>& blocks) {
  zefdb_utils::VekPointCompressor<zefdb_utils::int64Type> snapper;
  setGrid(snapper);
  std::uint8_t scratch[zefdb_utils::kMaxVluintBytes];
  std::size_t bytes = 0;
  auto put = [&](std::int64_t delta) {
    const std::uint64_t u = static_cast<std::uint64_t>(delta);
    bytes += zefdb_utils::encodeVluint7(u << 1 ^ static_cast<std::uint64_t>(delta >> 63), scratch);
  };
  for (const auto& block : blocks) {
    std::int64_t x = 0, y = 0;
    for (const decore::shp_t& shape : block) {
      const std::int64_t gx = snapper.snapToGrid64(shape.x(0), 1 / kCell);
      const std::int64_t gy = snapper.snapYToGrid64(shape.y(0), 1 / kCell);
      put(gx - x);
      put(gy - y);
      x = gx;
      y = gy;
    }
  }
  return bytes;
}

void benchKind(const char* name, const GUID& guid, zefdb_utils::Layout layout,
               const std::vector<std::vector<decore::shp_t>>& blocks, std::size_t points,
               const std::vector<std::span<const std::uint8_t>>& raw, std::size_t xz, std::size_t varint) {
  const zefdb::PointStreamOptions options{guid.Data1 == kPoint64.Data1 ? zefdb::NumlenWidth::bits64
                                                                      : zefdb::NumlenWidth::bits32,
                                          testsupport::readerLayout(layout)};
  auto decoder = std::make_shared<zefdb::PointColumnDecoder>(options);
  auto decoded = std::make_shared<std::vector<zefdb::PointRecord>>(kBlockRows);
  const BlockReader reader{
      [decoder, decoded, &blocks](std::size_t i, std::span<const std::uint8_t> stream) {
        decoder->decode(stream, {decoded->data(), blocks[i].size()});
      },
      [decoded, &blocks](std::size_t i) {
        for (std::size_t k = 0; k < blocks[i].size(); ++k) {
          const zefdb::PointRecord& record = (*decoded)[k];
          if (record.flags != 0) return false;
          const double x = record.x / (1 / kCell) + kOriginX, y = record.y / (1 / kCell) + kOriginY;
          if (!(std::fabs(x - blocks[i][k].x(0)) <= kTolerance && std::fabs(y - blocks[i][k].y(0)) <= kTolerance))
            return false;
        }
        return true;
      }};
  const ValueKind<decore::shp_t> kind{name, guid, layout, setGrid};
  const KindFigures figures = measureValueKind(kind, blocks, {rawPoints}, reader);
  JsonLine line = valueLine(name, "cities", points, figures, layout);
  addFigures(line, figures);
  line.add("xz_bytes", xz).add("varint_bytes", varint);
  line.print();
}

}  // namespace

void benchPoint() {
  const testsupport::PointCoordinates cities = testsupport::readPointCoordinates("cities.geojsonl");
  std::vector<decore::shp_t> shapes;
  for (const auto& record : testsupport::plainPoints(cities.x, cities.y)) shapes.push_back(testsupport::pointShape(*record));
  const auto blocks = blocksOf(shapes);
  std::vector<std::vector<std::uint8_t>> rawBlocks;
  for (const auto& block : blocks) rawBlocks.push_back(rawPoints(block));
  const std::vector<std::span<const std::uint8_t>> raw(rawBlocks.begin(), rawBlocks.end());
  const std::size_t xz = XzBlocks(raw).bytes();
  const std::size_t varint = varintBytes(blocks);
  for (zefdb_utils::Layout layout : testsupport::kLayouts)
    benchKind("POINT", kPoint, layout, blocks, shapes.size(), raw, xz, varint);
  benchKind("POINT64", kPoint64, zefdb_utils::Layout::v9x, blocks, shapes.size(), raw, xz, varint);
}

}  // namespace bench
