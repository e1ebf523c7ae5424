// Number-length coding. Each value becomes a difference d in the coder's
// width, wrapping: from the previous present value (delta mode, starting at
// 0) or from the column mean (offset mode). d is written as the Huffman code
// of its length class c = 4L + 2s + p, then the low L-1 bits of x:
//   p = bit 0 of d, s = 1 when d < 0, m = s ? ~d : d, x = m >> 1 (unsigned),
//   L = bit length of x (0 for 0). Classes with L <= 1 have no further bits.
// A reader rebuilds x = 0, 1 or 2^(L-1) + the bits; m = 2x + (p ^ s);
// d = s ? ~m : m. Examples: 0 -> 0, 1 -> 1, -1 -> 3, -2 -> 2, 2 -> 4,
// -3 -> 7, 5 -> 9 and the bit 0; INT32_MAX -> 121 and INT32_MIN -> 122, each
// with 29 bits. 32-bit: classes 0..123, null class 127, 128 symbols; 64-bit:
// classes 0..251, null class 255, 256 symbols.
//
// Coder header, 9.x layout:
//   1 bit     0
//   1 bit     1 when nulls are present
//   varUint5  nulls only: the leaf position of the null class in the table
//   1 bit     mode: 1 offset, 0 delta
//   varUint5  offset only: the mean (32-bit as u32; 64-bit varUint5x64)
//   1 bit     0
//   table     HuffTree::writeTable, flag form
// Coder header, V2 layout:
//   1 bit     0
//   1 bit     1 when nulls are present
//   varUint5  nulls only: the null value (32-bit: its low 32 bits; 64-bit:
//             varUint5x64 of the whole value)
//   1 bit     mode, then the mean as above
//   2 bits    0, 1
//   table     HuffTree::writeTable, index form
// Embedded V2 header (writeHeaderVarSymbols, 32-bit): 0, 0, mode [mean],
//   0, 0, HuffTree::writeTableVarSymbols.
// Values, one per row in row order: the class code, then the further bits.
// A 9.x null row is the null class's code alone and leaves the delta base
// alone; in V2 a null row is the null value, coded as any value, and it
// becomes the delta base.
//
// NUMLEN32 / NUMLEN64 stream:
//   9.x: u16 byte sum of the header section | u16 byte sum of the value
//        section | coder header, zero bits to a byte | values, zero bits to a
//        byte
//   V2:  coder header, values, zero bits to a byte
// Without a present value (or without rows) the all-null stream:
//   9.x: 0, 1, varUint5 0 (null position), 0 (delta), 0, then the one-leaf
//        table varUint5 1, varUint5 1, 0: the bytes 07 00 00 00 02 04 01
//   V2:  0, 1, the null value, 1 (offset), the null value as the mean, 0, 1,
//        then the same one-leaf table: a single-symbol code has no bits
// Example: NUMLEN32, 9.x, the values 7, null, 7, 7 are offset mode, mean 7,
// classes 0 (code 0) and 127 (code 1, leaf position 1):
//   F7 01 02 00 | 06 0F C2 31 E0 0F | 02
#include "Compressor/numlen.h"

#include <algorithm>

#include "Compressor/iterators.h"
#include "core/exception.h"

