/*
 * Turns a whole symbol or frequent-word column into a StringColumn, and reads single SEPSYMBOL
 * values by index. Both paths take the stream strictly in order: frame start, offset table
 * (SEPSYMBOL alone), opening fields, code tables, end of headers; each step leaves the reader
 * where the next begins. The column path then decodes the present values back to back into the
 * output's byte buffer, with their ends in ends_, and a last pass spreads them over the rows and
 * settles the nulls. Single reads keep the tables and offsets from construction and decode from
 * the listed byte.
 */
#include "platform/rereri/symbol_reader.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/rereri/bit_vector_reader.h"

namespace zefdb {
namespace {

// Used where a layout gives no such limit. Less the bytes already decoded, it is still too large
// to be reached.
constexpr std::uint64_t kNoLimit = std::numeric_limits<std::uint64_t>::max();

const char* streamNameOf(SymbolKind kind) {
  switch (kind) {
    case SymbolKind::symbol: return "SYMBOL column";
    case SymbolKind::rleSymbol: return "RLESYMBOL column";
    case SymbolKind::sepSymbol: return "SEPSYMBOL column";
    case SymbolKind::freqWord: return "FREQWORD column";
    case SymbolKind::rleFreqWord: return "RLEFREQWORD column";
  }
  return "symbol column";
}

bool runLengthsOf(SymbolKind kind) { return kind == SymbolKind::rleSymbol || kind == SymbolKind::rleFreqWord; }
bool frequentWords(SymbolKind kind) { return kind == SymbolKind::freqWord || kind == SymbolKind::rleFreqWord; }

// The offset table at the reader's byte position into `offsets` (count,
// then one per value). Returns what the header sum lacks: the table's
// bytes were zero when it was taken.
std::uint16_t readOffsetTable(BitReader& in, std::vector<std::uint32_t>& offsets) {
  const std::uint32_t count = in.getBits(32);
  // Checked before the resize, so that a corrupt count cannot ask for a huge allocation. The
  // product is taken in 64 bits because count * 4 can pass 32.
  if (std::uint64_t(count) * 4 > in.bytesLeft())
    stream_fault::truncated(in.streamName(), in.bitPosition(), std::uint64_t(count) * 32, in.bitsLeft());
  const std::size_t begin = in.bytePosition() - 4;
  // Slot 0 keeps the count, so value v has its offset at offsets[v + 1]; 2 values make 3 slots.
  offsets.resize(std::size_t(count) + 1);
  offsets[0] = count;
  for (std::uint32_t v = 1; v <= count; ++v) offsets[v] = in.getBits(32);
  const std::size_t end = in.bytePosition();
  // The sum starts at the count's own 4 bytes and is negated modulo 2^16: table bytes that sum to
  // 300 return 65236.
  return static_cast<std::uint16_t>(-byteSum(in.bytes().subspan(begin, end - begin)));
}

// The opening fields with what each kind fixes in them.
StringHeader readOpening(BitReader& in, StringFrameReader& frame, SymbolKind kind, Layout layout) {
  // Taken before the header moves the reader, since the faults below report this position.
  const std::size_t flagAt = in.bitPosition();
  const StringHeader header = frame.readHeader(in, false);
  if (kind == SymbolKind::sepSymbol) {
    if (layout == Layout::v9x && header.nulls) stream_fault::headerBit(in.streamName(), "null flag", flagAt, 0);
    if (layout == Layout::v2 && header.repeatBits) stream_fault::headerBit(in.streamName(), "repeat flag", flagAt, 0);
  }
  if (frequentWords(kind) && layout == Layout::v2) expectBit(in, "frequent-word bit", 0);
  return header;
}

// False, a table without leaves, comes from the 9.x forms only; both V2 forms return true or
// throw.
bool readTables(BitReader& in, SymbolAlphabet& alphabet, SymbolKind kind, Layout layout, const StringHeader& header) {
  if (frequentWords(kind)) return alphabet.readFrequentWordTables(in, header, layout);
  return layout == Layout::v9x ? alphabet.readSymbolTables9x(in, header) : alphabet.readSymbolTablesV2(in, header);
}

// header.atoms has a meaning per layout: in V2 it bounds the longest value, in 9.x all values
// together. With 10 atoms of 2 bytes, V2 allows 20 bytes per value and 9.x 20 bytes for the
// column.
std::uint64_t longestOf(const StringHeader& header, Layout layout) {
  return layout == Layout::v2 ? std::uint64_t(header.atoms) * header.atomSize : kNoLimit;
}

std::uint64_t totalOf(const StringHeader& header, Layout layout) {
  return layout == Layout::v9x ? std::uint64_t(header.atoms) * header.atomSize : kNoLimit;
}

}  // namespace

SymbolColumnDecoder::SymbolColumnDecoder(SymbolStreamOptions options)
    : options_(options), frame_(options.layout, runLengthsOf(options.kind), true) {}

void SymbolColumnDecoder::decode(std::span<const std::uint8_t> stream, std::size_t valueCount, StringColumn& out) {
  BitReader in(stream, streamNameOf(options_.kind));
  const bool v9x = options_.layout == Layout::v9x;
  frame_.begin(in);
  std::uint16_t added = 0;
  if (options_.kind == SymbolKind::sepSymbol) {
    added = readOffsetTable(in, offsets_);
    if (offsets_[0] != valueCount) stream_fault::offsetCount(in.streamName(), offsets_[0], valueCount, "the column holds");
  }
  const StringHeader header = readOpening(in, frame_, options_.kind, options_.layout);
  std::optional<BitVectorDecoder> mask;
  // The mask's opening lies between the opening fields and the code tables, while its data follows
  // the headers; hence the decoder is made here and used further down.
  if (v9x && header.nulls) mask.emplace(in);
  const bool leaves = readTables(in, alphabet_, options_.kind, options_.layout, header);
  // An empty run-length coder and a code table without leaves must come together, as both mark the
  // all-null stream; either one alone is refused.
  if (frame_.runLengthsEmpty() && leaves) stream_fault::allNullPrefix(in.streamName(), true);
  if (!leaves) {
    if (runLengthsOf(options_.kind) && !frame_.runLengthsEmpty()) stream_fault::allNullPrefix(in.streamName(), false);
    if (!header.nulls) stream_fault::terminatorMissing(in.streamName());
  }
  frame_.endHeaders(added);

  // Counts the values that have codes. Without a mask that is every row, V2 nulls included, since
  // those are coded as a text.
  std::size_t present = valueCount;
  nulls_.clear();
  if (mask) {
    nulls_ = mask->decodeData(in, valueCount);
    const auto nullCount = static_cast<std::size_t>(std::count(nulls_.begin(), nulls_.end(), true));
    if (nullCount == 0 && valueCount > 0) stream_fault::nullMaskWithoutNull(in.streamName());
    present = valueCount - nullCount;
    if (!leaves && present > 0)
      stream_fault::allNullPresent(in.streamName(), std::find(nulls_.begin(), nulls_.end(), false) - nulls_.begin());
  }
  // Values go straight into the caller's buffer from byte 0. Until writeColumn trims it, the
  // buffer may be longer than values.size.
  ValueBytes values{out.bytes, 0};
  ends_.resize(present);
  longest_ = 0;
  if (leaves) readPresent(in, header, present, values);
  frame_.end(valueCount);
  if (v9x)
    StringFrameReader::checkValueAtoms(in, header, values.size);
  else
    StringFrameReader::checkLongestAtoms(in, header, longest_);
  writeColumn(header, valueCount, values, out);
}

void SymbolColumnDecoder::readPresent(BitReader& in, const StringHeader& header, std::size_t present,
                                      ValueBytes& values) {
  const Layout layout = options_.layout;
  const std::uint64_t longest = longestOf(header, layout), total = totalOf(header, layout);
  if (options_.kind == SymbolKind::sepSymbol) {
    for (std::size_t v = 0; v < present; ++v) {
      in.alignToByte();
      if (in.bytePosition() != offsets_[v + 1])
        stream_fault::valueOffset(in.streamName(), v, in.bytePosition(), offsets_[v + 1]);
      // decodeValues counts from values.size on, so it is given what is left of the total: of 20
      // bytes with 12 stored, 8. The difference cannot wrap, because a call that passes its limit
      // throws.
      longest_ = std::max(longest_, alphabet_.decodeValues(in, 1, values, &ends_[v], longest, total - values.size));
    }
    return;
  }
  if (frame_.coding() == RunCoding::perValue) {
    longest_ = alphabet_.decodeValues(in, present, values, ends_.data(), longest, total);
    return;
  }
  // An offset and not a pointer, since the buffer may move when it grows.
  struct Run {
    std::size_t begin, length;
  };
  // The first callback decodes a run's value once, the second repeats its bytes for the other
  // rows. A 3-byte value at byte 10 with count 4 gets the ends 13, 16, 19 and 22.
  frame_.readRuns(
      in, present,
      [&](BitReader& at) {
        const std::size_t begin = values.size;
        std::size_t end;
        longest_ = std::max(longest_, alphabet_.decodeValues(at, 1, values, &end, longest, total - values.size));
        return Run{begin, end - begin};
      },
      [&](Run run, std::size_t first, std::size_t count) {
        ends_[first] = values.size;
        if (count == 1) return;
        // Tested before the buffer grows, so that a corrupt run length cannot force a large
        // allocation: with 13 of 20 bytes used, three more copies of 3 bytes are refused. This
        // binds in 9.x alone, as V2 has no total.
        if (std::uint64_t(run.length) * (count - 1) > total - values.size)
          stream_fault::valueAtoms(in.streamName(), (values.size + run.length * (count - 1)) / header.atomSize,
                                   header.atoms);
        const std::size_t need = values.size + run.length * (count - 1) + 8;
        if (values.bytes.size() < need) values.bytes.resize(std::max(need, 2 * values.bytes.size()));
        for (std::size_t k = 1; k < count; ++k) {
          std::memcpy(values.bytes.data() + values.size, values.bytes.data() + run.begin, run.length);
          values.size += run.length;
          ends_[first + k] = values.size;
        }
      });
  // The all-null stream ends its repeats with a 0 bit; within the padding
  // it is the padding's.
  if (layout == Layout::v2 && frame_.coding() == RunCoding::repeatBits && header.nulls && in.bitsLeft() > 0 &&
      in.peekBits(1) == 0) {
    // ends_ lists ends only, so each text begins where the one before it ended. One text that
    // differs from the null text leaves the bit unread.
    std::size_t previous = 0;
    bool allNull = true;
    for (std::size_t end : ends_) {
      allNull = allNull && header.isNullText({values.bytes.data() + previous, end - previous});
      previous = end;
    }
    if (allNull) in.skipBits(1);
  }
}

// 9.x: the present values' bytes stay in place, the nulls get none. V2:
// null texts give their bytes up.
void SymbolColumnDecoder::writeColumn(const StringHeader& header, std::size_t valueCount, ValueBytes& values,
                                      StringColumn& out) {
  out.ends.resize(valueCount);
  out.nulls.resize(valueCount);
  if (!nulls_.empty()) {
    // j steps through the present values alone, and a null row repeats the end before it. Rows
    // present, null, present with ends_ 3, 5 give the ends 3, 3, 5.
    std::size_t j = 0, end = 0;
    for (std::size_t i = 0; i < valueCount; ++i) {
      out.nulls[i] = nulls_[i];
      if (!nulls_[i]) end = ends_[j++];
      out.ends[i] = end;
    }
  } else if (options_.layout == Layout::v2 && header.nulls) {
    // Closes the gaps in place. `end` never passes `begin`, so a text is compared before anything
    // overwrites it, but source and target can overlap, which is why memmove is needed. With ends_
    // 2, 3, 5 and the middle text null, the last text moves from byte 3 to 2 and the ends become
    // 2, 2, 4.
    std::uint8_t* const bytes = values.bytes.data();
    std::size_t begin = 0, end = 0;
    bool anyNull = false;
    for (std::size_t i = 0; i < valueCount; ++i) {
      const std::size_t length = ends_[i] - begin;
      const bool null = header.isNullText({bytes + begin, length});
      if (!null) {
        std::memmove(bytes + end, bytes + begin, length);
        end += length;
      }
      anyNull |= null;
      // Follows the ends as decoded, whether or not the text was kept; out.ends follows the
      // closed-up bytes.
      begin = ends_[i];
      out.ends[i] = end;
      out.nulls[i] = null;
    }
    // The writer announces nulls only for a column that has some.
    if (!anyNull) stream_fault::nullTextUnused(streamNameOf(options_.kind), header.nullSymbol);
    values.size = end;
  } else {
    std::copy(ends_.begin(), ends_.end(), out.ends.begin());
    std::fill(out.nulls.begin(), out.nulls.end(), 0);
  }
  // Cuts the room that decoding left past the values, and whatever the caller's buffer held there
  // before.
  out.bytes.resize(values.size);
}

// Builds its tables and buffers for one call; a SymbolColumnDecoder that is kept reuses them from
// column to column.
StringColumn decodeSymbolColumn(std::span<const std::uint8_t> stream, std::size_t valueCount,
                                SymbolStreamOptions options) {
  StringColumn column;
  SymbolColumnDecoder(options).decode(stream, valueCount, column);
  return column;
}

SepSymbolValues::SepSymbolValues(std::span<const std::uint8_t> stream, Layout layout)
    : stream_(stream), layout_(layout), frame_(layout, false) {
  BitReader in(stream_, streamNameOf(SymbolKind::sepSymbol));
  frame_.begin(in);
  const std::uint16_t added = readOffsetTable(in, offsets_);
  header_ = readOpening(in, frame_, SymbolKind::sepSymbol, layout);
  // Without leaves no value could be decoded later, so such a stream is refused at construction.
  if (!readTables(in, alphabet_, SymbolKind::sepSymbol, layout, header_)) stream_fault::terminatorMissing(in.streamName());
  frame_.endHeaders(added);
  // Rounds up to a whole byte, since values start on one: headers that end at bit 81 put the first
  // value at byte 11, at bit 80 at byte 10.
  valuesBegin_ = (in.bitPosition() + 7) / 8;
}

// Replaces `bytes` with the value and returns false, with `bytes` empty, for a null. Each call
// sets up its own reader, so indexes may come in any order.
bool SepSymbolValues::read(std::size_t index, std::vector<std::uint8_t>& bytes) {
  if (index >= size()) throw std::out_of_range("SEPSYMBOL value " + std::to_string(index) + " of " + std::to_string(size()));
  BitReader in(stream_, streamNameOf(SymbolKind::sepSymbol));
  const std::uint32_t offset = offsets_[index + 1];
  // A value of a code of no bits (the terminator alone) may sit at the
  // stream's end.
  if (offset < valuesBegin_ || offset > stream_.size())
    stream_fault::valueOffsetOutside(in.streamName(), index, offset, valuesBegin_, stream_.size());
  in.setBitPosition(std::size_t(offset) * 8);
  ValueBytes value{bytes, 0};
  std::size_t end;
  alphabet_.decodeValues(in, 1, value, &end, longestOf(header_, layout_), totalOf(header_, layout_));
  // The value was decoded from byte 0, so its end is also its length; the resize drops the
  // decoder's spare room before the null text is compared.
  bytes.resize(end);
  if (layout_ == Layout::v2 && header_.isNullText(bytes)) {
    bytes.clear();
    return false;
  }
  return true;
}

}  // namespace zefdb
