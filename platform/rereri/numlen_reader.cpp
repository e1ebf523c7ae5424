#include "platform/rereri/numlen_reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstring>
#include <type_traits>
#include <utility>

#include "platform/rereri/numlen_classes.h"

namespace zefdb {
namespace {

using numlen_class::differenceOf;
using numlen_class::kLowBits;
using numlen_class::kNullSymbol;
using numlen_class::kRemainingBits;
using numlen_class::remainingBitsOf;
using numlen_class::toSigned;

// An 8-byte load from a value's first byte holds kWindowBits from the value
// on; the next value's code lies within them when this one takes at most 46.
constexpr unsigned kLookaheadBits = kWindowBits - 11;

// The column stream around the coder (ColumnSections).
template <typename DecodeValues>
void readColumn(std::span<const std::uint8_t> stream, std::size_t valueCount, NumlenStreamOptions options,
                std::optional<NumlenDecoder>& coder, DecodeValues decodeValues) {
  BitReader in(stream, options.width == NumlenWidth::bits32 ? "NUMLEN32 column" : "NUMLEN64 column");
  ColumnSections sections(in, options.layout);
  readNumlenHeader(in, coder, options);
  sections.endHeaders();
  decodeValues(*coder, in);
  sections.end(valueCount);
}

}  // namespace

NumlenDecoder::NumlenDecoder(BitReader& in, NumlenStreamOptions options, CoderRole role)
    : options_(options), role_(role), huffman_(HuffmanTable{}, kRemainingBits) {
  readHeader(in);
}

// The null flag says whether the column had nulls. In 9.x it is followed by
// the leaf position of the null code, which holds the null class but in the
// all-null header (symbol 0 there); every other leaf must hold a value
// class, L <= 30 (62 for 64 bits). In V2 the null value follows: nulls were
// coded as that value, so a value equal to it reads back as null, and only
// when the flag is set. Until the table is read the decoder has no leaves.
void NumlenDecoder::readHeader(BitReader& in) {
  const bool wide = options_.width == NumlenWidth::bits64;
  const bool v9x = options_.layout == Layout::v9x;
  const char* const name = in.streamName();
  auto number = [&]() -> std::uint64_t { return wide ? in.getVarUint5x64() : in.getVarUint5(); };

  HuffmanTable table = huffman_.takeTable();
  pairBits_ = 0;
  previous_ = 0;
  nullValue_.reset();
  std::optional<std::uint32_t> nullLeaf;
  expectBit(in, "first header bit", 0);
  const std::size_t nullFlagAt = in.bitPosition();
  announcesNulls_ = in.getBit();
  if (announcesNulls_) {
    if (v9x)
      nullLeaf = in.getVarUint5();
    else if (role_ == CoderRole::runLengths || role_ == CoderRole::textRunLengths)
      stream_fault::headerBit(name, "run-length coder null flag", nullFlagAt, 0);
    else
      nullValue_ = number();
  }
  const std::size_t modeAt = in.bitPosition();
  offsetMode_ = in.getBit();
  mean_ = offsetMode_ ? number() : 0;
  expectBit(in, "reserved header bit", 0);
  const std::size_t tableAt = in.bitPosition();
  const bool varSymbols = !v9x && !in.getBit();
  if (v9x)
    readHuffmanTable(in, ShapeForm::flags, table);
  else if (varSymbols)
    readHuffmanTableVarSymbols(in, table);
  else
    readHuffmanTable(in, ShapeForm::index, table);

  const std::size_t u = table.symbols.size();
  const bool oneClass0Leaf = u == 1 && table.symbols[0] == 0;
  const bool allNull = oneClass0Leaf && (v9x ? nullLeaf.has_value() && offsetMode_ == (role_ == CoderRole::fixedValues)
                                             : nullValue_ == mean_ && offsetMode_ && !varSymbols);
  // The coder's place fixes its V2 table form, and ZIPS keeps delta mode;
  // the all-null header, which the RLE streams share, keeps its own form.
  const bool varSymbolsHere = role_ == CoderRole::runLengths || (role_ == CoderRole::zipsValues && !allNull) ||
                              (role_ == CoderRole::textRunLengths && !(oneClass0Leaf && !varSymbols));
  if (!v9x && varSymbols != varSymbolsHere) stream_fault::tableFormHere(name, tableAt, varSymbols);
  if (role_ == CoderRole::zipsValues && offsetMode_ && !allNull) stream_fault::offsetModeHere(name, modeAt);

  if (nullLeaf && *nullLeaf >= u) stream_fault::nullLeafOutside(name, *nullLeaf, u);
  const unsigned width = wide ? 64 : 32;
  const std::uint32_t lastClass = 4 * (width - 2) + 3;  // L = width - 2 at most
  const std::uint32_t nullClass = wide ? 255 : 127;
  for (std::uint32_t leaf = 0; leaf < u; ++leaf) {
    std::uint32_t& symbol = table.symbols[leaf];
    if (nullLeaf && leaf == *nullLeaf) {
      if (symbol != nullClass && !allNull) stream_fault::nullLeafNotNullClass(name, leaf, symbol, nullClass);
      symbol = kNullSymbol;
    } else if (symbol > lastClass) {
      stream_fault::notALengthClass(name, leaf, symbol, width);
    }
  }
  huffman_.assign(std::move(table));
  // The pairs serve decodeInto only: coders read by walks or one value at
  // a time (RLE runs, split values) never build them.
  pairsBuilt_ = false;
}

// By the reader's checked reads, for single values and for the values the
// decoding loop leaves: a code past the lookup, 64-bit values of many
// remaining bits, the stream's last bytes, the faults.
template <typename U>
std::optional<std::int64_t> NumlenDecoder::nextChecked(BitReader& in) {
  const std::uint32_t cls = huffman_.decode(in);
  if (cls == kNullSymbol) return std::nullopt;
  const unsigned remaining = remainingBitsOf(cls);
  const U difference = differenceOf<U>(cls, sizeof(U) == 4 ? in.getBits(remaining) : in.getBits64(remaining));
  const U value = static_cast<U>(offsetMode_ ? mean_ : previous_) + difference;
  if (!offsetMode_) previous_ = value;
  if (nullValue_ && value == static_cast<U>(*nullValue_)) return std::nullopt;
  return toSigned(value);
}

// A value whose code lies within the Huffman lookup takes one lookup for
// its code and remaining bits together, and the next value's lookup is taken
// from the bits left in the same load: the chain from one value to the next
// is a shift, a mask and the lookup; the next load runs beside it. Short
// codes go two a lookup (pairs_). The 9.x null leaf decodes as a difference
// of 0, which leaves the delta base as it is. The stream's last bytes are
// read from a zero-padded copy, each value checked against the end. A value
// these loops leave (a code past the lookup, a 64-bit value of many
// remaining bits, a fault) takes the checked reads. The loops run on local
// copies of the position, the count and the running value: the stores of
// the values could alias them.
template <typename U, bool offsetMode, bool nullValue>
void NumlenDecoder::decodeLoop(BitReader& in, std::int64_t* values, std::uint8_t* nulls, std::size_t count) {
  struct Cursor {
    std::size_t position;  // in the bytes the loop reads
    std::size_t i;         // the next value
    U previous;
  };
  const HuffmanDecoder::Lookup lookup = huffman_.lookup();
  const PairEntry* const pairs = pairs_.data();
  const std::uint64_t pairMask = (std::uint64_t(1) << pairBits_) - 1;
  const U mean = static_cast<U>(mean_);
  const U nullCode = static_cast<U>(nullValue_.value_or(0));

  // Value i from its class, code length and total at the start of `window`.
  // A pair without its second value (class 0, no bits) repeats the mean or
  // the last value, into a slot the next value takes.
  auto put = [=](Cursor& at, std::size_t i, std::uint64_t window, std::uint32_t cls, unsigned length,
                 unsigned total) __attribute__((always_inline)) {
    const U remaining = static_cast<U>((window & kLowBits[total]) >> length);
    const U value = (offsetMode ? mean : at.previous) + differenceOf<U>(cls, remaining);
    if constexpr (!offsetMode) at.previous = value;
    const bool isNull = nullValue ? value == nullCode : cls == kNullSymbol;  // V2 : 9.x
    values[i] = isNull ? 0 : toSigned(value);
    nulls[i] = isNull;
  };
  // Values up to `end`, one a lookup, while they lie in the lookup and
  // (`bounded`) before bit `bitEnd`. `bytes` must hold 8 bytes from the
  // byte of every position a value of the run starts at. True when it
  // reached `end`.
  auto singles = [=](auto bounded, const std::uint8_t* bytes, std::size_t bitEnd, std::size_t end,
                     Cursor& cursor) __attribute__((always_inline)) {
    Cursor at = cursor;
    std::uint64_t window = windowAt(bytes, at.position);
    HuffmanDecoder::Entry entry = lookup.at(window);
    for (;;) {
      if (entry.total > kWindowBits) break;
      if constexpr (bounded) {
        if (at.position + entry.total > bitEnd) break;
      }
      put(at, at.i, window, entry.target, entry.length, entry.total);
      at.position += entry.total;
      if (++at.i == end) break;
      const std::uint64_t rest = window >> entry.total;
      window = windowAt(bytes, at.position);
      if (sizeof(U) == 8 && entry.total > kLookaheadBits) [[unlikely]]
        entry = lookup.at(window);
      else
        entry = lookup.at(rest);
    }
    cursor = at;
    return at.i == end;
  };
  // Two values a lookup, at most `steps` lookups, while two slots are left
  // below `count`.
  auto twos = [=](const std::uint8_t* bytes, std::size_t steps, Cursor& cursor) __attribute__((always_inline)) {
    Cursor at = cursor;
    std::uint64_t window = windowAt(bytes, at.position);
    PairEntry entry = pairs[window & pairMask];
    for (;;) {
      if (entry.total[0] > kWindowBits) break;
      put(at, at.i, window, entry.cls[0], entry.length[0], entry.total[0]);
      put(at, at.i + 1, window >> entry.total[0], entry.cls[1], entry.length[1], entry.total[1]);
      at.i += 1 + (entry.length[1] != 0);
      const unsigned advance = entry.total[0] + entry.total[1];
      at.position += advance;
      if (at.i + 1 >= count || --steps == 0) break;
      const std::uint64_t rest = window >> advance;
      window = windowAt(bytes, at.position);
      if (sizeof(U) == 8 && advance > kLookaheadBits) [[unlikely]]
        entry = pairs[window & pairMask];
      else
        entry = pairs[rest & pairMask];
    }
    cursor = at;
    return entry.total[0] <= kWindowBits;  // else the value at `at` takes the checked reads
  };

  const std::uint8_t* const data = in.bytes().data();
  const std::size_t size = in.bytes().size();
  // Runs in the stream start below loadEnd: n lookups from `position`
  // start below position + n * kWindowBits. The tail copy holds the last
  // 8 bytes or fewer from tailBegin on.
  const std::size_t loadEnd = size >= 8 ? (size - 7) * 8 : 0;
  const std::size_t tailBegin = size >= 8 ? size - 8 : 0;
  std::uint8_t tail[16] = {};
  bool tailCopied = false;
  Cursor cursor{in.bitPosition(), 0, static_cast<U>(previous_)};
  while (cursor.i < count) {
    if (cursor.position < loadEnd) {
      const std::size_t steps = (loadEnd - cursor.position - 1) / kWindowBits + 1;
      const bool reached = pairBits_ != 0 && cursor.i + 1 < count
                               ? twos(data, steps, cursor)
                               : singles(std::false_type{}, data, 0, std::min(count, cursor.i + steps), cursor);
      if (reached) continue;
    } else {
      if (!tailCopied && size > tailBegin) std::memcpy(tail, data + tailBegin, size - tailBegin);
      tailCopied = true;
      cursor.position -= tailBegin * 8;
      const bool done = singles(std::true_type{}, tail, (size - tailBegin) * 8, count, cursor);
      cursor.position += tailBegin * 8;
      if (done) continue;
    }
    in.setBitPosition(cursor.position);
    previous_ = cursor.previous;
    const std::optional<std::int64_t> value = nextChecked<U>(in);
    values[cursor.i] = value.value_or(0);
    nulls[cursor.i] = !value;
    ++cursor.i;
    cursor.position = in.bitPosition();
    cursor.previous = static_cast<U>(previous_);
  }
  in.setBitPosition(cursor.position);
  previous_ = cursor.previous;
}

// Pairs for tables of codes of up to kPairLookupBits: twice the lookup's
// bits, each entry the code that starts it and the one after when that
// lies within the bits too and the two take at most kLookaheadBits. Kept
// when at least half the entries hold two: with the stream's bits near
// random, as a Huffman code makes them, that many lookups take two values.
void NumlenDecoder::buildPairs() {
  pairBits_ = 0;
  const HuffmanDecoder::Lookup lookup = huffman_.lookup();
  const unsigned lookupBits = static_cast<unsigned>(std::popcount(lookup.mask));
  if (lookupBits == 0 || lookupBits > kPairLookupBits) return;
  const unsigned bits = 2 * lookupBits;
  const std::size_t n = std::size_t(1) << bits;
  if (pairs_.size() < n) pairs_.resize(n);
  std::size_t twos = 0;
  for (std::size_t index = 0; index < n; ++index) {
    PairEntry p{};
    const HuffmanDecoder::Entry& a = lookup.at(index);
    if (a.total > kWindowBits) {
      p.total[0] = HuffmanDecoder::kLongCode;
    } else {
      p = {{static_cast<std::uint8_t>(a.target), 0}, {a.length, 0}, {a.total, 0}};
      const HuffmanDecoder::Entry& b = lookup.at(index >> a.total);
      if (a.total < bits && b.total <= kWindowBits && a.total + b.length <= bits &&
          a.total + b.total <= kLookaheadBits) {
        p.cls[1] = static_cast<std::uint8_t>(b.target);
        p.length[1] = b.length;
        p.total[1] = b.total;
        ++twos;
      }
    }
    pairs_[index] = p;
  }
  if (2 * twos >= n) pairBits_ = bits;
}

std::optional<std::int64_t> NumlenDecoder::fixedValue() const {
  const std::vector<std::uint32_t>& symbols = huffman_.table().symbols;
  if (symbols.size() != 1 || symbols[0] == kNullSymbol || remainingBitsOf(symbols[0]) != 0) return std::nullopt;
  const std::uint64_t difference = differenceOf<std::uint64_t>(symbols[0], 0);
  if (!offsetMode_ && difference != 0) return std::nullopt;
  const std::uint64_t value = (offsetMode_ ? mean_ : previous_) + difference;
  if (options_.width == NumlenWidth::bits32) {
    if (nullValue_ && static_cast<std::uint32_t>(value) == static_cast<std::uint32_t>(*nullValue_)) return std::nullopt;
    return toSigned(static_cast<std::uint32_t>(value));
  }
  if (nullValue_ && value == *nullValue_) return std::nullopt;
  return toSigned(value);
}

void readNumlenHeader(BitReader& in, std::optional<NumlenDecoder>& coder, NumlenStreamOptions options,
                      CoderRole role) {
  if (coder)
    coder->readHeader(in);
  else
    coder.emplace(in, options, role);
}

std::optional<std::int64_t> NumlenDecoder::decodeNext(BitReader& in) {
  if (options_.width == NumlenWidth::bits32) return nextChecked<std::uint32_t>(in);
  return nextChecked<std::uint64_t>(in);
}

void NumlenDecoder::decodeInto(BitReader& in, std::span<std::int64_t> values, std::span<std::uint8_t> nulls) {
  assert(nulls.size() == values.size());
  using Loop = void (NumlenDecoder::*)(BitReader&, std::int64_t*, std::uint8_t*, std::size_t);
  // By width, mode and V2 null value.
  using N = NumlenDecoder;
  static constexpr Loop kLoops[2][2][2] = {
      {{&N::decodeLoop<std::uint32_t, false, false>, &N::decodeLoop<std::uint32_t, false, true>},
       {&N::decodeLoop<std::uint32_t, true, false>, &N::decodeLoop<std::uint32_t, true, true>}},
      {{&N::decodeLoop<std::uint64_t, false, false>, &N::decodeLoop<std::uint64_t, false, true>},
       {&N::decodeLoop<std::uint64_t, true, false>, &N::decodeLoop<std::uint64_t, true, true>}},
  };
  const Loop loop = kLoops[options_.width == NumlenWidth::bits64][offsetMode_][nullValue_.has_value()];
  if (!pairsBuilt_) {
    buildPairs();
    pairsBuilt_ = true;
  }
  (this->*loop)(in, values.data(), nulls.data(), values.size());
}

void NumlenDecoder::decodeValues(BitReader& in, std::size_t count, std::vector<std::optional<std::int64_t>>& out) {
  constexpr std::size_t kChunk = 512;
  std::int64_t values[kChunk];
  std::uint8_t nulls[kChunk];
  out.reserve(out.size() + count);
  for (std::size_t done = 0; done < count; done += kChunk) {
    const std::size_t n = std::min(kChunk, count - done);
    decodeInto(in, {values, n}, {nulls, n});
    for (std::size_t i = 0; i < n; ++i)
      out.push_back(nulls[i] ? std::nullopt : std::optional<std::int64_t>(values[i]));
  }
}

std::vector<std::optional<std::int64_t>> decodeNumlenColumn(std::span<const std::uint8_t> stream,
                                                            std::size_t valueCount, NumlenStreamOptions options) {
  std::vector<std::optional<std::int64_t>> values;
  std::optional<NumlenDecoder> coder;
  readColumn(stream, valueCount, options, coder,
             [&](NumlenDecoder& decoder, BitReader& in) { decoder.decodeValues(in, valueCount, values); });
  return values;
}

void NumlenColumnDecoder::decode(std::span<const std::uint8_t> stream, std::span<std::int64_t> values,
                                 std::span<std::uint8_t> nulls) {
  readColumn(stream, values.size(), options_, coder_,
             [&](NumlenDecoder& decoder, BitReader& in) { decoder.decodeInto(in, values, nulls); });
}

}  // namespace zefdb
