// Bit vectors. A vector of nBits flags is cut into maximal runs of equal
// bits; a run's value is its length - 1. The first run holds the vector's
// first bit and the runs alternate from there. nBits is the owner's to know:
// it is not in the stream.
//
// Mode, written by write:
//   raw             1 bit    0
//   coded           3 bits   3 + 4 x first bit: 1, 1, the first bit
//     number-length          the run coder's 9.x header and table
//                            (numlen.cpp), which opens with a 0 bit
//     Huffman       10 bits  5: 1, 0, 1, then seven 0 bits
//                            atom table (hufftree.cpp) whose leaves carry the
//                            run values in bitLength(longest run value) bits
// Body, written by writeData:
//   raw             the nBits bits in order
//   number-length   the run values, coded as a column of 32-bit integers
//   Huffman         per run the code of its value
// A reader decodes run values until their lengths add up to nBits.
//
// Costs: raw nBits + 1; number-length the run coder's 9.x cost + 3;
// Huffman the codes, the atom table and 13. Raw wins when nBits is not above
// either coded cost, then Huffman when strictly cheaper, else number-length.
//
// Examples, bits in vector order:
//   1 0 1 0 1 0 1 0     eight runs of 0: raw. write 0; writeData 55.
//   1000 zero bits      one run of 999: number-length, 16 against 35.
//                       write 1 1 0, then 0, 0, 1 (offset), mean 999 as the
//                       groups 39 31, 0, the one-leaf table of class 0: the
//                       32 bits E3 F9 09 02; writeData nothing.
//   (1, 0 x 8) x 20, 1  41 runs, 21 of 0 and 20 of 7: Huffman, 74 against 86.
//                       write 1 1 1, 5 in 10 bits, leaf count 2, atomBits 3,
//                       shape 1 1, leaves 0 and 7: the 33 bits 2F 40 18 C6 01;
//                       writeData codes 0, 1, 0, ..., 0: AA AA AA AA AA 00.
#include "Compressor/BitCompressor.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>

#include "Compressor/grid.h"
#include "core/exception.h"

namespace zefdb_utils {

namespace {

[[noreturn]] void throwRepValNotFound() {
  decore::src_location_t(u"Compressor\\BitCompressor", 162).raise(u"repVal not found (BitCompressor)");
}

// The first position at or after `from` whose bit differs from `bit`, or
// nBits. Reads whole words and never a byte past the vector.
std::uint32_t runEnd(const std::uint8_t* bits, std::uint32_t nBits, std::uint32_t from, std::uint32_t bit) {
  const std::uint32_t nBytes = (nBits + 7) / 8;
  const std::uint64_t flip = bit ? ~std::uint64_t(0) : 0;
  std::uint32_t position = from;
  while (position < nBits) {
    const std::uint32_t byte = position / 8;
    const std::uint32_t available = std::min<std::uint32_t>(8, nBytes - byte);
    std::uint64_t word = 0;
    std::memcpy(&word, bits + byte, available);
    const std::uint32_t shift = position % 8;
    const std::uint32_t valid = 8 * available - shift;
    const std::uint64_t differing = (word ^ flip) >> shift;
    if (differing != 0) {
      const std::uint32_t offset = static_cast<std::uint32_t>(std::countr_zero(differing));
      if (offset < valid) return std::min(nBits, position + offset);
    }
    position += valid;
  }
  return nBits;
}

}  // namespace

// ---------------------------------------------------------------------------
// Analyse
// ---------------------------------------------------------------------------

void BitCompressor::recordRuns(const std::uint8_t* bits, std::uint32_t nBits) {
  runValues_.clear();
  longestRun = 0;
  firstBit = bits[0] & 1;
  std::uint32_t bit = firstBit;
  for (std::uint32_t start = 0; start < nBits; bit ^= 1) {
    const std::uint32_t end = runEnd(bits, nBits, start, bit);
    const std::uint32_t value = end - start - 1;
    runValues_.push_back(value);
    longestRun = std::max(longestRun, value);
    start = end;
  }
  runCount = static_cast<std::uint32_t>(runValues_.size());
}

// The distinct run values ascending, then their counts.
void BitCompressor::buildRunTable() {
  std::vector<std::uint32_t>& values = runTableValues_;
  values.assign(runValues_.begin(), runValues_.end());
  std::sort(values.begin(), values.end());
  runTableCounts_.clear();
  std::size_t kept = 0;
  for (std::size_t i = 0; i < values.size();) {
    std::size_t end = i + 1;
    while (end < values.size() && values[end] == values[i]) ++end;
    values[kept++] = values[i];
    runTableCounts_.push_back(static_cast<std::uint32_t>(end - i));
    i = end;
  }
  values.resize(kept);
  distinctCount = static_cast<std::uint32_t>(kept);
}

std::uint32_t BitCompressor::analyse(const std::uint8_t* bits, std::uint32_t nBits) {
  assert(nBits >= 1);
  bitCount = nBits;
  recordRuns(bits, nBits);

  runCoder_.analyse(reinterpret_cast<const std::int32_t*>(runValues_.data()), runCount);
  numberLengthCost = runCoder_.getCost(Layout::v9x) + 3;

  buildRunTable();
  huffmanCost = tree_.build(runTableCounts_.data(), static_cast<int>(distinctCount));
  // The tree keeps every code within the 24 bits of an entry, so the
  // Huffman form is always open.
  assert(tree_.getMaxCodeLength() <= HuffTree::kMaxCodeLength);
  huffmanCost += tree_.getTableCost(TableForm::flags, bitLength(longestRun)) + 13;

  if (nBits <= huffmanCost && nBits <= numberLengthCost) {
    form = Form::raw;
    return nBits + 1;
  }
  form = huffmanCost < numberLengthCost ? Form::huffman : Form::numberLength;
  return form == Form::huffman ? huffmanCost : numberLengthCost;
}

// ---------------------------------------------------------------------------
// Write
// ---------------------------------------------------------------------------

void BitCompressor::write(VekBitStream* out) {
  if (form == Form::raw) {
    out->putBit(0);
    return;
  }
  out->putBits(3 + 4 * firstBit, 3);
  if (form == Form::numberLength) {
    runCoder_.stream = out;
    runCoder_.writeHeader(Layout::v9x);
    return;
  }
  out->putBits(5, 10);
  tree_.writeAtomTable(out, runTableValues_.data(), bitLength(longestRun));
}

void BitCompressor::writeData(VekBitStream* out) {
  switch (form) {
    case Form::raw: {
      std::uint32_t bit = firstBit;
      for (std::uint32_t value : runValues_) {
        const std::uint32_t word = bit ? 0xFFFFFFFF : 0;
        std::uint32_t length = value + 1;
        for (; length >= 32; length -= 32) out->putDword(word);
        out->putBits(word, length);
        bit ^= 1;
      }
      return;
    }
    case Form::numberLength:
      runCoder_.stream = out;
      runCoder_.writeValues(reinterpret_cast<const std::int32_t*>(runValues_.data()), runCount);
      return;
    case Form::huffman: {
      const std::uint32_t* codes = tree_.getCodes();
      for (std::uint32_t value : runValues_) {
        const int index = findSorted(value, runTableValues_.data(), static_cast<int>(distinctCount));
        if (index < 0) throwRepValNotFound();
        out->putBits(codes[index], codes[index] >> 24);
      }
      return;
    }
  }
}

}  // namespace zefdb_utils