namespace zefdb_utils {

namespace {

constexpr const WCHAR* kSource = u"Compressor\\numlen";
constexpr int kNullNotFound32Line = 462;
constexpr int kNullNotFound64Line = 1030;

template <typename Int>
struct WidthOf;
template <>
struct WidthOf<std::int32_t> {
  using U = std::uint32_t;
  using Sum = std::int64_t;
};
template <>
struct WidthOf<std::int64_t> {
  using U = std::uint64_t;
  using Sum = double;
};

}  // namespace

void throwNullValNotFound(const WCHAR* file, int line) {
  decore::src_location_t(file, line).raise(u"nullVal not found");
}

std::int32_t meanOf(std::int64_t sum, std::uint32_t count) { return static_cast<std::int32_t>(sum / count); }

// A quotient outside the 64-bit range gives the most negative value, as the
// x86 conversion does.
std::int64_t meanOf(double sum, std::uint32_t count) {
  double quotient = sum / count;
  if (!(quotient >= -0x1p63 && quotient < 0x1p63)) return INT64_MIN;
  return static_cast<std::int64_t>(quotient);
}

// ---------------------------------------------------------------------------
// Value writer
// ---------------------------------------------------------------------------

namespace {

// U is the difference's unsigned width.
template <typename U>
void encodeInClass(VekBitStream* stream, const std::uint32_t* codes, std::uint32_t c, U difference) {
  const std::uint32_t code = codes[c];
  const std::uint32_t codeLength = code >> 24;
  const std::uint32_t length = c / 4;
  if (length < 2) {
    stream->putBits(code, codeLength);
    return;
  }
  const U further = furtherBitsOf(c, difference);
  if (length + codeLength <= 32) {
    stream->putBits((code & 0xFFFFFF) | static_cast<std::uint32_t>(further) << codeLength, codeLength + length - 1);
  } else {
    stream->putBits(code, codeLength);
    if constexpr (sizeof(U) == 4) {
      stream->putBits(further, length - 1);
    } else {
      stream->putBits64(further, length - 1);
    }
  }
}

}  // namespace

void LengthClassWriter::encodeValue(const std::int32_t& difference) {
  encodeInClass(stream, codes, currentClass, static_cast<std::uint32_t>(difference));
}

void LengthClassWriter::encodeValue(const std::int64_t& difference) {
  encodeInClass(stream, codes, currentClass, static_cast<std::uint64_t>(difference));
}

// ---------------------------------------------------------------------------
// Analysis (both widths)
// ---------------------------------------------------------------------------

// The classes and counts of a delta pass followed by an offset pass, in two
// passes of another cut: the first sums the present values and counts the
// nulls, the second takes both classes of every value at once, each into two
// alternating histograms so that runs of one class do not wait on each
// other's counts.
template <typename Int>
template <typename Source>
typename NumLenCoder<Int>::ValueBits NumLenCoder<Int>::analyseSource(Source source, Layout layout, bool deltaAllowed) {
  using U = typename WidthOf<Int>::U;
  // V2: a missing value is the null value, an ordinary value.
  const bool nullIsValue = layout == Layout::v2;
  const std::uint32_t n = source.getCount();
  auto* entries = reinterpret_cast<std::uint32_t*>(classes_.reserve(4 * n));
  const Int substitute = nullValue();
  allNull = false;

  typename WidthOf<Int>::Sum sum = 0;
  std::uint32_t nulls = 0;
  source.reset();
  for (std::uint32_t i = 0; i < n; ++i) {
    Int v;
    if (!source.fetch(v)) {
      ++nulls;
      if (!nullIsValue) continue;
      v = substitute;
    }
    sum += v;
  }
  nullCount = nulls;
  if (nulls == n) {
    allNull = true;
    return {};
  }
  mean = meanOf(sum, nullIsValue ? n : n - nulls);

  std::uint32_t deltaCounts[2][kSymbols] = {};
  std::uint32_t offsetCounts[2][kSymbols] = {};
  const Int base = mean;
  U previous = 0;
  source.reset();
  for (std::uint32_t i = 0; i < n; ++i) {
    const std::uint32_t half = i & 1;
    Int v;
    if (!source.fetch(v)) {
      if (!nullIsValue) {
        entries[i] = deltaAllowed ? kNullClass << 16 | kNullClass : kNullClass;
        deltaCounts[half][kNullClass] += deltaAllowed;
        ++offsetCounts[half][kNullClass];
        continue;
      }
      v = substitute;
    }
    const std::uint32_t offsetClass = lengthClass(wrappingSub(v, base));
    ++offsetCounts[half][offsetClass];
    if (deltaAllowed) {
      const std::uint32_t deltaClass = lengthClass(static_cast<Int>(static_cast<U>(v) - previous));
      previous = static_cast<U>(v);
      ++deltaCounts[half][deltaClass];
      entries[i] = deltaClass << 16 | offsetClass;
    } else {
      entries[i] = offsetClass;
    }
  }

  ValueBits bits{0xFFFFFFFF, 0};
  for (std::uint32_t c = 0; c < kSymbols; ++c) {
    deltaCounts[0][c] += deltaCounts[1][c];
    offsetCounts[0][c] += offsetCounts[1][c];
  }
  if (deltaAllowed) bits.delta = deltaTree.build(deltaCounts[0], kSymbols) + furtherBits<kSymbols>(deltaCounts[0]);
  bits.offset = offsetTree.build(offsetCounts[0], kSymbols) + furtherBits<kSymbols>(offsetCounts[0]);
  return bits;
}

// ---------------------------------------------------------------------------
// Writing (both widths)
// ---------------------------------------------------------------------------

template <typename Int>
void NumLenCoder<Int>::writeCoderHeader(Layout layout, bool useOffset, const HuffTree& tree,
                                        const WCHAR* nullNotFoundFile, int nullNotFoundLine) {
  int nullPosition = 0;
  if (layout == Layout::v9x && nullCount > 0) {
    nullPosition = tree.getLeafPosition(kNullClass);
    if (nullPosition < 0) throwNullValNotFound(nullNotFoundFile, nullNotFoundLine);
  }
  stream->putBit(0);
  stream->putBit(nullCount > 0);
  if (nullCount > 0) {
    if (layout == Layout::v9x)
      stream->putVarUint5(static_cast<std::uint32_t>(nullPosition));
    else
      putVarNumber(stream, nullValue());
  }
  stream->putBit(useOffset);
  if (useOffset) putVarNumber(stream, mean);
  stream->putBit(0);
  if (layout == Layout::v2) stream->putBit(1);
  tree.writeTable(stream, headerTableForm(layout));
}

template <typename Int>
void putAllNullHeader(VekBitStream* out, Layout layout, Int nullValue) {
  out->putBit(0);
  out->putBit(1);
  if (layout == Layout::v9x) {
    out->putVarUint5(0);
    out->putBit(0);
    out->putBit(0);
  } else {
    putVarNumber(out, nullValue);
    out->putBit(1);
    putVarNumber(out, nullValue);
    out->putBit(0);
    out->putBit(1);
  }
  out->putVarUint5(1);
  out->putVarUint5(1);
  out->putBit(0);
}

template void putAllNullHeader(VekBitStream*, Layout, std::int32_t);
template void putAllNullHeader(VekBitStream*, Layout, std::int64_t);

template <typename Int>
void NumLenCoder<Int>::writeAllNullHeader() {
  putAllNullHeader(stream, Layout::v9x, nullValue());
}

template <typename Int>
void NumLenCoder<Int>::writeAllNullStream(Layout layout, std::uint32_t allocateBytes) {
  stream->allocate(allocateBytes);
  putAllNullHeader(stream, layout, nullValue());
  finishBlock(stream, layout, endHeaderSection(stream, layout));
}

// The same bits as encodeValue value by value, handed over in whole words:
// per class the code and the mask of its further bits are looked up once.
template <typename Int>
template <bool kOffset, typename Source, typename Follow>
void NumLenCoder<Int>::writeSourceInMode(Source& source, const HuffTree& tree, Follow& follow) {
  using U = typename WidthOf<Int>::U;
  const LengthCodes<U> table(codes = tree.getCodes());
  const auto* entries = reinterpret_cast<const std::uint32_t*>(classes_.data);
  const Int substitute = nullValue();
  const Int base = mean;
  const std::uint32_t n = source.getCount();
  U previous = 0;
  BitBatch out(stream);
  source.reset();
  for (std::uint32_t i = 0; i < n; ++i) {
    Int v;
    const bool present = source.fetch(v);
    const std::uint32_t c = kOffset ? entries[i] & 0xFFFF : entries[i] >> 16;
    if (!present) {
      if (c == kNullClass) {
        table.addCode(out, c);
        continue;
      }
      v = substitute;
    }
    U difference;
    if (kOffset) {
      difference = static_cast<U>(v) - static_cast<U>(base);
    } else {
      difference = static_cast<U>(v) - previous;
      previous = static_cast<U>(v);
    }
    table.add(out, c, difference);
    if (present) follow(out);
  }
  out.flush();
}

namespace {

struct NothingFollows {
  void operator()(BitBatch&) {}
};

}  // namespace

template <typename Int>
template <typename Source, typename Follow>
void NumLenCoder<Int>::writeSource(Source source, bool useOffset, Follow& follow) {
  if (useOffset)
    writeSourceInMode<true>(source, offsetTree, follow);
  else
    writeSourceInMode<false>(source, deltaTree, follow);
}

template <typename Int>
template <typename Source>
void NumLenCoder<Int>::writeSource(Source source, bool useOffset) {
  NothingFollows nothing;
  writeSource(source, useOffset, nothing);
}

// A whole NUMLEN block: in the 9.x layout the header and the value section
// each end on a byte boundary and the block header carries their byte sums.
template <typename Int>
template <typename Source>
void NumLenCoder<Int>::writeBlock(Source source, Layout layout, bool useOffset, const HuffTree& tree,
                                  int nullNotFoundLine, std::uint32_t allocateBytes) {
  stream->allocate(allocateBytes);
  writeCoderHeader(layout, useOffset, tree, kSource, nullNotFoundLine);
  const std::uint32_t headerSum = endHeaderSection(stream, layout);
  writeSource(source, useOffset);
  finishBlock(stream, layout, headerSum);
}

template class NumLenCoder<std::int32_t>;
template class NumLenCoder<std::int64_t>;
// The 64-bit column with trailing numbers of DOUBLE and DATETIME.
template NumLenCoder<std::int64_t>::ValueBits NumLenCoder<std::int64_t>::analyseSource(
    FlaggedArrayIterator<std::int64_t>, Layout, bool);
template void NumLenCoder<std::int64_t>::writeSource(FlaggedArrayIterator<std::int64_t>, bool, TrailingNumbers&);

// ---------------------------------------------------------------------------
// NUMLEN32
// ---------------------------------------------------------------------------

template <typename Source>
void VekNL32compressor::analyseAndChoose(Source source, Layout layout) {
  const ValueBits bits = analyseSource(source, layout, deltaAllowed);
  if (allNull) return;
  const TableForm form = headerTableForm(layout);
  const std::uint32_t offsetCost = bits.offset + offsetTree.getTableCost(form, 0);
  bool delta = false;
  std::uint32_t deltaCost = 0;
  if (deltaAllowed) {
    deltaCost = bits.delta + deltaTree.getTableCost(form, 0);
    delta = deltaCost < offsetCost;
  }
  useOffset = !delta;
  cost = delta ? deltaCost : offsetCost;
  chosenTree = delta ? &deltaTree : &offsetTree;
  codes = chosenTree->getCodes();
}

void VekNL32compressor::analyse(const std::int32_t* values, std::uint32_t count) {
  analyseAndChoose(ArrayIterator<std::int32_t>(values, count), Layout::v9x);
}
void VekNL32compressor::analyseV2(const std::int32_t* values, std::uint32_t count) {
  analyseAndChoose(ArrayIterator<std::int32_t>(values, count), Layout::v2);
}
void VekNL32compressor::analyseFlagged(const std::int32_t* values, const std::uint8_t* nullFlags,
                                       std::uint32_t count) {
  analyseAndChoose(FlaggedArrayIterator<std::int32_t>(values, nullFlags, count), Layout::v9x);
}
void VekNL32compressor::analyseFlaggedV2(const std::int32_t* values, const std::uint8_t* nullFlags,
                                         std::uint32_t count) {
  analyseAndChoose(FlaggedArrayIterator<std::int32_t>(values, nullFlags, count), Layout::v2);
}
void VekNL32compressor::analyseStrided(const std::int32_t* first, std::uint32_t count, std::uint32_t strideBytes) {
  analyseAndChoose(StridedIterator<std::int32_t>(first, count, strideBytes), Layout::v9x);
}

std::uint32_t VekNL32compressor::getCost(Layout layout) const {
  if (allNull) return 32;
  return layout == Layout::v9x ? cost : cost + chosenTree->getVarSymbolsCost();
}

void VekNL32compressor::writeHeader(Layout layout) {
  writeCoderHeader(layout, useOffset, *chosenTree, kSource, kNullNotFound32Line);
}

void VekNL32compressor::writeHeaderVarSymbols() {
  stream->putBit(0);
  stream->putBit(0);
  stream->putBit(useOffset);
  if (useOffset) stream->putVarUint5(static_cast<std::uint32_t>(mean));
  stream->putBit(0);
  stream->putBit(0);
  chosenTree->writeTableVarSymbols(stream);
}

void VekNL32compressor::writeAllNull(Layout layout) { writeAllNullStream(layout, 20); }

void VekNL32compressor::writeValues(const std::int32_t* values, std::uint32_t count) {
  writeSource(ArrayIterator<std::int32_t>(values, count), useOffset);
}

void VekNL32compressor::writeFlaggedValues(const std::int32_t* values, const std::uint8_t* nullFlags,
                                           std::uint32_t count) {
  writeSource(FlaggedArrayIterator<std::int32_t>(values, nullFlags, count), useOffset);
}

void VekNL32compressor::encodeNext(std::int32_t value, std::uint32_t index) {
  encodeValue(nextDifference(value, index));
}

int VekNL32compressor::compress(IVekDataAccessor* column, Layout layout, VekBitStream* out) {
  stream = out;
  auto* typed = dynamic_cast<CTypeAccessor<int>*>(column);
  const int* data = typed != nullptr ? typed->getData() : nullptr;
  auto run = [&](auto source) {
    analyseAndChoose(source, layout);
    if (allNull)
      writeAllNull(layout);
    else
      writeBlock(source, layout, useOffset, *chosenTree, kNullNotFound32Line, cost / 8 + 20);
  };
  // A column read through variants is read once; any form writes the same.
  const bool flagged = data == nullptr || typed->hasNullFlags();
  if (data == nullptr) data = gatherColumn<std::int32_t>(column, "NUMLEN32", gathered_);
  const std::uint32_t n = column->getCount();
  if (flagged)
    run(FlaggedArrayIterator<std::int32_t>(data, reinterpret_cast<const std::uint8_t*>(data + n), n));
  else
    run(ArrayIterator<std::int32_t>(data, n));
  return 0;
}

// ---------------------------------------------------------------------------
// NUMLEN64
// ---------------------------------------------------------------------------

template <typename Source>
void VekNL64compressor::analyseBoth(Source source, Layout layout) {
  const ValueBits bits = analyseSource(source, layout, true);
  if (allNull) return;
  deltaBits = bits.delta;
  offsetBits = bits.offset;
}

void VekNL64compressor::analyse(const std::int64_t* values, std::uint32_t count) {
  analyseBoth(ArrayIterator<std::int64_t>(values, count), Layout::v9x);
}
void VekNL64compressor::analyseV2(const std::int64_t* values, std::uint32_t count) {
  analyseBoth(ArrayIterator<std::int64_t>(values, count), Layout::v2);
}
void VekNL64compressor::analyseValues(const std::int64_t* values, std::uint32_t count) { analyse(values, count); }
void VekNL64compressor::analyseFlagged(const std::int64_t* values, const std::uint8_t* nullFlags,
                                       std::uint32_t count) {
  analyseBoth(FlaggedArrayIterator<std::int64_t>(values, nullFlags, count), Layout::v9x);
}

std::uint32_t VekNL64compressor::getCost(Layout layout) const {
  if (allNull) return 32;
  std::uint32_t a = deltaTree.getTableCost(headerTableForm(layout), 0) + deltaBits;
  std::uint32_t b = offsetTree.getTableCost(headerTableForm(layout), 0) + offsetBits;
  return a < b ? a : b;
}

std::uint32_t VekNL64compressor::writtenBits(Layout layout) const {
  if (allNull) return getCost(layout);
  return useOffset() ? offsetBits + offsetTree.getTableCost(headerTableForm(layout), 0)
                     : deltaBits + deltaTree.getTableCost(headerTableForm(layout), 0);
}

void VekNL64compressor::writeHeader(Layout layout) {
  if (layout == Layout::v9x && allNull) {
    writeAllNullHeader();
    return;
  }
  writeCoderHeader(layout, useOffset(), useOffset() ? offsetTree : deltaTree, kSource, kNullNotFound64Line);
}

void VekNL64compressor::writeAllNull(Layout layout) { writeAllNullStream(layout, 40); }

void VekNL64compressor::writeValues(const std::int64_t* values, std::uint32_t count) {
  if (!allNull) writeSource(ArrayIterator<std::int64_t>(values, count), useOffset());
}

void VekNL64compressor::writeFlaggedValues(const std::int64_t* values, const std::uint8_t* nullFlags,
                                           std::uint32_t count) {
  if (!allNull) writeSource(FlaggedArrayIterator<std::int64_t>(values, nullFlags, count), useOffset());
}

// The array of a typed accessor is read without null flags.
int VekNL64compressor::compress(IVekDataAccessor* column, Layout layout, VekBitStream* out) {
  stream = out;
  auto* typed = dynamic_cast<CTypeAccessor<std::int64_t>*>(column);
  const std::int64_t* data = typed != nullptr ? typed->getData() : nullptr;
  auto run = [&](auto source) {
    analyseBoth(source, layout);
    if (allNull) {
      writeAllNull(layout);
      return;
    }
    deltaBits += deltaTree.getTableCost(headerTableForm(layout), 0);
    offsetBits += offsetTree.getTableCost(headerTableForm(layout), 0);
    writeBlock(source, layout, useOffset(), useOffset() ? offsetTree : deltaTree, kNullNotFound64Line,
               std::min(deltaBits, offsetBits) / 8 + 40);
  };
  const std::uint32_t n = column->getCount();
  if (data == nullptr) {
    data = gatherColumn<std::int64_t>(column, "NUMLEN64", gathered_);
    run(FlaggedArrayIterator<std::int64_t>(data, reinterpret_cast<const std::uint8_t*>(data + n), n));
  } else {
    run(ArrayIterator<std::int64_t>(data, n));
  }
  return 0;
}

}  // namespace zefdb_utils
