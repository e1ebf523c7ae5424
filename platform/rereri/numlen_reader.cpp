#include "platform/rereri/numlen_reader.h"

#include <algorithm>
#include <utility>

namespace zefdb {
namespace {

// Above every length class.
constexpr std::uint32_t kNullSymbol = 0xFFFFFFFF;

void expectBit(BitReader& in, const char* field, unsigned expected) {
  const std::size_t at = in.bitPosition();
  if (in.getBit() != expected) stream_fault::headerBit(in.streamName(), field, at, expected);
}

unsigned remainingBitsOf(std::uint32_t cls) {
  const unsigned length = cls >> 2;
  return length - (length != 0);
}

// x = 0, 1 or 2^(L-1) + the remaining bits; m = 2x + (p ^ s); ~m when s.
template <typename U>
U differenceOf(std::uint32_t cls, U remaining) {
  const U sign = (cls >> 1) & 1;
  const U x = ((U(1) << (cls >> 2)) >> 1) | remaining;
  return ((x << 1) | ((cls ^ sign) & 1)) ^ (U(0) - sign);
}

template <typename U>
std::int64_t toSigned(U value) {
  if constexpr (sizeof(U) == 4)
    return static_cast<std::int32_t>(value);
  else
    return static_cast<std::int64_t>(value);
}

}  // namespace

// The null flag says whether the column had nulls. In 9.x it is followed by
// the leaf position of the null code, whatever symbol that leaf carries (the
// all-null stream lists symbol 0 there); every other leaf must hold a value
// class, L <= 30 (62 for 64 bits). In V2 the null value follows: nulls were
// coded as that value, so a value equal to it reads back as null, and only
// when the flag is set.
NumlenDecoder::Header NumlenDecoder::readHeader(BitReader& in, NumlenStreamOptions options) {
  const bool wide = options.width == NumlenWidth::bits64;
  const bool v9x = options.layout == Layout::v9x;
  auto number = [&]() -> std::uint64_t { return wide ? in.getVarUint5x64() : in.getVarUint5(); };

  Header header;
  std::optional<std::uint32_t> nullLeaf;
  expectBit(in, "first header bit", 0);
  if (in.getBit()) {
    if (v9x)
      nullLeaf = in.getVarUint5();
    else
      header.nullValue = number();
  }
  header.offsetMode = in.getBit();
  if (header.offsetMode) header.mean = number();
  expectBit(in, "reserved header bit", 0);
  if (v9x)
    header.table = readHuffmanTable(in, ShapeForm::flags);
  else if (in.getBit())
    header.table = readHuffmanTable(in, ShapeForm::index);
  else
    header.table = readHuffmanTableVarSymbols(in);

  const std::size_t u = header.table.symbols.size();
  if (nullLeaf && *nullLeaf >= u) stream_fault::nullLeafOutside(in.streamName(), *nullLeaf, u);
  const unsigned width = wide ? 64 : 32;
  const std::uint32_t lastClass = 4 * (width - 2) + 3;  // L = width - 2 at most
  for (std::uint32_t leaf = 0; leaf < u; ++leaf) {
    std::uint32_t& symbol = header.table.symbols[leaf];
    if (nullLeaf && leaf == *nullLeaf)
      symbol = kNullSymbol;
    else if (symbol > lastClass)
      stream_fault::notALengthClass(in.streamName(), leaf, symbol, width);
  }
  return header;
}

NumlenDecoder::NumlenDecoder(Header header, NumlenStreamOptions options)
    : options_(options),
      offsetMode_(header.offsetMode),
      mean_(header.mean),
      nullValue_(header.nullValue),
      huffman_(std::move(header.table)) {}

// Runs on a local copy of the reader and of the running value: the stores
// of the values could alias their fields and keep them in memory. A value
// whose code lies within the Huffman lookup and whose remaining bits lie
// within the refilled buffer takes no branch but the refill; anything else
// (a longer code, a null code, the stream's last bits, 64-bit values of
// many remaining bits) takes the checked reads.
template <typename U, bool offsetMode>
void NumlenDecoder::decodeLoop(BitReader& in, std::optional<std::int64_t>* values, std::size_t count) {
  BitReader bits = in;
  const U mean = static_cast<U>(mean_);
  U previous = static_cast<U>(previous_);
  const bool hasNullValue = nullValue_.has_value();
  const U nullValue = static_cast<U>(nullValue_.value_or(0));
  for (std::size_t i = 0; i < count; ++i) {
    bits.refill();
    const std::uint64_t window = bits.window();
    std::uint32_t cls;
    unsigned length;
    U difference;
    if (huffman_.decodeWindow(static_cast<std::uint32_t>(window), cls, length) && cls != kNullSymbol &&
        length + remainingBitsOf(cls) <= bits.bitsBuffered()) {
      const unsigned remaining = remainingBitsOf(cls);
      difference = differenceOf<U>(cls, static_cast<U>((window >> length) & ((std::uint64_t(1) << remaining) - 1)));
      bits.skipBitsFast(length + remaining);
    } else {
      cls = huffman_.decode(bits);
      if (cls == kNullSymbol) continue;
      const unsigned remaining = remainingBitsOf(cls);
      difference = differenceOf<U>(cls, sizeof(U) == 4 ? bits.getBits(remaining) : bits.getBits64(remaining));
    }
    U value;
    if constexpr (offsetMode) {
      value = mean + difference;
    } else {
      value = previous + difference;
      previous = value;
    }
    if (hasNullValue && value == nullValue) continue;
    values[i] = toSigned(value);
  }
  in = bits;
  previous_ = previous;
}

template <typename U>
void NumlenDecoder::decodeInto(BitReader& in, std::optional<std::int64_t>* values, std::size_t count) {
  if (offsetMode_)
    decodeLoop<U, true>(in, values, count);
  else
    decodeLoop<U, false>(in, values, count);
}

std::optional<std::int64_t> NumlenDecoder::decodeNext(BitReader& in) {
  std::optional<std::int64_t> value;
  if (options_.width == NumlenWidth::bits32)
    decodeInto<std::uint32_t>(in, &value, 1);
  else
    decodeInto<std::uint64_t>(in, &value, 1);
  return value;
}

// In chunks that stay in the cache between resize's clearing and the values.
void NumlenDecoder::decodeValues(BitReader& in, std::size_t count, std::vector<std::optional<std::int64_t>>& out) {
  constexpr std::size_t kChunk = 1024;
  out.reserve(out.size() + count);
  for (std::size_t done = 0; done < count; done += kChunk) {
    const std::size_t start = out.size(), n = std::min(kChunk, count - done);
    out.resize(start + n);
    if (options_.width == NumlenWidth::bits32)
      decodeInto<std::uint32_t>(in, out.data() + start, n);
    else
      decodeInto<std::uint64_t>(in, out.data() + start, n);
  }
}

std::vector<std::optional<std::int64_t>> decodeNumlenColumn(std::span<const std::uint8_t> stream,
                                                            std::size_t valueCount, NumlenStreamOptions options) {
  BitReader in(stream, options.width == NumlenWidth::bits32 ? "NUMLEN32 column" : "NUMLEN64 column");
  const bool v9x = options.layout == Layout::v9x;
  BlockHeader block{};
  if (v9x) block = readBlockHeader(in);
  const std::size_t headerBegin = in.bytePosition();
  NumlenDecoder decoder(in, options);
  if (v9x) {
    in.alignToByte();
    checkSectionSum(in, headerBegin, block.headerSum, "header section");
  }
  const std::size_t valuesBegin = v9x ? in.bytePosition() : 0;
  std::vector<std::optional<std::int64_t>> values;
  decoder.decodeValues(in, valueCount, values);
  in.alignToByte();
  if (v9x) checkSectionSum(in, valuesBegin, block.valueSum, "value section");
  if (in.bytesLeft() != 0)
    stream_fault::trailingBytes(in.streamName(), valueCount, in.bytePosition(), stream.size());
  return values;
}

}  // namespace zefdb
