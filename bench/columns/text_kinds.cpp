/*
 * Measures text compressors over columns cut into blocks, and checks their output before timing
 * it. benchTextKinds reads a column once, cuts it with textBlocksOf and hands the same blocks to
 * benchTextKind for each kind. There every block is compressed from both of its input forms, the
 * two sets of streams are compared, and the decoded texts are checked against the originals. Only
 * then are compression, decoding and zstd timed and the line printed. A mismatch goes to fail, so
 * figures belong to streams that read back correctly.
 */
#include "bench/columns/text_kinds.h"

#include <cstring>
#include <memory>

#include "Compressor/factory.h"
#include "bench/columns/bench_support.h"
#include "testsupport/streams.h"

namespace bench {

TextDecoder symbolDecoder(zefdb::SymbolKind kind) {
  // The returned function shares ownership of the decoder, so its storage lives on from one block
  // to the next.
  auto decoder = std::make_shared<zefdb::SymbolColumnDecoder>(
      zefdb::SymbolStreamOptions{kind, testsupport::readerLayout(kTextLayout)});
  return [decoder](std::span<const std::uint8_t> stream, std::size_t count, zefdb::StringColumn& out) {
    decoder->decode(stream, count, out);
  };
}

const WCHAR* unitsOf(const decore::str_t& text) { return text.length() == 0 ? u"" : text.c_str(); }

// array gets a pointer into texts and cells is filled from it, so texts must stay declared first
// and must not be resized afterwards.
TextBlock::TextBlock(std::vector<decore::str_t> values)
    : texts(std::move(values)),
      array(texts.data(), static_cast<std::uint32_t>(texts.size())),
      cells(std::vector<decore::gis_variant_t>(texts.begin(), texts.end())) {
  for (const decore::str_t& text : texts) {
    const auto* units = reinterpret_cast<const std::uint8_t*>(unitsOf(text));
    // Two bytes per unit plus the terminator: "ab" adds 6 bytes and an empty text adds 2.
    raw.insert(raw.end(), units, units + 2 * (text.length() + 1));
  }
}

std::vector<std::unique_ptr<TextBlock>> textBlocksOf(const std::vector<std::optional<std::string>>& values,
                                                     const std::string& what) {
  std::vector<std::unique_ptr<TextBlock>> blocks;
  // With 1000 rows to a block, 2500 values give blocks starting at 0, 1000 and 2000, the last with
  // 500 texts. No values give no blocks.
  for (std::size_t start = 0; start < values.size(); start += kBlockRows) {
    std::vector<decore::str_t> texts;
    for (std::size_t i = start; i < std::min(values.size(), start + kBlockRows); ++i) {
      if (!values[i]) fail(what + "a null text: the benchmark reads present texts only");
      texts.emplace_back(values[i]->c_str());
    }
    blocks.push_back(std::make_unique<TextBlock>(std::move(texts)));
  }
  return blocks;
}

void checkDecoded(const TextBlock& block, const zefdb::StringColumn& decoded, const std::string& what) {
  // The row loop indexes decoded by the block's rows, so the counts must agree first.
  if (decoded.size() != block.texts.size()) fail(what + "decodes to another number of values");
  for (std::size_t k = 0; k < block.texts.size(); ++k) {
    const decore::str_t& text = block.texts[k];
    const auto value = decoded.value(k);
    // A decoded value is measured in bytes and has no terminator, so "ab" must come back as 4
    // bytes. The length test comes before memcmp and bounds what it reads.
    if (decoded.isNull(k) || value.size() != 2 * text.length() ||
        std::memcmp(value.data(), unitsOf(text), value.size()) != 0)
      fail(what + "row " + std::to_string(k) + " decodes wrongly");
  }
}

void compressTextBlock(const GUID& kind, zefdb_utils::VekBufStream* stream, zefdb_utils::IVekDataAccessor* column,
                       std::vector<std::vector<std::uint8_t>>* out) {
  // A new compressor per block means that no state carries over from the block before; its
  // creation is therefore part of the timed work.
  testsupport::CompressorPtr compressor(zefdb_utils::createCompressor(kind));
  stream->rewind();
  compressor->compress(column, kTextLayout, stream);
  // Timed runs pass null, which keeps copying the bytes out of their figures.
  if (out) out->push_back(testsupport::finishedBytes(*stream));
}

void benchTextKind(const TextKind& kind, const testsupport::DataColumn& source,
                   const std::vector<std::unique_ptr<TextBlock>>& blocks, std::size_t valueCount) {
  const std::string what = std::string(kind.name) + " " + source.property + ": ";
  std::size_t rawBytes = 0;
  std::vector<std::span<const std::uint8_t>> raw;
  // emplace_back returns the new span, whose size is added at once. The spans point into the
  // blocks, which must outlive them.
  for (auto& block : blocks) rawBytes += raw.emplace_back(block->raw).size();

  testsupport::StreamPtr stream = testsupport::newStream(kTextLayout);
  std::vector<testsupport::Bytes> streams, again;
  for (auto& block : blocks) compressTextBlock(kind.guid, stream.get(), &block->cells, &streams);
  for (auto& block : blocks) compressTextBlock(kind.guid, stream.get(), &block->array, &again);
  // Since both forms give equal streams, one byte count and one decoding speed serve for both.
  if (again != streams) fail(what + "the text array gives other streams than the variants");
  std::size_t bytes = 0;
  for (const auto& s : streams) bytes += s.size();

  const TextDecoder decode = kind.makeDecoder();
  zefdb::StringColumn decoded;
  // decoded is reused and holds just the latest block, so the check below follows each decode
  // directly.
  auto decodeBlock = [&](std::size_t i) { decode(streams[i], blocks[i]->texts.size(), decoded); };
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    decodeBlock(i);
    checkDecoded(*blocks[i], decoded, what + "block " + std::to_string(i) + " ");
  }

