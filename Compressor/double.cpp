// DOUBLE, 9.x layout only. Each present value is split into a mantissa and
// an exponent under the precision p in force (the parameter, held to 1..15):
//   p = 15, raw: the exponent is bits 52-63 of the value's IEEE 754 pattern
//     (sign and biased exponent, 0..4095), the mantissa bits 0-51. Every
//     value comes back bit for bit: -0.0 is 2048, 0; 1.0 is 1023, 0.
//   p < 15, decimal: ±0, and values whose upper 32 bits aside from the sign
//     are 0, are 0, 0. Otherwise e = floor(log10 |v|) + 1 - p and the
//     mantissa keeps p digits, truncated toward zero: trunc(v / 10^e) for
//     e > 0 (v < 0: trunc((-1 / 10^e) * |v|)), ±trunc(|v| * 10^-e) for
//     e <= 0; the value reads back as mantissa * 10^exponent. At p = 6
//     1234.5678 is 123456, -2 and 0.1234567 is 123456, -6. A column holding
//     a value that this cannot scale (an infinity; a magnitude below about
//     10^(p - 309), where 10^-e overflows) is split raw: p = 15.
// A NaN is a null, its payload not kept; so is a cell of a column accessor
// that holds no value (other number types are taken as doubles, any other
// type is refused: iterators.h).
//
// The mantissas are a 64-bit number-length column in the 9.x rules
// (numlen.cpp): classes 0..251, null class 255, differences from the
// previous present mantissa (delta mode) or from their mean (offset mode),
// whichever is cheaper, a tie going to offset. The exponents of the present
// values are a 32-bit number-length column of their own, coded by an
// embedded coder with its own mode and table.
//
// Header, in write order:
//   1 bit        1 when no value is present; then nothing else follows
//   4 bits       p
//   1 bit        0
//   1 bit        1 when nulls are present
//   varUint5     nulls only: the leaf position of class 255 in the table
//   1 bit        mode: 1 offset, 0 delta
//   varUint5x64  offset only: the mean mantissa, two's complement
//   1 bit        0
//   table        the mantissa classes, HuffTree::writeTable, flag form
//   header       the exponent coder's 9.x header (numlen.cpp)
// Values, row by row: a null is the code of class 255 alone; a present value
// is its mantissa's code and remaining bits, then its exponent's code and
// remaining bits.
//
// Standalone block: u16 byte sum of the header section | u16 byte sum of the
// value section | header, zero bits to a byte | values, zero bits to a byte.
// With no value present, a column of 0 rows included: 01 00 00 00 | 01.
// Embedded (the M values of the line and point coders): header and values
// alone, where the embedder's layout puts them, the mode chosen without the
// table costs.
//
// Example: 1.5, null, 2.5 at p = 2 are the mantissas 15 and 25, both with
// exponent -1. Delta differences 15 and 10 (classes 13, 12) cost 9 bits,
// offset differences from the mean 20, -5 and 5 (classes 11, 9), 7 bits:
// offset mode. The exponents are in offset mode too, mean -1, one leaf of
// class 0, whose code has no bits.
//   6B 07 | 28 00 |
//   44 20 65 40 FC 7F 21 81 FF FF FF FF 3F 08 02 |
//     0, p = 2 (0 1 0 0), 0, 1 (nulls), leaf position 0 (000000), 1
//     (offset), mean 20 (00101 0), 0, the table: 3 leaves, width 8, shape
//     0 1 1 1, classes 255 11 9, so class 255 has the code 1, 11 the code
//     0 0 and 9 the code 0 1; the exponent coder: 0, 0, 1 (offset), mean -1
//     (varUint5 of 0xFFFFFFFF), 0, the one-leaf table of class 0
//   28
//     class 11 and its remaining bit 0; class 255; class 9 and its bit 0
#include "Compressor/double.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "Compressor/iterators.h"
#include "core/exception.h"

namespace zefdb_utils {

namespace {

constexpr const WCHAR* kSource = u"Compressor\\double";
constexpr int kV2Line = 210;
constexpr int kNullNotFoundLine = 283;

// REQUIRES: |x| < 2^63.
std::int64_t truncated(double x) { return static_cast<std::int64_t>(x); }

}  // namespace

// ---------------------------------------------------------------------------
// Split
// ---------------------------------------------------------------------------

bool DoubleParts::splitDecimal(double v) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(v);
  if ((bits >> 32 & 0x7FFFFFFF) == 0) {
    mantissa = 0;
    exponent = 0;
    return true;
  }
  const double magnitude = std::fabs(v);
  if (!std::isfinite(magnitude)) return false;
  const double e = std::floor(std::log10(magnitude)) + 1 - static_cast<double>(precision);
  if (e > 0) {
    const double scale = std::pow(10.0, e);
    mantissa = v > 0 ? truncated(v / scale) : truncated((-1 / scale) * magnitude);
  } else {
    const double scale = std::pow(10.0, -e);
    if (!std::isfinite(scale)) return false;
    const std::int64_t m = truncated(magnitude * scale);
    mantissa = v < 0 ? -m : m;
  }
  exponent = static_cast<std::int32_t>(e);
  return true;
}

// ---------------------------------------------------------------------------
// The split column (DOUBLE and DATETIME)
// ---------------------------------------------------------------------------

void SplitValueCoder::reserveSplit(std::uint32_t count) {
  std::uint8_t* raw = split_.reserve(count * 9);
  heads_ = reinterpret_cast<std::int64_t*>(raw);
  nullFlags_ = raw + 8 * std::size_t(count);
  tails_ = reinterpret_cast<std::int32_t*>(tailBuffer_.reserve(count * 4));
  splitCount_ = count;
}

