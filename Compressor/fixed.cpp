// FIXED, both layouts. Each value v becomes an integer of p decimal places,
// p the precision read as a signed number: scale = 10^p, built by repeated
// squaring (1 / 10^-p for p < 0), and nearest(y) = floor(y + 0.5), so that
// 0.125 at p = 2 is 13 and -0.125 is -12. The integers are written as
// 32-bit number-length differences (numlen.cpp; classes 0..123, null class
// 127):
//   delta mode   s = nearest(v * scale) minus the s of the previous present
//                value, the first from 0; impossible when a difference lies
//                outside +-2147483647 (3e7 at p = 2 is already 3e9 from 0)
//   offset mode  nearest((v - mean) * scale), mean = floor(the sum of the
//                values / k) in the column's units, k the present values
//                (V2: every value)
// The cheaper mode, tables included, is written; a tie goes to offset. When
// neither mode can code the column its analysis fails "Exceeding values".
// A NaN is a null, and so is a flagged value or a cell without a value
// (other number types are taken as doubles, any other is refused:
// iterators.h). 9.x codes a null as class 127, which moves no delta base;
// V2 writes dblNullValue in its place, an ordinary value, and so refuses a
// null value that is not finite. An infinite value is refused: it has no
// fixed-point form.
//
// 9.x layout:
//   u16          byte sum of the header section
//   u16          byte sum of the value section
//   varUint5     p as u32
//   1 bit        mode: 1 offset, then the mean's 8 bytes (little-endian
//                IEEE 754); 0 delta
//   1 bit        0
//   1 bit        1 when nulls are present, then varUint5: the leaf position
//                of class 127 in the table
//   1 bit        1
//   varUint5     0
//   1 bit        0
//   table        the classes, HuffTree::writeTable, flag form
//   zero bits to a byte
//   values       row by row: a class code and its remaining bits, a null the
//                code of class 127 alone
//   zero bits to a byte
// V2 layout:
//   varUint5     p as u32
//   1 bit        1 when nulls are present, then the 8 bytes of dblNullValue
//   1 bit        mode [the mean's 8 bytes], as in 9.x
//   3 bits       0 0 1
//   varUint5     0
//   2 bits       0 1
//   table        HuffTree::writeTable, index form
//   values       row by row, a null coded as dblNullValue; zero bits to a byte
// Without a present value (a column of 0 rows included), after p:
//   9.x  0 (delta), 0, 1 (nulls), varUint5 0 (leaf position), 1, varUint5 0,
//        0, the one-leaf table varUint5 1, varUint5 1, 0; no values
//   V2   1 and dblNullValue, 1 and dblNullValue again as the mean, 0 0 1,
//        varUint5 0, 0 1, the same table
//
// Example, 9.x, p = 2: 1.5, 1.5, 1.5 are 150 each. Delta needs the classes
// 28 (150 from 0) and 0, 33 bits with its table; offset mode, mean 1.0, has
// the one class 20 (d = 50), 29 bits:
//   61 02 | A2 00 |
//   42 00 00 00 00 00 00 F8 1F 02 82 82 02 |
//     p = 2 (010000), 1 (offset), the mean 1.0 (00 .. F0 3F), 0, 0, 1,
//     000000, 0, the table: 1 leaf, width 5, class 20 (00101)
//   99 09
//     three codes of no bits, each followed by the remaining bits of 50:
//     x = 25, the low 4 bits 1 0 0 1
#include "Compressor/fixed.h"

#include <algorithm>
#include <cmath>

#include "Compressor/iterators.h"
#include "core/exception.h"