  ZstdBlocks zstd(raw);
  // The order of these functions fixes the indexes into seconds below: typed array, variants,
  // decoding, zstd compression, zstd decompression.
  const std::vector<double> seconds = medianSeconds(
      {
          [&] {
            for (auto& block : blocks) compressTextBlock(kind.guid, stream.get(), &block->array, nullptr);
          },
          [&] {
            for (auto& block : blocks) compressTextBlock(kind.guid, stream.get(), &block->cells, nullptr);
          },
          [&] {
            for (std::size_t i = 0; i < blocks.size(); ++i) decodeBlock(i);
          },
          [&] { zstd.compressAll(); },
          [&] { zstd.decompressAll(); },
      },
      repetitionsFor(valueCount));
  // All five rates divide the raw size, not the compressed size, by the time: 3000000 raw bytes in
  // 0.02 seconds give 150.
  const double rawMB = rawBytes / 1e6;
  JsonLine line;
  line.add("kind", kind.name)
      .add("column", source.property)
      .add("layout", testsupport::layoutName(kTextLayout))
      .add("values", valueCount)
      .add("blocks", blocks.size())
      .add("raw_bytes", rawBytes)
      .add("bytes", bytes)
      .addRate("mbps", rawMB / seconds[0])
      .addRate("variant_mbps", rawMB / seconds[1])
      .addRate("decode_mbps", rawMB / seconds[2])
      .add("zstd_bytes", zstd.bytes())
      .addRate("zstd_mbps", rawMB / seconds[3])
      .addRate("zstd_decode_mbps", rawMB / seconds[4])
      .print();
}

void benchTextKinds(std::span<const TextKind> kinds) {
  for (const testsupport::DataColumn& source : testsupport::kTextColumns) {
    const std::vector<std::optional<std::string>> values = testsupport::readTextColumn(source);
    const auto blocks = textBlocksOf(values, std::string(source.property) + ": ");
    for (const TextKind& kind : kinds) benchTextKind(kind, source, blocks, values.size());
  }
}

}  // namespace bench
