// WORD and RLEWORD (9.x) over the real text columns, cut into blocks of
// 1000 rows as the pipeline cuts them: per block a fresh compressor from
// the factory without a page manager (the pipeline creates its compressors
// anew at the start of every block, so each pays for its own memory) and
// one reused stream, fed through the typed text array (as
// the key-index writer feeds it) and through a variant column (as the
// pipeline's in-memory table does); the reader decoding block after block
// into one reused column, every value checked; zstd at level 3 over the
// same texts as stored: per block the UTF-16 code units of its texts, each
// followed by its zero terminator. Every speed is in MB/s of those bytes.
// One line per kind and column:
//   kind, column, layout, values, blocks, raw_bytes
//   bytes, mbps, variant_mbps, decode_mbps    the kind: output bytes of all
//                                             blocks (with their 4-byte
//                                             block headers), speeds
//   zstd_bytes, zstd_mbps, zstd_decode_mbps   zstd over the same bytes
// Then one line per kind on its dictionary: a block of 5000 distinct texts
// against a block of 5000 equal texts of the same total length, each text
// its own representation, both written to the same reused stream and
// checked through the reader,
//   kind, check "dictionary", values, distinct_us, equal_us, ratio,
//   tenfold_distinct_us
// (compression time per block in microseconds; ratio = distinct / equal;
// the last for a block of 50000 distinct texts, ten times 5000 for a
// dictionary that grows in proportion).
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Compressor/factory.h"
#include "bench/columns/bench_support.h"
#include "bench/columns/families.h"
#include "core/str.h"
#include "platform/rereri/word_reader.h"
#include "testsupport/columns.h"
#include "testsupport/streams.h"

namespace bench {

namespace {

constexpr GUID kWord = {0xDA04F9E9, 0x58D7, 0x451C, {0x82, 0x27, 0x42, 0x78, 0x19, 0xEC, 0xE1, 0xDA}};
constexpr GUID kRleWord = {0xAC7853B4, 0xC7DF, 0x471D, {0x92, 0x5A, 0x21, 0xC9, 0xD3, 0x5F, 0x96, 0xE5}};
constexpr zefdb_utils::Layout kLayout = zefdb_utils::Layout::v9x;
constexpr std::size_t kDictionaryValues = 5000;

struct TextKind {
  const char* name;
  GUID guid;
  zefdb::WordKind readerKind;
};

const TextKind kKinds[] = {
    {"WORD", kWord, zefdb::WordKind::word},
    {"RLEWORD", kRleWord, zefdb::WordKind::rleWord},
};

// The text's code units and terminator. An empty text is read without
// c_str, which would give it a representation it does not have as built
// (and change what the coders read).
const WCHAR* unitsOf(const decore::str_t& text) { return text.length() == 0 ? u"" : text.c_str(); }

// One block in both forms the compressor reads, and its bytes as stored.
struct TextBlock {
  explicit TextBlock(std::vector<decore::str_t> values)
      : texts(std::move(values)),
        array(texts.data(), static_cast<std::uint32_t>(texts.size())),
        cells(std::vector<decore::gis_variant_t>(texts.begin(), texts.end())) {
    for (const decore::str_t& text : texts) {
      const auto* units = reinterpret_cast<const std::uint8_t*>(unitsOf(text));
      raw.insert(raw.end(), units, units + 2 * (text.length() + 1));
    }
  }

