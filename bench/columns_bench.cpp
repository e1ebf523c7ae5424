// Real integer columns, cut into blocks of 1000 rows as the pipeline cuts
// them, compressed block by block with NUMLEN32 (9.x layout) and with zstd
// level 3 over the same raw little-endian int32 bytes, and decoded again by
// the container's reader. One JSON line per column:
//   numlen_bytes, zstd_bytes   output bytes of all blocks (NUMLEN: with the
//                              4-byte block headers)
//   numlen_mbps, zstd_mbps     compression speed in MB/s of raw input
//                              (4 bytes a value), NUMLEN fed as the key-index
//                              writer feeds it, through the plain-array accessor
//   numlen_variant_mbps        the same through a variant column, as the
//                              pipeline's in-memory table feeds it
//   decode_mbps                the reader's speed in MB/s of raw output
//   rlenumlen_bytes, rlenumlen_mbps, rlenumlen_variant_mbps,
//   rlenumlen_decode_mbps      the same four figures for RLENUMLEN (9.x)
//   sorted_rlenumlen_...       and for RLENUMLEN over a sorted copy of the
//                              column, whose blocks are runs: its best case
// Each speed is the best of several passes over the column on one thread;
// the passes of the four measurements take turns, so that a busy machine
// slows all of them alike.
#include <zstd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <span>
#include <vector>

#include "Compressor/factory.h"
#include "testsupport/columns.h"
#include "testsupport/data_columns.h"
#include "testsupport/streams.h"
#include "platform/rereri/numlen_reader.h"
#include "platform/rereri/rlenumlen_reader.h"

namespace {

using testsupport::Bytes;
using testsupport::DataColumn;

constexpr std::size_t kBlockRows = 1000;
constexpr int kPasses = 15;
// A pass repeats its column until it has covered this many values.
constexpr std::size_t kValuesPerPass = 400000;
constexpr GUID kNumlen32 = {0xC682F4E4, 0x5B79, 0x421F, {0xA3, 0xCC, 0x1C, 0xA9, 0x63, 0x2D, 0x50, 0x44}};
constexpr GUID kRlenumlen = {0x0EA100F5, 0x6463, 0x4C5C, {0xA2, 0xA7, 0x00, 0x6C, 0x6C, 0xF1, 0x87, 0xEA}};

using Block = std::span<const std::int32_t>;

std::vector<Block> blocksOf(const std::vector<std::int32_t>& values) {
  std::vector<Block> blocks;
  for (std::size_t start = 0; start < values.size(); start += kBlockRows)
    blocks.emplace_back(values.data() + start, std::min(kBlockRows, values.size() - start));
  return blocks;
}

// Seconds per repetition of the fastest pass of each measurement; the
// measurements run in turn within every pass.
std::vector<double> bestSeconds(const std::vector<std::function<void()>>& measurements, int repetitions) {
  std::vector<double> best(measurements.size(), 1e30);
  for (int pass = 0; pass < kPasses; ++pass) {
    for (std::size_t m = 0; m < measurements.size(); ++m) {
      auto start = std::chrono::steady_clock::now();
      for (int r = 0; r < repetitions; ++r) measurements[m]();
      double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      best[m] = std::min(best[m], seconds / repetitions);
    }
  }
  return best;
}

// A fresh compressor per block and one reused stream, as the pipeline runs it.
void compressBlock(const GUID& kind, zefdb_utils::VekBufStream* stream, zefdb_utils::IVekDataAccessor* column,
                   std::vector<Bytes>* out) {
  zefdb_utils::IVekCompressor* compressor = zefdb_utils::createCompressor(kind);
  stream->rewind();
  compressor->compress(column, zefdb_utils::Layout::v9x, stream);
  compressor->release();
  if (out) out->push_back(testsupport::finishedBytes(*stream));
}

struct KindFigures {
  std::size_t bytes;
  double mbps;
  double variantMbps;
  double decodeMbps;
};

// RLENUMLEN over the blocks of `values`: the array and variant speeds, the
// bytes, and the reader's speed after a check that every block decodes.
KindFigures benchRlenumlen(const DataColumn& source, const std::vector<std::int32_t>& values) {
  const std::vector<Block> blocks = blocksOf(values);
  testsupport::StreamPtr stream = testsupport::newStream(true);
  auto arrayPass = [&](std::vector<Bytes>* out) {
    for (Block block : blocks) {
      zefdb_utils::CGenTypeAccessor<int> column(block.data(), static_cast<std::uint32_t>(block.size()));
      compressBlock(kRlenumlen, stream.get(), &column, out);
    }
  };
  std::vector<Bytes> streams;
  arrayPass(&streams);
  KindFigures figures{0, 0, 0, 0};
  for (const Bytes& b : streams) figures.bytes += b.size();

  std::vector<testsupport::VariantColumn> variantBlocks;
  for (Block block : blocks)
    variantBlocks.push_back(testsupport::VariantColumn::of(testsupport::Column<std::int32_t>(block.begin(), block.end())));

  const zefdb::NumlenStreamOptions options{zefdb::NumlenWidth::bits32, zefdb::Layout::v9x};
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    const std::vector<std::optional<std::int64_t>> decoded =
        zefdb::decodeRlenumlenColumn(streams[i], blocks[i].size(), options);
    if (!std::equal(decoded.begin(), decoded.end(), blocks[i].begin(), blocks[i].end())) {
      std::fprintf(stderr, "%s: RLENUMLEN block %zu decodes wrongly\n", source.property, i);
      std::exit(1);
    }
  }
  std::size_t decodedValues = 0;
  const int repetitions = static_cast<int>(std::max<std::size_t>(1, kValuesPerPass / values.size()));
  const std::vector<double> seconds = bestSeconds(
      {[&] { arrayPass(nullptr); },
       [&] {
         for (auto& column : variantBlocks) compressBlock(kRlenumlen, stream.get(), &column, nullptr);
       },
       [&] {
         for (std::size_t i = 0; i < blocks.size(); ++i)
           decodedValues += zefdb::decodeRlenumlenColumn(streams[i], blocks[i].size(), options).size();
       }},
      repetitions);
  const double rawMB = values.size() * 4 / 1e6;
  figures.mbps = rawMB / seconds[0];
  figures.variantMbps = rawMB / seconds[1];
  figures.decodeMbps = rawMB / seconds[2];
  return figures;
}