namespace zefdb_utils {

namespace {

constexpr const WCHAR* kSource = u"Compressor\\fixed";
constexpr int kExceedingLine = 135;
constexpr int kNullNotFoundLine = 332;
constexpr double kLargestDifference = 2147483647;

[[noreturn]] void throwExceeding() { decore::src_location_t(kSource, kExceedingLine).raise("Exceeding values"); }

[[noreturn]] void throwInfinite(std::uint32_t row, double value) {
  decore::str_t message;
  message.format("FIXED value of row %u is %sinfinity: a fixed-point column holds finite numbers", row,
                 value < 0 ? "-" : "+");
  decore::src_location_t(kSource, __LINE__).raise(message);
}

[[noreturn]] void throwNullValueNotFinite(std::uint32_t row, double nullValue) {
  decore::str_t message;
  message.format("FIXED null value %g of row %u is not a finite number: the V2 layout writes it in place of the null",
                 nullValue, row);
  decore::src_location_t(kSource, __LINE__).raise(message);
}

// 10^precision by repeated squaring; a negative precision gives 1 / 10^-p.
double scaleOf(std::int32_t precision) {
  double result = 1;
  double square = 10;
  for (std::uint32_t bits = precision < 0 ? 0u - static_cast<std::uint32_t>(precision) : precision; bits != 0;
       bits >>= 1) {
    if (bits & 1) result *= square;
    square *= square;
  }
  return precision < 0 ? 1 / result : result;
}

double nearest(double y) { return std::floor(y + 0.5); }

// Also false for NaN, which an overflowing sum or scale can give.
bool fitsDifference(double d) { return std::fabs(d) <= kLargestDifference; }

}  // namespace

// ---------------------------------------------------------------------------
// Analysis
// ---------------------------------------------------------------------------

double VekFixCompressor::nullSubstitute(std::uint32_t row) const {
  if (!std::isfinite(dblNullValue)) throwNullValueNotFinite(row, dblNullValue);
  return dblNullValue;
}

// The delta pass, then the offset pass; each keeps its classes and the
// differences it found, which the writer sends as they are.
template <typename Source>
void VekFixCompressor::analyse(Source source, Layout layout) {
  const std::uint32_t n = count_ = source.getCount();
  auto* entries = reinterpret_cast<std::uint32_t*>(classes_.reserve(4 * n));
  auto* differences = reinterpret_cast<std::int32_t*>(differences_.reserve(8 * n));
  std::fill(entries, entries + n, 0u);
  std::uint32_t counts[kNullClass + 1] = {};
  const bool nullIsValue = layout == Layout::v2;
  const double scale = scaleOf(static_cast<std::int32_t>(precision));
  nullCount = 0;
  allNull = false;
  double sum = 0;
  double previous = 0;
  bool deltaPossible = true;
  source.reset();
  for (std::uint32_t i = 0; i < n; ++i) {
    double v;
    if (!source.fetch(v) || std::isnan(v)) {
      ++nullCount;
      if (!nullIsValue) {
        entries[i] = kNullClass << 16;
        continue;
      }
      v = nullSubstitute(i);
    } else if (std::isinf(v)) {
      throwInfinite(i, v);
    }
    sum += v;
    if (!deltaPossible) continue;
    const double s = nearest(v * scale);
    const double d = s - previous;
    if (!fitsDifference(d)) {
      deltaPossible = false;
      std::fill(std::begin(counts), std::end(counts), 0u);
      continue;
    }
    previous = s;
    const auto difference = static_cast<std::int32_t>(d);
    const std::uint32_t c = lengthClass(difference);
    entries[i] = c << 16;
    differences[2 * i] = difference;
    ++counts[c];
  }
  if (nullCount == n) {
    allNull = true;
    return;
  }
  if (!nullIsValue) counts[kNullClass] = nullCount;
  deltaBits = kImpossible;
  if (deltaPossible) {
    deltaBits = deltaTree.build(counts, kNullClass + 1) + furtherBits<kNullClass + 1>(counts);
    std::fill(counts, counts + kNullClass, 0u);
  }

  mean = std::floor(sum / (nullIsValue ? n : n - nullCount));
  offsetBits = kImpossible;
  source.reset();
  for (std::uint32_t i = 0; i < n; ++i) {
    double v;
    if (!source.fetch(v) || std::isnan(v)) {
      if (!nullIsValue) {
        entries[i] |= kNullClass;
        continue;
      }
      v = dblNullValue;
    }
    const double d = nearest((v - mean) * scale);
    if (!fitsDifference(d)) {
      if (!deltaPossible) throwExceeding();
      return;
    }
    const auto difference = static_cast<std::int32_t>(d);
    const std::uint32_t c = lengthClass(difference);
    entries[i] |= c;
    differences[2 * i + 1] = difference;
    ++counts[c];
  }
  offsetBits = offsetTree.build(counts, kNullClass + 1) + furtherBits<kNullClass + 1>(counts);
}

// ---------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------

void VekFixCompressor::writeHeader(Layout layout) {
  const HuffTree& tree = useOffset() ? offsetTree : deltaTree;
  const auto meanBytes = reinterpret_cast<const std::uint8_t*>(&mean);
  stream->putVarUint5(precision);
  if (layout == Layout::v9x) {
    int nullPosition = 0;
    if (nullCount > 0) {
      nullPosition = tree.getLeafPosition(kNullClass);
      if (nullPosition < 0) throwNullValNotFound(kSource, kNullNotFoundLine);
    }
    stream->putBit(useOffset());
    if (useOffset()) stream->putBytes(meanBytes, 8);
    stream->putBit(0);
    stream->putBit(nullCount > 0);
    if (nullCount > 0) stream->putVarUint5(static_cast<std::uint32_t>(nullPosition));
    stream->putBit(1);
    stream->putVarUint5(0);
    stream->putBit(0);
    tree.writeTable(stream, TableForm::flags);
    return;
  }
  stream->putBit(nullCount > 0);
  if (nullCount > 0) stream->putBytes(reinterpret_cast<const std::uint8_t*>(&dblNullValue), 8);
  stream->putBit(useOffset());
  if (useOffset()) stream->putBytes(meanBytes, 8);
  stream->putBits(4, 3);
  stream->putVarUint5(0);
  stream->putBits(2, 2);
  tree.writeTable(stream, TableForm::index);
}

// A 9.x null is the only value of class 127: no difference has that class.
void VekFixCompressor::writeValues() {
  const bool offset = useOffset();
  const LengthCodes<std::uint32_t> table(codes = (offset ? offsetTree : deltaTree).getCodes());
  const auto* entries = reinterpret_cast<const std::uint32_t*>(classes_.data);
  const auto* differences = reinterpret_cast<const std::int32_t*>(differences_.data);
  BitBatch out(stream);
  for (std::uint32_t i = 0; i < count_; ++i) {
    const std::uint32_t c = offset ? entries[i] & 0xFFFF : entries[i] >> 16;
    if (c == kNullClass)
      table.addCode(out, c);
    else
      table.add(out, c, static_cast<std::uint32_t>(differences[2 * i + offset]));
  }
  out.flush();
}

void VekFixCompressor::writeAllNull(Layout layout) {
  const auto nullBytes = reinterpret_cast<const std::uint8_t*>(&dblNullValue);
  stream->allocate(36);
  stream->putVarUint5(precision);
  if (layout == Layout::v9x) {
    stream->putBits(4, 3);
    stream->putVarUint5(0);
    stream->putBit(1);
    stream->putVarUint5(0);
    stream->putBit(0);
  } else {
    stream->putBit(1);
    stream->putBytes(nullBytes, 8);
    stream->putBit(1);
    stream->putBytes(nullBytes, 8);
    stream->putBits(4, 3);
    stream->putVarUint5(0);
    stream->putBits(2, 2);
  }
  stream->putVarUint5(1);
  stream->putVarUint5(1);
  stream->putBit(0);
  finishBlock(stream, layout, endHeaderSection(stream, layout));
}

int VekFixCompressor::compress(IVekDataAccessor* column, Layout layout, VekBitStream* out) {
  stream = out;
  auto* typed = dynamic_cast<CTypeAccessor<double>*>(column);
  const double* data = typed != nullptr ? typed->getData() : nullptr;
  const std::uint32_t n = column->getCount();
  if (data != nullptr && !typed->hasNullFlags()) {
    analyse(ArrayIterator<double>(data, n), layout);
  } else {
    if (data == nullptr) data = gatherColumn<double>(column, "FIXED", gathered_);
    analyse(FlaggedArrayIterator<double>(data, reinterpret_cast<const std::uint8_t*>(data + n), n), layout);
  }
  if (allNull) {
    writeAllNull(layout);
    return 0;
  }
  const TableForm form = headerTableForm(layout);
  if (deltaBits != kImpossible) deltaBits += deltaTree.getTableCost(form, 0);
  if (offsetBits != kImpossible) offsetBits += offsetTree.getTableCost(form, 0);
  stream->allocate(std::min(deltaBits, offsetBits) / 8 + 36);
  writeHeader(layout);
  const std::uint32_t headerSum = endHeaderSection(stream, layout);
  writeValues();
  finishBlock(stream, layout, headerSum);
  return 0;
}

}  // namespace zefdb_utils
