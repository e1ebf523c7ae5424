#include "platform/rereri/word_reader.h"

#include <algorithm>
#include <utility>

namespace zefdb {
namespace {

const char* streamNameOf(WordKind kind) { return kind == WordKind::word ? "WORD column" : "RLEWORD column"; }

}  // namespace

WordColumnDecoder::WordColumnDecoder(WordStreamOptions options)
    : options_(options), frame_(options.layout, options.kind == WordKind::rleWord), codes_(HuffmanTable{}) {}

void WordColumnDecoder::decode(std::span<const std::uint8_t> stream, std::size_t valueCount, StringColumn& out) {
  BitReader in(stream, streamNameOf(options_.kind));
  const bool v9x = options_.layout == Layout::v9x;
  frame_.begin(in);
  const StringHeader header = frame_.readHeader(in, true);
  HuffmanTable table = codes_.takeTable();
  readHuffmanTable(in, v9x ? ShapeForm::flags : ShapeForm::index, table);
  if (header.nulls && v9x) {
    if (header.nullLeaf >= table.symbols.size())
      stream_fault::nullLeafOutside(in.streamName(), header.nullLeaf, table.symbols.size());
    if (table.symbols[header.nullLeaf] != 0)
      stream_fault::nullLeafEntry(in.streamName(), header.nullLeaf, table.symbols[header.nullLeaf]);
  }
  if (header.nulls && v9x && table.symbols.size() == 1)
    entries_.assign(1, Entry{0, 0, true});  // all null
  else
    readDictionary(in, header);
  checkLeaves(in, table, header);
  codes_.assign(std::move(table));
  frame_.endHeaders();
  readValues(in, valueCount);
  frame_.end(valueCount);
  writeColumn(in, header, out);
}

void WordColumnDecoder::readDictionary(BitReader& in, const StringHeader& header) {
  const std::uint64_t longest = zefdb::readDictionary(
      in, header, dictionary_, [&](std::uint32_t count) { entries_.clear(), entries_.reserve(count); },
      [&](std::size_t begin, std::size_t bytes) { entries_.push_back({begin, bytes, false}); });
  if (options_.layout == Layout::v2) StringFrameReader::checkLongestAtoms(in, header, longest * header.atomSize);
}

// Every leaf names an entry; the nulls' entry: 9.x entry 0, of no bytes
// (its leaf is checked by then), V2 the entry of the null text.
void WordColumnDecoder::checkLeaves(BitReader& in, const HuffmanTable& table, const StringHeader& header) {
  for (std::size_t leaf = 0; leaf < table.symbols.size(); ++leaf)
    if (table.symbols[leaf] >= entries_.size())
      stream_fault::leafEntryOutside(in.streamName(), leaf, table.symbols[leaf], entries_.size());
  if (!header.nulls) return;
  if (options_.layout == Layout::v9x) {
    Entry& null = entries_[0];
    if (null.length != 0) stream_fault::nullEntryNotEmpty(in.streamName(), null.length / header.atomSize);
    null.null = true;
    return;
  }
  const auto null = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
    return header.isNullText({dictionary_.data() + e.begin, e.length});
  });
  if (null == entries_.end()) stream_fault::nullTextMissing(in.streamName(), header.nullSymbol);
  *null = {null->begin, 0, true};
}

void WordColumnDecoder::readValues(BitReader& in, std::size_t valueCount) {
  entryOfValue_.resize(valueCount);
  if (frame_.coding() == RunCoding::perValue) {
    decodeSymbols(codes_, in, entryOfValue_.data(), valueCount);
    return;
  }
  frame_.readRuns(
      in, valueCount, [&](BitReader& at) { return codes_.decode(at); },
      [&](std::uint32_t entry, std::size_t first, std::size_t count) {
        std::fill_n(entryOfValue_.data() + first, count, entry);
      });
}

// The 9.x atom count is checked before the bytes are sized.
void WordColumnDecoder::writeColumn(BitReader& in, const StringHeader& header, StringColumn& out) const {
  const std::size_t n = entryOfValue_.size();
  std::uint64_t total = 0;
  for (std::uint32_t e : entryOfValue_) total += entries_[e].length;
  if (options_.layout == Layout::v9x) StringFrameReader::checkValueAtoms(in, header, total);
  out.bytes.resize(total);
  out.ends.resize(n);
  out.nulls.resize(n);
  std::uint8_t* const bytes = out.bytes.data();
  const std::uint8_t* const dictionary = dictionary_.data();
  std::size_t end = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const Entry& entry = entries_[entryOfValue_[i]];
    std::copy_n(dictionary + entry.begin, entry.length, bytes + end);
    end += entry.length;
    out.ends[i] = end;
    out.nulls[i] = entry.null;
  }
}

StringColumn decodeWordColumn(std::span<const std::uint8_t> stream, std::size_t valueCount,
                              WordStreamOptions options) {
  StringColumn column;
  WordColumnDecoder(options).decode(stream, valueCount, column);
  return column;
}

}  // namespace zefdb
