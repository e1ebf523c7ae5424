// LINE, SEPLINE, BBLINE, LINE64, SEPLINE64 and BBLINE64 (9.x) over the
// polygons of counties and the lines of borders at a grid of 1e-6 degrees,
// on which their coordinates lie: every decoded point, in grid units as the
// reader gives it, must be the coordinate that went in. Each kind compresses through the typed
// array (mbps) and through variants (variant_mbps); zstd level 3 and xz
// preset 6 read the same shape records per block. Keys: bytes, mbps,
// variant_mbps, decode_mbps, zstd_bytes, zstd_mbps, zstd_decode_mbps,
// xz_bytes, xz_mbps, xz_decode_mbps, points.
#include <cstring>
#include <memory>
#include <string>

#include "Compressor/factory.h"
#include "bench/columns/bench_support.h"
#include "bench/columns/families.h"
#include "bench/columns/xz_blocks.h"
#include "core/variant.h"
#include "platform/rereri/line_reader.h"
#include "testsupport/shapes.h"
#include "testsupport/streams.h"

namespace bench {

namespace {

constexpr double kGrid = 1e-6;

struct LineKind {
  const char* name;
  GUID guid;
  zefdb::LineKind reader;
};

constexpr LineKind kLineKinds[] = {
    {"LINE", {0x0F5BEE0B, 0x7929, 0x4836, {0xAE, 0x31, 0x68, 0x8F, 0xE1, 0x85, 0x84, 0x2C}}, zefdb::LineKind::line},
    {"SEPLINE", {0xAF2D5381, 0xEEF3, 0x4632, {0xBD, 0x25, 0xF8, 0xBD, 0x21, 0xF9, 0x75, 0x5E}}, zefdb::LineKind::sepLine},
    {"BBLINE", {0xF782AFFD, 0x58A7, 0x4F88, {0xB9, 0x20, 0x8C, 0x51, 0x29, 0x6B, 0x99, 0x16}}, zefdb::LineKind::bbLine},
    {"LINE64", {0x7E606015, 0xEC12, 0x4097, {0xBD, 0xD6, 0xAA, 0xCA, 0x7A, 0xB6, 0x55, 0x61}}, zefdb::LineKind::line64},
    {"SEPLINE64", {0x1C6E5DB8, 0x9382, 0x4E74, {0x8E, 0xFD, 0xD9, 0x30, 0x2C, 0x22, 0x76, 0x8D}}, zefdb::LineKind::sepLine64},
    {"BBLINE64", {0xFB77A6C5, 0x84EE, 0x4BF7, {0xBE, 0x41, 0x3F, 0x63, 0x4D, 0x20, 0xD3, 0x52}}, zefdb::LineKind::bbLine64},
};

// A column cut into blocks, each with its records, their variants and the
// records' bytes one after another.
struct ShapeBlocks {
  std::vector<std::vector<decore::shp_t>> records;
  std::vector<std::vector<decore::gis_variant_t>> cells;
  std::vector<std::vector<std::uint8_t>> raw;
  std::size_t rawBytes = 0;
  std::size_t points = 0;
};

ShapeBlocks cut(const std::vector<decore::shp_t>& shapes) {
  ShapeBlocks blocks;
  for (std::size_t start = 0; start < shapes.size(); start += kBlockRows) {
    const std::size_t end = std::min(shapes.size(), start + kBlockRows);
    blocks.records.emplace_back(shapes.begin() + start, shapes.begin() + end);
    blocks.cells.emplace_back();
    blocks.raw.emplace_back();
    for (std::size_t i = start; i < end; ++i) {
      blocks.cells.back().emplace_back(shapes[i]);
      blocks.raw.back().insert(blocks.raw.back().end(), shapes[i].data(), shapes[i].data() + shapes[i].size());
      blocks.points += shapes[i].pointCount();
    }
    blocks.rawBytes += blocks.raw.back().size();
  }
  return blocks;
}

// The cells of one block through getValue.
class CellColumn final : public zefdb_utils::IVekDataAccessor {
 public:
  explicit CellColumn(const std::vector<decore::gis_variant_t>& cells) : cells_(cells) {}
  std::uint32_t addRef() override { return 1; }
  std::uint32_t release() override { return 1; }
  std::uint32_t getCount() override { return static_cast<std::uint32_t>(cells_.size()); }
  void reset() override { position_ = 0; }
  bool next() override { return ++position_ < cells_.size(); }
  bool getValue(decore::gis_variant_t* out) override {
    *out = cells_[position_];
    return false;
  }

