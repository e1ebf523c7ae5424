/*
 * Measures a compressor kind over blocks of doubles, dates, blobs or shapes, and starts the output
 * line for the result. measureValueKind puts each block into both input forms, compresses both and
 * requires equal streams, then has the caller's reader decode and check every block. Timing comes
 * after these checks and reuses the same blocks, streams and reader. The caller supplies what
 * differs between kinds: the parameters, the raw bytes given to zstd, and the test for a correct
 * read.
 */
#include "bench/columns/value_kinds.h"

#include <memory>
#include <string>

#include "Compressor/factory.h"
#include "core/blob.h"
#include "core/datetime.h"
#include "core/shp.h"
#include "testsupport/streams.h"

namespace bench {

namespace {

// One block in both forms the compressor reads it.
template <typename Value>
struct Block {
  // array gets a pointer into values and cells is filled from it, so the initialisation order,
  // which follows the declarations below, matters.
  explicit Block(const std::vector<Value>& block)
      : values(block),
        array(values.data(), static_cast<std::uint32_t>(values.size())),
        cells(testsupport::VariantColumn::of(testsupport::Column<Value>(values.begin(), values.end()))) {}

  // A copy of the caller's block; it must not be resized while array points into it.
  std::vector<Value> values;
  zefdb_utils::CGenTypeAccessor<Value> array;
  testsupport::VariantColumn cells;
};

template <typename Value>
void compressBlock(const ValueKind<Value>& kind, zefdb_utils::VekBufStream* stream,
                   zefdb_utils::IVekDataAccessor* column, std::vector<testsupport::Bytes>* out) {
  // The compressor is new for each block, so the parameters have to be set every time, before
  // compress reads the column.
  testsupport::CompressorPtr compressor(zefdb_utils::createCompressor(kind.guid));
  kind.setParameters(*compressor->getParamSet());
  stream->rewind();
  compressor->compress(column, kind.layout, stream);
  // Without out the stream's bytes are not collected, which is how the timed runs call it.
  if (out) out->push_back(testsupport::finishedBytes(*stream));
}

}  // namespace

// The body is visible in this file alone, so a further Value type needs its own instantiation
// below or its callers will not link.
template <typename Value>
KindFigures measureValueKind(const ValueKind<Value>& kind, const std::vector<std::vector<Value>>& values,
                             const std::function<std::vector<std::uint8_t>(const std::vector<Value>&)>& raw,
                             const BlockReader& reader) {
  const std::string what = std::string(kind.name) + ": ";
  std::vector<std::unique_ptr<Block<Value>>> blocks;
  std::vector<std::vector<std::uint8_t>> rawBlocks;
  // Value-initialised to zero, because rawBytes and bytes are summed up with +=.
  KindFigures figures{};
  for (const auto& block : values) {
    blocks.push_back(std::make_unique<Block<Value>>(block));
    figures.rawBytes += rawBlocks.emplace_back(raw(block)).size();
  }

  testsupport::StreamPtr stream = testsupport::newStream(kind.layout);
  std::vector<testsupport::Bytes> streams;
  for (auto& block : blocks) compressBlock(kind, stream.get(), &block->cells, &streams);
  for (const auto& s : streams) figures.bytes += s.size();
  std::vector<testsupport::Bytes> again;
  for (auto& block : blocks) compressBlock(kind, stream.get(), &block->array, &again);
  // Equal streams let one byte count and one decoding speed stand for both input forms.
  if (again != streams) fail(what + "the typed array gives other streams than the variants");
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    // A reader may keep just the last decoded block, so check(i) must come right after decode(i).
    reader.decode(i, streams[i]);
    if (!reader.check(i)) fail(what + "block " + std::to_string(i) + " decodes wrongly");
  }

  // zstd gets spans, not copies, so they are taken once rawBlocks is complete, and rawBlocks has
  // to stay unchanged while zstd is in use.
  ZstdBlocks zstd(std::vector<std::span<const std::uint8_t>>(rawBlocks.begin(), rawBlocks.end()));
  figures.zstdBytes = zstd.bytes();
  std::size_t valueCount = 0;
  for (const auto& block : values) valueCount += block.size();
  // The position of each function is its index in seconds below; a function added in the middle
  // shifts the figures after it.
  const std::vector<double> seconds = medianSeconds(
      {[&] {
         for (auto& block : blocks) compressBlock(kind, stream.get(), &block->array, nullptr);
       },
       [&] {
         for (auto& block : blocks) compressBlock(kind, stream.get(), &block->cells, nullptr);
       },
       [&] {
         for (std::size_t i = 0; i < blocks.size(); ++i) reader.decode(i, streams[i]);
       },
       [&] { zstd.compressAll(); }, [&] { zstd.decompressAll(); }},
      repetitionsFor(valueCount));
  // Every speed is raw megabytes of 1000000 bytes per second, decoding included, so a kind and
  // zstd compare directly: 8000000 raw bytes in 0.04 seconds give 200.
  const double rawMB = figures.rawBytes / 1e6;
  figures.mbps = rawMB / seconds[0];
  figures.variantMbps = rawMB / seconds[1];
  figures.decodeMbps = rawMB / seconds[2];
  figures.zstdMbps = rawMB / seconds[3];
  figures.zstdDecodeMbps = rawMB / seconds[4];
  return figures;
}

template KindFigures measureValueKind(const ValueKind<double>&, const std::vector<std::vector<double>>&,
                                      const std::function<std::vector<std::uint8_t>(const std::vector<double>&)>&,
                                      const BlockReader&);
template KindFigures measureValueKind(
    const ValueKind<decore::datetime_t>&, const std::vector<std::vector<decore::datetime_t>>&,
    const std::function<std::vector<std::uint8_t>(const std::vector<decore::datetime_t>&)>&, const BlockReader&);
template KindFigures measureValueKind(const ValueKind<decore::blob_t>&,
                                      const std::vector<std::vector<decore::blob_t>>&,
                                      const std::function<std::vector<std::uint8_t>(const std::vector<decore::blob_t>&)>&,
                                      const BlockReader&);

template KindFigures measureValueKind(const ValueKind<decore::shp_t>&, const std::vector<std::vector<decore::shp_t>>&,
                                      const std::function<std::vector<std::uint8_t>(const std::vector<decore::shp_t>&)>&,
                                      const BlockReader&);

// Returns the line unprinted, so that callers can add their figures and further keys. The block
// count rounds up: with 1000 rows to a block, 2500 values give (2500 + 999) / 1000 = 3, and no
// values give 0.
JsonLine valueLine(const char* kind, const char* column, std::size_t values, const KindFigures& figures,
                   zefdb_utils::Layout layout) {
  JsonLine line;
  line.add("kind", kind)
      .add("column", column)
      .add("values", values)
      .add("blocks", (values + kBlockRows - 1) / kBlockRows)
      .add("raw_bytes", figures.rawBytes)
      .add("layout", testsupport::layoutName(layout));
  return line;
}

}  // namespace bench