void benchColumn(const DataColumn& source) {
  const std::vector<std::int64_t> wide = testsupport::readDataColumn(source);
  std::vector<std::int32_t> values;
  for (std::int64_t v : wide) {
    if (v != static_cast<std::int32_t>(v)) {
      std::fprintf(stderr, "%s: %lld does not fit 32 bits\n", source.property, static_cast<long long>(v));
      std::exit(1);
    }
    values.push_back(static_cast<std::int32_t>(v));
  }
  const std::vector<Block> blocks = blocksOf(values);
  const double rawMB = values.size() * 4 / 1e6;

  testsupport::StreamPtr stream = testsupport::newStream(true);
  auto numlenPass = [&](std::vector<Bytes>* out) {
    for (Block block : blocks) {
      zefdb_utils::IVekDataAccessor* column =
          zefdb_utils::createIntAccessor(block.data(), static_cast<std::uint32_t>(block.size()));
      compressBlock(kNumlen32, stream.get(), column, out);
      column->release();
    }
  };
  std::vector<Bytes> numlenBlocks;
  numlenPass(&numlenBlocks);
  std::size_t numlenBytes = 0;
  for (const Bytes& b : numlenBlocks) numlenBytes += b.size();

  std::vector<testsupport::VariantColumn> variantBlocks;
  for (Block block : blocks) {
    testsupport::Column<std::int32_t> cells(block.begin(), block.end());
    variantBlocks.push_back(testsupport::VariantColumn::of(cells));
  }

  ZSTD_CCtx* zstd = ZSTD_createCCtx();
  Bytes zstdOut(ZSTD_compressBound(kBlockRows * 4));
  std::size_t zstdBytes = 0;
  auto zstdPass = [&] {
    zstdBytes = 0;
    for (Block block : blocks) {
      std::size_t n = ZSTD_compressCCtx(zstd, zstdOut.data(), zstdOut.size(), block.data(), block.size() * 4, 3);
      if (ZSTD_isError(n)) {
        std::fprintf(stderr, "zstd: %s\n", ZSTD_getErrorName(n));
        std::exit(1);
      }
      zstdBytes += n;
    }
  };

  // Every block decodes to its values, by the whole-column call and by the
  // column decoder; the timed passes then decode block after block into the
  // same two arrays with one decoder, as a reader consuming the column does.
  const zefdb::NumlenStreamOptions options{zefdb::NumlenWidth::bits32, zefdb::Layout::v9x};
  zefdb::NumlenColumnDecoder decoder(options);
  std::vector<std::int64_t> rows(kBlockRows);
  std::vector<std::uint8_t> nulls(kBlockRows);
  auto decodeBlock = [&](std::size_t i) {
    const std::size_t n = blocks[i].size();
    decoder.decode(numlenBlocks[i], {rows.data(), n}, {nulls.data(), n});
  };
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    const std::vector<std::optional<std::int64_t>> decoded =
        zefdb::decodeNumlenColumn(numlenBlocks[i], blocks[i].size(), options);
    decodeBlock(i);
    for (std::size_t k = 0; k < blocks[i].size(); ++k) {
      if (decoded.size() != blocks[i].size() || decoded[k] != blocks[i][k] || nulls[k] || rows[k] != blocks[i][k]) {
        std::fprintf(stderr, "%s: block %zu row %zu decodes wrongly\n", source.property, i, k);
        std::exit(1);
      }
    }
  }
  std::int64_t decodedSum = 0;
  auto decodePass = [&] {
    for (std::size_t i = 0; i < blocks.size(); ++i) {
      decodeBlock(i);
      decodedSum += rows[blocks[i].size() - 1];
    }
  };

  const int repetitions = static_cast<int>(std::max<std::size_t>(1, kValuesPerPass / values.size()));
  const std::vector<double> seconds = bestSeconds(
      {[&] { numlenPass(nullptr); },
       [&] {
         for (auto& column : variantBlocks) compressBlock(kNumlen32, stream.get(), &column, nullptr);
       },
       zstdPass, decodePass},
      repetitions);
  ZSTD_freeCCtx(zstd);
  const double numlenSeconds = seconds[0], variantSeconds = seconds[1], zstdSeconds = seconds[2],
               decodeSeconds = seconds[3];

  const KindFigures rle = benchRlenumlen(source, values);
  std::vector<std::int32_t> sortedValues = values;
  std::sort(sortedValues.begin(), sortedValues.end());
  const KindFigures sorted = benchRlenumlen(source, sortedValues);

  std::printf(
      "{\"column\": \"%s\", \"values\": %zu, \"blocks\": %zu, \"raw_bytes\": %zu, \"numlen_bytes\": %zu, "
      "\"numlen_mbps\": %.1f, \"numlen_variant_mbps\": %.1f, \"zstd_bytes\": %zu, \"zstd_mbps\": %.1f, "
      "\"decode_mbps\": %.1f, \"rlenumlen_bytes\": %zu, \"rlenumlen_mbps\": %.1f, \"rlenumlen_variant_mbps\": %.1f, "
      "\"rlenumlen_decode_mbps\": %.1f, \"sorted_rlenumlen_bytes\": %zu, \"sorted_rlenumlen_mbps\": %.1f, "
      "\"sorted_rlenumlen_variant_mbps\": %.1f, \"sorted_rlenumlen_decode_mbps\": %.1f}\n",
      source.property, values.size(), blocks.size(), values.size() * 4, numlenBytes, rawMB / numlenSeconds,
      rawMB / variantSeconds, zstdBytes, rawMB / zstdSeconds, rawMB / decodeSeconds, rle.bytes, rle.mbps,
      rle.variantMbps, rle.decodeMbps, sorted.bytes, sorted.mbps, sorted.variantMbps, sorted.decodeMbps);
  std::fflush(stdout);
}

}  // namespace

int main() {
  for (const DataColumn& column : testsupport::kDataColumns) benchColumn(column);
  return 0;
}
