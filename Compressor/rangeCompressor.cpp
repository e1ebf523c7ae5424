// RANGE, both layouts. A value is a byte buffer whose first 16 bytes hold
// four little-endian 32-bit integers a, b, c, d: the intervals a..b and
// c..d (further bytes are not read). With bit 63 of intNullValue set its low
// 32 bits are the empty value E, and a = E marks the first interval absent,
// c = E the second (b and d then go unread); both absent make the value
// empty. A row without a buffer, or with a buffer of no bytes, is empty too;
// a buffer of 1 to 15 bytes, or a cell of another type, is refused
// (iterators.h), and so is an empty value when no E is given.
//
// Numbers, modulo 2^32, from the previous first end pB and second end pD
// (both 0 at the start):
//   both intervals  k1 = a - pB - 1, k2 = b - a, k3 = c - a,
//                   k4 = (b - d) + (c - a) + 1; then pB = b, pD = d
//   first absent    k1 = c - pD - 1, k2 = d - c; then pD = d
//   second absent   k1 = a - pB - 1, k2 = b - a; then pB = b
// A reader rebuilds a = k1 + pB + 1, b = k2 + a, c = k3 + a,
// d = b + c - a + 1 - k4. Each number is written as the 32-bit number-length
// coder writes a difference (numlen.cpp): the code of its length class under
// the column's one class table, then its remaining bits.
// Empty values come in runs. When the run-length coder (a 32-bit
// number-length coder over the runs' lengths - 1, 9.x rules) costs fewer
// bits than two per empty value, each run is 0 1 then its length - 1 by that
// coder; otherwise every empty value is 0 1.
//
// Layout:
//   u16 (9.x)  byte sum of the header section
//   u16 (9.x)  byte sum of the value section
//   1 bit      1 when E is given; V2: then E by varUint5
//   1 bit      1 when the runs are coded, then the run-length coder's header:
//              9.x form (numlen.cpp); V2: the var-symbols form
//   3 bits     0 0 1
//   varUint5   0
//   1 bit      0; V2: one more bit 1
//   table      the classes, HuffTree::writeTable: flag form (9.x), index
//              form (V2)
//   zero bits to a byte (9.x)
//   values     row by row, a prefix and the numbers:
//                1    both intervals: k1 k2 k3 k4
//                0 1  empty [its run's code]
//                0 0 1  first absent: k1 k2
//                0 0 0  second absent: k1 k2
//   zero bits to a byte
// Every value empty: in place of the table varUint5 1 and the bits 1 0 (the
// run coder is in the header whatever it costs), and the values are 0 1 and
// the one run, n - 1. A column of 0 rows has a table of no leaves (varUint5
// 0, varUint5 1) and no values.
//
// Example, 9.x, E = 0xFFFFFFFF given: (10, 20, 40, 45), a row without a
// value, (E, 0, 50, 52) are the numbers 9, 10, 30, 6 (classes 13, 12, 16,
// 8), a run of one empty value (its coder would cost 13 bits against 2: not
// coded), then 50 - 45 - 1 = 4 and 52 - 50 = 2 (classes 8, 4).
//   F1 01 | D8 00 |
//   11 50 14 F8 08 36 46 00 |
//     1 (E given), 0 (runs not coded), 0 0 1, 000000, 0, the table: 5
//     leaves, width 5, shape 0 0 0 1 1 1 1 1, classes 8 16 13 12 4, so 8
//     has the code 0 1, 16 1 0, 13 1 1, 12 0 0 0 and 4 0 0 1
//   07 75 4B 11
//     1, 9 (1 1, 0 0), 10 (0 0 0, 1 0), 30 (1 0, 1 1 1), 6 (0 1, 1); 0 1;
//     0 0 1, 4 (0 1, 0), 2 (0 0 1)
#include "Compressor/rangeCompressor.h"

#include <algorithm>
#include <cstring>