 private:
  const std::vector<decore::gis_variant_t>& cells_;
  std::size_t position_ = 0;
};

std::vector<std::span<const std::uint8_t>> spansOf(const ShapeBlocks& blocks) {
  std::vector<std::span<const std::uint8_t>> spans;
  for (const auto& block : blocks.raw) spans.emplace_back(block);
  return spans;
}

// The points of a decoded record, grid integers, against the coordinates
// of the original: on this grid they are the same numbers.
bool readsBack(const decore::shp_t& decoded, const decore::shp_t& original) {
  const std::uint32_t n = original.pointCount();
  if (decoded.pointCount() != n || decoded.partCount() != original.partCount()) return false;
  const auto* grid = reinterpret_cast<const std::uint8_t*>(decoded.points());
  const decore::packed_double_t* xy = original.points();
  for (std::uint32_t i = 0; i < 2 * n; ++i) {
    std::int64_t k;
    std::memcpy(&k, grid + 8 * std::size_t(i), 8);
    if (double(k) / (1 / kGrid) != xy[i]) return false;
  }
  for (std::uint32_t p = 0; p < original.partCount(); ++p)
    if (decoded.part(p) != original.part(p)) return false;
  return true;
}

double mbps(std::size_t bytes, double seconds) { return seconds > 0 ? bytes / seconds / 1e6 : 0; }

void benchColumn(const char* column, const char* file) {
  const ShapeBlocks blocks = cut(testsupport::readShapes(file));
  ZstdBlocks zstd(spansOf(blocks));
  XzBlocks xz(spansOf(blocks));
  // xz is timed once per column: its figures are those of every kind.
  const std::vector<double> xzSeconds = medianSeconds({[&] { xz.compressAll(); }, [&] { xz.decompressAll(); }}, 1);
  auto stream = testsupport::newStream(zefdb_utils::Layout::v9x);
  const int repetitions = repetitionsFor(blocks.points);

  for (const LineKind& kind : kLineKinds) {
    // Compresses every block through one input form into a fresh compressor
    // from the factory, as the pipeline does; keeps the streams when asked.
    auto compressAll = [&](bool typed, std::vector<std::vector<std::uint8_t>>* streams) {
      for (std::size_t b = 0; b < blocks.records.size(); ++b) {
        testsupport::CompressorPtr coder(zefdb_utils::createCompressor(kind.guid));
        zefdb_utils::VekParamSet* parameters = coder->getParamSet();
        parameters->gridSize = kGrid;
        stream->rewind();
        if (typed) {
          zefdb_utils::CGenTypeAccessor<decore::shp_t> array(blocks.records[b].data(),
                                                             static_cast<std::uint32_t>(blocks.records[b].size()));
          coder->compress(&array, zefdb_utils::Layout::v9x, stream.get());
        } else {
          CellColumn cells(blocks.cells[b]);
          coder->compress(&cells, zefdb_utils::Layout::v9x, stream.get());
        }
        if (streams) streams->push_back(testsupport::finishedBytes(*stream));
      }
    };
    std::vector<std::vector<std::uint8_t>> streams, variantStreams;
    compressAll(true, &streams);
    compressAll(false, &variantStreams);
    if (streams != variantStreams) fail(std::string(kind.name) + ": the input forms write different streams");
    std::size_t bytes = 0;
    for (const auto& s : streams) bytes += s.size();

    const zefdb::LineStreamOptions options{kind.reader, zefdb::Layout::v9x};
    zefdb_utils::VekColumn decoded;
    auto decodeAll = [&] {
      for (std::size_t b = 0; b < streams.size(); ++b)
        zefdb::decodeLineColumn(streams[b], blocks.records[b].size(), options, decoded);
    };
    for (std::size_t b = 0; b < streams.size(); ++b) {
      zefdb::decodeLineColumn(streams[b], blocks.records[b].size(), options, decoded);
      for (std::size_t r = 0; r < blocks.records[b].size(); ++r)
        if (!readsBack(decoded.shapes.at(r), blocks.records[b][r]))
          fail(std::string(kind.name) + ": block " + std::to_string(b) + " row " + std::to_string(r) +
               " reads back otherwise");
    }

    const std::vector<double> seconds = medianSeconds(
        {[&] { compressAll(true, nullptr); }, [&] { compressAll(false, nullptr); }, decodeAll,
         [&] { zstd.compressAll(); }, [&] { zstd.decompressAll(); }},
        repetitions);
    JsonLine line;
    line.add("kind", kind.name)
        .add("column", column)
        .add("values", blocks.records.empty() ? 0 : (blocks.records.size() - 1) * kBlockRows + blocks.records.back().size())
        .add("blocks", blocks.records.size())
        .add("raw_bytes", blocks.rawBytes)
        .add("layout", "9.x")
        .add("points", blocks.points)
        .add("bytes", bytes)
        .addRate("mbps", mbps(blocks.rawBytes, seconds[0]))
        .addRate("variant_mbps", mbps(blocks.rawBytes, seconds[1]))
        .addRate("decode_mbps", mbps(blocks.rawBytes, seconds[2]))
        .add("zstd_bytes", zstd.bytes())
        .addRate("zstd_mbps", mbps(blocks.rawBytes, seconds[3]))
        .addRate("zstd_decode_mbps", mbps(blocks.rawBytes, seconds[4]))
        .add("xz_bytes", xz.bytes())
        .addRate("xz_mbps", mbps(blocks.rawBytes, xzSeconds[0]))
        .addRate("xz_decode_mbps", mbps(blocks.rawBytes, xzSeconds[1]));
    line.print();
  }
}

}  // namespace

void benchLine() {
  benchColumn("counties", "counties.geojsonl");
  benchColumn("borders", "borders.geojsonl");
}

}  // namespace bench
