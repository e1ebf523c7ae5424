// WORD and RLEWORD (9.x) over the real text columns (text_kinds.h: one
// line per kind and column, the reader decoding block after block into one
// reused column), then one line per kind on its dictionary: a block of 5000
// distinct texts against a block of 5000 equal texts of the same total
// length,
//   kind, check "dictionary", values, distinct_us, equal_us, ratio,
//   tenfold_distinct_us
// (compression time per block in microseconds; ratio = distinct / equal;
// the last for a block of 50000 distinct texts, ten times 5000 for a
// dictionary that grows in proportion).
#include <memory>
#include <string>
#include <vector>

#include "bench/columns/bench_support.h"
#include "bench/columns/families.h"
#include "bench/columns/text_kinds.h"
#include "core/str.h"
#include "platform/rereri/word_reader.h"
#include "testsupport/streams.h"

namespace bench {

namespace {

constexpr GUID kWord = {0xDA04F9E9, 0x58D7, 0x451C, {0x82, 0x27, 0x42, 0x78, 0x19, 0xEC, 0xE1, 0xDA}};
constexpr GUID kRleWord = {0xAC7853B4, 0xC7DF, 0x471D, {0x92, 0x5A, 0x21, 0xC9, 0xD3, 0x5F, 0x96, 0xE5}};
constexpr std::size_t kDictionaryValues = 5000;

template <zefdb::WordKind kKind>
TextDecoder wordDecoder() {
  auto decoder = std::make_shared<zefdb::WordColumnDecoder>(
      zefdb::WordStreamOptions{kKind, testsupport::readerLayout(kTextLayout)});
  return [decoder](std::span<const std::uint8_t> stream, std::size_t count, zefdb::StringColumn& out) {
    decoder->decode(stream, count, out);
  };
}

const TextKind kKinds[] = {
    {"WORD", kWord, wordDecoder<zefdb::WordKind::word>},
    {"RLEWORD", kRleWord, wordDecoder<zefdb::WordKind::rleWord>},
};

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
// Each block is read back and checked once before it is timed.
void benchDictionary(const TextKind& kind) {
  TextBlock distinctBlock(dictionaryTexts(kDictionaryValues, true));
  TextBlock equalBlock(dictionaryTexts(kDictionaryValues, false));
  TextBlock tenfoldBlock(dictionaryTexts(10 * kDictionaryValues, true));
  if (distinctBlock.raw.size() != equalBlock.raw.size()) fail("dictionary check: the blocks differ in length");
  testsupport::StreamPtr stream = testsupport::newStream(kTextLayout);
  const TextDecoder decode = kind.makeDecoder();
  for (TextBlock* block : {&distinctBlock, &equalBlock, &tenfoldBlock}) {
    std::vector<testsupport::Bytes> written;
    compressTextBlock(kind.guid, stream.get(), &block->array, &written);
    zefdb::StringColumn decoded;
    decode(written[0], block->texts.size(), decoded);
    checkDecoded(*block, decoded, std::string(kind.name) + " dictionary check: ");
  }
  const std::vector<double> seconds = medianSeconds(
      {
          [&] { compressTextBlock(kind.guid, stream.get(), &distinctBlock.array, nullptr); },
          [&] { compressTextBlock(kind.guid, stream.get(), &equalBlock.array, nullptr); },
          [&] { compressTextBlock(kind.guid, stream.get(), &tenfoldBlock.array, nullptr); },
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
  benchTextKinds(kKinds);
  for (const TextKind& kind : kKinds) benchDictionary(kind);
}

}  // namespace bench