  std::vector<decore::str_t> texts;
  zefdb_utils::CGenTypeAccessor<decore::str_t> array;
  testsupport::VariantColumn cells;
  std::vector<std::uint8_t> raw;
};

// Stops the benchmark unless `decoded` holds the block's texts.
void checkDecoded(const TextBlock& block, const zefdb::StringColumn& decoded, const std::string& what) {
  if (decoded.size() != block.texts.size()) fail(what + " decodes to another number of values");
  for (std::size_t k = 0; k < block.texts.size(); ++k) {
    const decore::str_t& text = block.texts[k];
    const auto value = decoded.value(k);
    if (decoded.isNull(k) || value.size() != 2 * text.length() ||
        std::memcmp(value.data(), unitsOf(text), value.size()) != 0)
      fail(what + " row " + std::to_string(k) + " decodes wrongly");
  }
}

void compressBlock(const GUID& kind, zefdb_utils::VekBufStream* stream, zefdb_utils::IVekDataAccessor* column,
                   std::vector<testsupport::Bytes>* out) {
  testsupport::CompressorPtr compressor(zefdb_utils::createCompressor(kind));
  stream->rewind();
  compressor->compress(column, kLayout, stream);
  if (out) out->push_back(testsupport::finishedBytes(*stream));
}

std::vector<std::unique_ptr<TextBlock>> blocksOf(const std::vector<std::optional<std::string>>& values,
                                                 const std::string& what) {
  std::vector<std::unique_ptr<TextBlock>> blocks;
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

void benchKind(const TextKind& kind, const testsupport::DataColumn& source,
               const std::vector<std::unique_ptr<TextBlock>>& blocks, std::size_t valueCount) {
  const std::string what = std::string(kind.name) + " " + source.property + ": ";
  std::size_t rawBytes = 0;
  std::vector<std::span<const std::uint8_t>> raw;
  for (auto& block : blocks) rawBytes += raw.emplace_back(block->raw).size();

  testsupport::StreamPtr stream = testsupport::newStream(kLayout);
  std::vector<testsupport::Bytes> streams, again;
  for (auto& block : blocks) compressBlock(kind.guid, stream.get(), &block->cells, &streams);
  for (auto& block : blocks) compressBlock(kind.guid, stream.get(), &block->array, &again);
  if (again != streams) fail(what + "the text array gives other streams than the variants");
  std::size_t bytes = 0;
  for (const auto& s : streams) bytes += s.size();

  zefdb::WordColumnDecoder decoder({kind.readerKind, testsupport::readerLayout(kLayout)});
  zefdb::StringColumn decoded;
  auto decodeBlock = [&](std::size_t i) { decoder.decode(streams[i], blocks[i]->texts.size(), decoded); };
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    decodeBlock(i);
    checkDecoded(*blocks[i], decoded, what + "block " + std::to_string(i));
  }

  ZstdBlocks zstd(raw);
  const std::vector<double> seconds = medianSeconds(
      {
          [&] {
            for (auto& block : blocks) compressBlock(kind.guid, stream.get(), &block->array, nullptr);
          },
          [&] {
            for (auto& block : blocks) compressBlock(kind.guid, stream.get(), &block->cells, nullptr);
          },
          [&] {
            for (std::size_t i = 0; i < blocks.size(); ++i) decodeBlock(i);
          },
          [&] { zstd.compressAll(); },
          [&] { zstd.decompressAll(); },
      },
      repetitionsFor(valueCount));
  const double rawMB = rawBytes / 1e6;
  JsonLine line;
  line.add("kind", kind.name)
      .add("column", source.property)
      .add("layout", testsupport::layoutName(kLayout))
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

// n texts of eight characters: distinct ones in a scattered order, or n
// times the first of them. Each text is built on its own, as a column's
// texts are, so that the equal ones are not one shared representation that
// stays in the cache while the distinct ones are read from memory.
std::vector<decore::str_t> dictionaryTexts(std::size_t n, bool distinct) {
  std::vector<decore::str_t> texts;
  for (std::size_t i = 0; i < n; ++i) texts.push_back(decore::str_t().format("t%07zu", distinct ? (i * 7919) % n : 0));
  return texts;
}

// 5000 distinct texts against the first of them repeated, and ten times as
// many distinct texts, whose time per value shows the dictionary's growth.
void benchDictionary(const TextKind& kind) {
  TextBlock distinctBlock(dictionaryTexts(kDictionaryValues, true));
  TextBlock equalBlock(dictionaryTexts(kDictionaryValues, false));
  TextBlock tenfoldBlock(dictionaryTexts(10 * kDictionaryValues, true));
  if (distinctBlock.raw.size() != equalBlock.raw.size()) fail("dictionary check: the blocks differ in length");
  testsupport::StreamPtr stream = testsupport::newStream(kLayout);
  zefdb::WordColumnDecoder decoder({kind.readerKind, testsupport::readerLayout(kLayout)});
  for (TextBlock* block : {&distinctBlock, &equalBlock, &tenfoldBlock}) {
    std::vector<testsupport::Bytes> written;
    compressBlock(kind.guid, stream.get(), &block->array, &written);
    zefdb::StringColumn decoded;
    decoder.decode(written[0], block->texts.size(), decoded);
    checkDecoded(*block, decoded, std::string(kind.name) + " dictionary check");
  }
  const std::vector<double> seconds = medianSeconds(
      {
          [&] { compressBlock(kind.guid, stream.get(), &distinctBlock.array, nullptr); },
          [&] { compressBlock(kind.guid, stream.get(), &equalBlock.array, nullptr); },
          [&] { compressBlock(kind.guid, stream.get(), &tenfoldBlock.array, nullptr); },
      },
      repetitionsFor(10 * kDictionaryValues));
  JsonLine line;
  line.add("kind", kind.name)
      .add("check", "dictionary")
      .add("values", kDictionaryValues)
      .addRate("distinct_us", seconds[0] * 1e6)
      .addRate("equal_us", seconds[1] * 1e6)
      .addRate("ratio", seconds[0] / seconds[1])
      .addRate("tenfold_distinct_us", seconds[2] * 1e6);
  line.print();
}

}  // namespace

void benchWord() {
  for (const testsupport::DataColumn& source : testsupport::kTextColumns) {
    const std::vector<std::optional<std::string>> values = testsupport::readTextColumn(source);
    const auto blocks = blocksOf(values, std::string(source.property) + ": ");
    for (const TextKind& kind : kKinds) benchKind(kind, source, blocks, values.size());
  }
  for (const TextKind& kind : kKinds) benchDictionary(kind);
}

}  // namespace bench