#include "Compressor/iterators.h"
#include "core/blob.h"
#include "core/exception.h"

namespace zefdb_utils {

namespace {

constexpr const char* kContent = "a pair of intervals";
constexpr std::uint32_t kValueBytes = 16;

[[noreturn]] void throwEmptyValueNotSpecified() {
  decore::src_location_t(u"Compressor\\rangeCompressor", 276).raise("Range: empty value is not specified");
}

}  // namespace

// ---------------------------------------------------------------------------
// Analysis
// ---------------------------------------------------------------------------

template <typename Rows>
void VekRangeCompressor::analyse(Rows rows, std::uint32_t count) {
  count_ = count;
  auto* shapes = reinterpret_cast<Shape*>(shapes_.reserve(count));
  auto* classWords = reinterpret_cast<std::uint32_t*>(classWords_.reserve(4 * count));
  auto* numbers = reinterpret_cast<std::uint32_t*>(numbers_.reserve(16 * count));
  auto* runs = reinterpret_cast<std::int32_t*>(runs_.reserve(4 * count));
  std::uint32_t histogram[kSymbols] = {};
  const bool given = emptyGiven();
  emptyValue = static_cast<std::uint32_t>(intNullValue);
  emptyCount = 0;
  runCount = 0;
  allEmpty = false;
  std::uint32_t pB = 0, pD = 0;
  std::uint32_t next = 0;
  rows.reset();
  for (std::uint32_t i = 0; i < count; ++i) {
    const decore::blob_t* value = rows.next(i);
    std::uint32_t v[4] = {};
    Shape shape = Shape::empty;
    if (value != nullptr && !value->isEmpty()) {
      if (value->size() < kValueBytes) throwShortBuffer("RANGE", kContent, i, value->size(), kValueBytes);
      std::memcpy(v, value->data(), kValueBytes);
      const bool firstAbsent = given && v[0] == emptyValue;
      const bool secondAbsent = given && v[2] == emptyValue;
      shape = firstAbsent ? (secondAbsent ? Shape::empty : Shape::firstAbsent)
                          : (secondAbsent ? Shape::secondAbsent : Shape::both);
    }
    shapes[i] = shape;
    if (shape == Shape::empty) {
      if (i > 0 && shapes[i - 1] == Shape::empty)
        ++runs[runCount - 1];
      else
        runs[runCount++] = 0;
      ++emptyCount;
      continue;
    }
    std::uint32_t* k = numbers + next;
    std::uint32_t numberCount = 2;
    const std::uint32_t a = v[0], b = v[1], c = v[2], d = v[3];
    if (shape == Shape::both) {
      k[0] = a - pB - 1;
      k[1] = b - a;
      k[2] = c - a;
      k[3] = (b - d) + (c - a) + 1;
      numberCount = 4;
      pB = b;
      pD = d;
    } else if (shape == Shape::firstAbsent) {
      k[0] = c - pD - 1;
      k[1] = d - c;
      pD = d;
    } else {
      k[0] = a - pB - 1;
      k[1] = b - a;
      pB = b;
    }
    std::uint32_t word = 0;
    for (std::uint32_t j = 0; j < numberCount; ++j) {
      const std::uint32_t cls = lengthClass(static_cast<std::int32_t>(k[j]));
      word |= cls << (8 * j);
      ++histogram[cls];
    }
    classWords[i] = word;
    next += numberCount;
  }
  cost = 0;
  if (emptyCount != 0) {
    if (!given) throwEmptyValueNotSpecified();
    runCoder.analyse(runs, runCount);
    if (emptyCount == count) {
      allEmpty = true;
      return;
    }
    cost = 3 * count;
  }
  cost += classTree.build(histogram, kSymbols) + furtherBits<kSymbols>(histogram);
}

// ---------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------

void VekRangeCompressor::writeRunCoderHeader(Layout layout) {
  runCoder.stream = stream;
  if (layout == Layout::v9x)
    runCoder.writeHeader(Layout::v9x);
  else
    runCoder.writeHeaderVarSymbols();
}

// The fixed part after the run coder: an offset-mode number-length header
// with mean 0, whose table follows.
void VekRangeCompressor::writeHeader(Layout layout) {
  stream->putBit(emptyGiven());
  if (emptyGiven() && layout == Layout::v2) stream->putVarUint5(emptyValue);
  stream->putBit(runsCoded);
  if (runsCoded) writeRunCoderHeader(layout);
  stream->putBits(4, 3);
  stream->putVarUint5(0);
  stream->putBit(0);
  if (layout == Layout::v2) stream->putBit(1);
}

void VekRangeCompressor::writeValues() {
  const LengthCodes<std::uint32_t> table(codes = classTree.getCodes());
  const LengthCodes<std::uint32_t> runTable(runCoder.codes);
  const auto* shapes = reinterpret_cast<const Shape*>(shapes_.data);
  const auto* classWords = reinterpret_cast<const std::uint32_t*>(classWords_.data);
  const auto* numbers = reinterpret_cast<const std::uint32_t*>(numbers_.data);
  const auto* runs = reinterpret_cast<const std::int32_t*>(runs_.data);
  runCoder.resetPrevious();
  BitBatch out(stream);
  std::uint32_t run = 0;
  for (std::uint32_t i = 0; i < count_; ++i) {
    const Shape shape = shapes[i];
    if (shape == Shape::empty) {
      const bool runStarts = i == 0 || shapes[i - 1] != Shape::empty;
      if (runsCoded && !runStarts) continue;
      out.add(2, 2);
      if (runsCoded) {
        runCoder.encodeNext(out, runTable, runs[run], run);
        ++run;
      }
      continue;
    }
    std::uint32_t numberCount = 2;
    if (shape == Shape::both) {
      out.add(1, 1);
      numberCount = 4;
    } else {
      out.add(shape == Shape::firstAbsent ? 4 : 0, 3);
    }
    const std::uint32_t word = classWords[i];
    for (std::uint32_t j = 0; j < numberCount; ++j) table.add(out, word >> (8 * j) & 0xFF, *numbers++);
  }
  out.flush();
}

void VekRangeCompressor::writeAllEmpty(Layout layout) {
  stream->allocate(128);
  runsCoded = true;
  writeHeader(layout);
  stream->putVarUint5(1);
  stream->putBits(1, 2);
  const std::uint32_t headerSum = endHeaderSection(stream, layout);
  runCoder.resetPrevious();
  stream->putBits(2, 2);
  runCoder.encodeNext(static_cast<std::int32_t>(count_ - 1), 0);
  finishBlock(stream, layout, headerSum);
}

int VekRangeCompressor::compress(IVekDataAccessor* column, Layout layout, VekBitStream* out) {
  stream = out;
  const std::uint32_t n = column->getCount();
  auto* typed = dynamic_cast<CTypeAccessor<decore::blob_t>*>(column);
  const decore::blob_t* data = typed != nullptr ? typed->getData() : nullptr;
  if (data != nullptr)
    analyse(BufferArrayRows(data), n);
  else
    analyse(BufferColumnRows(column, "RANGE", kContent), n);
  if (allEmpty) {
    writeAllEmpty(layout);
    return 0;
  }
  const std::uint32_t runBits = emptyCount != 0 ? runCoder.getCost(layout) : 0;
  runsCoded = emptyCount != 0 && runBits < 2 * emptyCount;
  cost += 5 * n + classTree.getTableCost(headerTableForm(layout), 0);
  stream->allocate((cost + runBits) / 8 + 20);
  writeHeader(layout);
  classTree.writeTable(stream, headerTableForm(layout));
  const std::uint32_t headerSum = endHeaderSection(stream, layout);
  writeValues();
  finishBlock(stream, layout, headerSum);
  return 0;
}

}  // namespace zefdb_utils