// The heads are analysed as a 64-bit coder analyses a flagged array; with
// nulls only (or no rows) the analysis ends there.
void SplitValueCoder::analyseSplit() {
  const ValueBits bits = analyseSource(FlaggedArrayIterator<std::int64_t>(heads_, nullFlags_, splitCount_),
                                       Layout::v9x, true);
  if (allNull) {
    deltaCost = offsetCost = 0;
    return;
  }
  std::uint32_t tailCost = 0;
  if (tailCoder_ != nullptr) {
    tailCoder_->analyse(tails_, splitCount_ - nullCount);
    tailCost = tailCoder_->getCost(Layout::v9x);
  }
  deltaCost = bits.delta + tailCost;
  offsetCost = bits.offset + tailCost;
}

void SplitValueCoder::writeHeadsHeader(const WCHAR* file, int line) {
  writeCoderHeader(Layout::v9x, useOffset(), useOffset() ? offsetTree : deltaTree, file, line);
  if (tailCoder_ != nullptr) {
    tailCoder_->stream = stream;
    tailCoder_->writeHeader(Layout::v9x);
  }
}

void SplitValueCoder::writeValues() {
  if (allNull) return;
  TrailingNumbers tails(tailCoder_, tails_);
  writeSource(FlaggedArrayIterator<std::int64_t>(heads_, nullFlags_, splitCount_), useOffset(), tails);
}

// With no value present the block is the single bit 1, its byte sum in the
// block header.
void SplitValueCoder::writeBlock() {
  if (allNull) {
    stream->allocate(1);
    stream->putBit(1);
    finishBlock(stream, Layout::v9x, endHeaderSection(stream, Layout::v9x));
    return;
  }
  deltaCost += deltaTree.getTableCost(TableForm::flags, 0);
  offsetCost += offsetTree.getTableCost(TableForm::flags, 0);
  stream->allocate(std::min(deltaCost, offsetCost) / 8 + 36);
  writeHeader();
  const std::uint32_t headerSum = endHeaderSection(stream, Layout::v9x);
  writeValues();
  finishBlock(stream, Layout::v9x, headerSum);
}

// ---------------------------------------------------------------------------
// DOUBLE
// ---------------------------------------------------------------------------

template <typename Source>
void VekDblCompressor::splitSource(Source source) {
  const std::uint32_t n = source.getCount();
  reserveSplit(n);
  const std::int32_t asked = static_cast<std::int32_t>(precision);
  DoubleParts parts;
  parts.precision = static_cast<std::uint32_t>(std::clamp<std::int32_t>(asked, 1, DoubleParts::kRawPrecision));
  for (bool splitAll = false; !splitAll;) {
    splitAll = true;
    std::uint32_t k = 0;
    source.reset();
    for (std::uint32_t i = 0; i < n; ++i) {
      double v;
      const bool present = source.fetch(v) && !std::isnan(v);
      nullFlags_[i] = !present;
      heads_[i] = 0;
      if (!present) continue;
      if (!parts.split(v)) {
        parts.precision = DoubleParts::kRawPrecision;
        splitAll = false;
        break;
      }
      heads_[i] = parts.mantissa;
      tails_[k++] = parts.exponent;
    }
  }
  precisionInForce_ = parts.precision;
  analyseSplit();
}

void VekDblCompressor::analyse(const double* values, std::uint32_t count) {
  splitSource(ArrayIterator<double>(values, count));
}

void VekDblCompressor::analyseFlagged(const double* values, const std::uint8_t* nullFlags, std::uint32_t count) {
  splitSource(FlaggedArrayIterator<double>(values, nullFlags, count));
}

void VekDblCompressor::analyseColumn(IVekDataAccessor* column) {
  const std::uint32_t n = column->getCount();
  const double* values = gatherColumn<double>(column, "DOUBLE", gathered_);
  analyseFlagged(values, reinterpret_cast<const std::uint8_t*>(values + n), n);
}

std::uint32_t VekDblCompressor::estimateBits() const {
  if (allNull) return 1;
  return std::min(deltaCost + deltaTree.getTableCost(TableForm::flags, 0),
                  offsetCost + offsetTree.getTableCost(TableForm::flags, 0));
}

std::uint32_t VekDblCompressor::writtenBits() const {
  if (allNull) return estimateBits();
  return useOffset() ? offsetCost + offsetTree.getTableCost(TableForm::flags, 0)
                     : deltaCost + deltaTree.getTableCost(TableForm::flags, 0);
}

void VekDblCompressor::writeHeader() {
  stream->putBit(allNull);
  if (allNull) return;
  stream->putBits(precisionInForce_, 4);
  writeHeadsHeader(kSource, kNullNotFoundLine);
}

int VekDblCompressor::compress(IVekDataAccessor* column, Layout layout, VekBitStream* out) {
  if (layout == Layout::v2) decore::src_location_t(kSource, kV2Line).raise("Double compessor not supported (V2 version)");
  stream = out;
  auto* typed = dynamic_cast<CTypeAccessor<double>*>(column);
  const double* data = typed != nullptr ? typed->getData() : nullptr;
  const std::uint32_t n = column->getCount();
  if (data == nullptr)
    analyseColumn(column);
  else if (typed->hasNullFlags())
    analyseFlagged(data, reinterpret_cast<const std::uint8_t*>(data + n), n);
  else
    analyse(data, n);
  writeBlock();
  return 0;
}

}  // namespace zefdb_utils
