#include "platform/rereri/word_reader.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace zefdb {
namespace {

const char* streamNameOf(WordKind kind) { return kind == WordKind::word ? "WORD column" : "RLEWORD column"; }

// Room after the dictionary and after the column's bytes, so that a value
// is copied in whole 16-byte steps: the values are short, and a library
// call per value would cost more than the copy.
constexpr std::size_t kCopySlack = 16;

[[gnu::always_inline]] inline void copyValue(std::uint8_t* to, const std::uint8_t* from, std::size_t length) {
  for (std::size_t at = 0; at < length; at += 16) std::memcpy(to + at, from + at, 16);
}

}  // namespace

WordColumnDecoder::WordColumnDecoder(WordStreamOptions options)
    : options_(options), frame_(options.layout, options.kind == WordKind::rleWord), codes_(HuffmanTable{}) {}

void WordColumnDecoder::decode(std::span<const std::uint8_t> stream, std::size_t valueCount, StringColumn& out) {
  BitReader in(stream, streamNameOf(options_.kind));
  if (valueCount == 0) stream_fault::noRows(in.streamName());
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

// The entries in key order, shorter first, then by their unsigned bytes,
// each once; the 9.x null entry (entry 0, of no bytes) stands before them,
// also before an empty text.
void WordColumnDecoder::readDictionary(BitReader& in, const StringHeader& header) {
  const std::size_t ordered = header.nulls && options_.layout == Layout::v9x ? 2 : 1;
  const std::uint64_t longest = zefdb::readDictionary(
      in, header, dictionary_, [&](std::uint32_t count) { entries_.clear(), entries_.reserve(count); },
      [&](std::size_t begin, std::size_t bytes) {
        if (entries_.size() >= ordered) {
          const Entry& before = entries_.back();
          if (bytes == before.length &&
              std::memcmp(dictionary_.data() + before.begin, dictionary_.data() + begin, bytes) >= 0)
            stream_fault::entryOutOfOrder(in.streamName(), entries_.size());
        }
        entries_.push_back({begin, bytes, false});
      });
  dictionary_.resize(dictionary_.size() + kCopySlack);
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
  valueCount_ = valueCount;
  perValue_ = frame_.coding() == RunCoding::perValue;
  if (perValue_ && codes_.table().symbols.size() == 1) {
    // A code of no bits: the column is one run of the single entry.
    perValue_ = false;
    runs_.assign(1, {codes_.table().symbols[0], valueCount});
    return;
  }
  if (perValue_) {
    entryOfValue_.resize(valueCount);
    decodeSymbols(codes_, in, entryOfValue_.data(), valueCount);
    return;
  }
  runs_.clear();
  frame_.readRuns(
      in, valueCount, [&](BitReader& at) { return codes_.decode(at); },
      [&](std::uint32_t entry, std::size_t, std::size_t count) {
        runs_.push_back({entry, count});
      });
}

// The 9.x atom count is checked before the bytes are sized.
void WordColumnDecoder::writeColumn(BitReader& in, const StringHeader& header, StringColumn& out) const {
  std::uint64_t total = 0;
  if (perValue_) {
    for (std::uint32_t e : entryOfValue_) total += entries_[e].length;
  } else {
    for (const Run& run : runs_) total += std::uint64_t(entries_[run.entry].length) * run.count;
  }
  if (options_.layout == Layout::v9x) StringFrameReader::checkValueAtoms(in, header, total);
  if (perValue_) {
    fillColumn(total, out, [&](auto&& emit) {
      for (std::uint32_t e : entryOfValue_) emit(e, 1);
    });
  } else {
    fillColumn(total, out, [&](auto&& emit) {
      for (const Run& run : runs_) emit(run.entry, run.count);
    });
  }
}

// eachRun(emit) calls emit(entry, count) for the values in order.
template <typename EachRun>
void WordColumnDecoder::fillColumn(std::uint64_t total, StringColumn& out, EachRun&& eachRun) const {
  const std::size_t n = valueCount_;
  out.bytes.resize(total + kCopySlack);
  out.ends.resize(n);
  out.nulls.resize(n);
  std::uint8_t* const bytes = out.bytes.data();
  std::size_t* const ends = out.ends.data();
  std::uint8_t* const nulls = out.nulls.data();
  const std::uint8_t* const dictionary = dictionary_.data();
  const Entry* const entries = entries_.data();
  std::size_t end = 0, i = 0;
  eachRun([&](std::uint32_t e, std::size_t count) {
    const Entry& entry = entries[e];
    if (count == 1) {
      copyValue(bytes + end, dictionary + entry.begin, entry.length);
      end += entry.length;
      ends[i] = end;
      nulls[i++] = entry.null;
      return;
    }
    std::fill_n(nulls + i, count, entry.null);
    if (entry.length == 0) {
      std::fill_n(ends + i, count, end);
      i += count;
      return;
    }
    for (const std::size_t stop = i + count; i != stop; ++i) {
      copyValue(bytes + end, dictionary + entry.begin, entry.length);
      end += entry.length;
      ends[i] = end;
    }
  });
  out.bytes.resize(total);
}

StringColumn decodeWordColumn(std::span<const std::uint8_t> stream, std::size_t valueCount,
                              WordStreamOptions options) {
  StringColumn column;
  WordColumnDecoder(options).decode(stream, valueCount, column);
  return column;
}

}  // namespace zefdb
