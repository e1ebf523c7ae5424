// RLENUMLEN (32-bit values) and RLENUMLEN64. The column is cut into runs of
// equal values: adjacent nulls form one run, a null never joins a present
// value. Each run is its value, coded by the length classes of numlen.cpp
// under a class table of this compressor's own, then its length - 1, coded
// by an embedded 32-bit number-length coder (the run-length coder) with its
// own mode and table.
//
// Run values are differences from the previous run's value, starting at 0
// (delta mode), or from the mean of the run values (offset mode), wrapping
// in the value width; the mode whose codes, remaining bits and table cost
// less wins, a tie going to offset. ZIPS always takes delta. Classes: 32-bit
// 0..123 and the null class 127; 64-bit 0..251 and 255. A null run is, in
// 9.x, the null class's code alone, and leaves the delta base and the mean
// alone; in V2 it is the field's null value (the low 32 bits of intNullValue;
// 64-bit: all of it), coded as any value.
//
// 9.x layout:
//   u16        byte sum of section 1
//   u16        byte sum of section 2
//   section 1  run-length coder header, 9.x form (numlen.cpp)
//              1 bit    0
//              1 bit    1 when there are null runs, then varUint5: the null
//                       class's leaf position in the value table
//              1 bit    mode, 1 offset; then varUint5 of the mean as u32
//                       (64-bit: varUint5x64)
//              1 bit    0
//              table    the value classes, HuffTree::writeTable flag form
//              zero bits to a byte
//   section 2  per run: its value's code and remaining bits, then its
//              length's code and remaining bits; zero bits to a byte
// V2 layout:
//   run-length coder header, var-symbols form (writeHeaderVarSymbols)
//   1 bit      0
//   1 bit      1 when there are null runs, then varUint5 of the null value
//              (64-bit: varUint5x64)
//   1 bit      mode [mean], as in 9.x
//   1 bit      0
//   1 bit      table form: 1, then writeTable index form (RLENUMLEN);
//              0, then writeTableVarSymbols (ZIPS)
//   per run:   value code, length code; zero bits to a byte
// Every run null (then there is one run):
//   9.x  section 1: run-length coder header; 0, 1, varUint5 0 (the null
//        position), 0 (delta), 0, the one-leaf table varUint5 1, varUint5 1,
//        bit 0; section 2: the run's length code.
//   V2   run-length coder header; 0, 1, the null value, 1 (offset), the null
//        value again as the mean, 0, 1, the same one-leaf table; the run's
//        length code. Its one class, 0, is a zero offset: the null value.
//
// Example: 1, 1, 2, 3 in 9.x (either width) are the runs (1, 2), (2, 1) and
// (3, 1), lengths - 1 1, 0, 0. Values: delta, 13 bits against 27, one leaf,
// class 1, so no bits per run. Lengths: offset mode, mean 0, class 0 code 0
// and class 1 code 1.
//   23 01 | 01 00 | 04 08 C1 42 10 04 | 01
//   section 1: 0, 0, 1, mean 0, 0, table (2 leaves, width 1, shape 1 1,
//   symbols 0 1); 0, 0 (no nulls), 0 (delta), 0, table (1 leaf, width 1,
//   symbol 1); section 2: the length codes 1, 0, 0.
// The same column in V2: 04 10 82 54 00 02 18 04 03.
#include "Compressor/rlenumlen.h"

#include <algorithm>
#include <type_traits>

#include "Compressor/iterators.h"
#include "core/exception.h"

namespace zefdb_utils {

namespace {

constexpr int kNullNotFound32Line = 259;
constexpr int kNullNotFound64Line = 725;

// A plain array, every value present.
template <typename Int>
class ArrayRuns final : public RunSource<Int> {
 public:
  ArrayRuns(const Int* data, std::uint32_t count) : cursor_(data), end_(data + count) {}
  bool nextRun(Run<Int>& run) override {
    if (cursor_ == end_) return false;
    const Int* start = cursor_;
    const Int value = *cursor_++;
    while (cursor_ != end_ && *cursor_ == value) ++cursor_;
    run = {true, value, static_cast<std::uint32_t>(cursor_ - start)};
    return true;
  }

 private:
  const Int* cursor_;
  const Int* end_;
};

}  // namespace

// ---------------------------------------------------------------------------
// Analyse
// ---------------------------------------------------------------------------

template <typename Int>
void RleNumLenCoder<Int>::analyseRuns(RunSource<Int>& runs, std::uint32_t valueCount, Layout layout) {
  using Sum = std::conditional_t<sizeof(Int) == 4, std::int64_t, double>;
  // At most one run per value: reserved for that many, up to a million
  // runs, past which the buffers grow as they fill.
  const std::size_t most = std::min<std::size_t>(valueCount, 1 << 20);
  runClasses_.clear();
  runClasses_.reserve(most);
  runLengths_.clear();
  runLengths_.reserve(most);
  runValues_.clear();
  runValues_.reserve(most);
  std::uint32_t counts[kSymbols] = {};
  nullRunCount = 0;
  allNull = false;

  // Delta pass, one step per run; a 9.x null run keeps the delta base, a
  // V2 one is the null value, an ordinary value.
  const bool nullIsValue = layout == Layout::v2;
  Sum sum = 0;
  Int previous = 0;
  Run<Int> run;
  while (runs.nextRun(run)) {
    std::uint32_t c = kNullClass;
    if (!run.present) ++nullRunCount;
    if (run.present || nullIsValue) {
      if (!run.present) run.value = nullValue();
      sum += run.value;
      c = lengthClass(wrappingSub(run.value, previous));
      previous = run.value;
    }
    runClasses_.push_back(c << 16);
    ++counts[c];
    runLengths_.push_back(run.length - 1);
    runValues_.push_back(run.value);
  }
  runCount = static_cast<std::uint32_t>(runLengths_.size());
  deltaBits = deltaTree.build(counts, kSymbols);
  if (runCount == nullRunCount) {
    allNull = true;
    return;
  }
  mean = meanOf(sum, nullIsValue ? runCount : runCount - nullRunCount);
  deltaBits += furtherBits<kSymbols>(counts);
  std::fill(std::begin(counts), std::end(counts), 0);
  if (!offsetAllowed) {
    offsetBits = 0xFFFFFFFF;
    return;
  }

  // Offset pass over the runs' first values.
  for (std::uint32_t i = 0; i < runCount; ++i) {
    const std::uint32_t c =
        runClasses_[i] >> 16 == kNullClass ? kNullClass : lengthClass(wrappingSub(runValues_[i], mean));
    runClasses_[i] |= c;
    ++counts[c];
  }
  offsetBits = offsetTree.build(counts, kSymbols) + furtherBits<kSymbols>(counts);
}

// ---------------------------------------------------------------------------
// Compress
// ---------------------------------------------------------------------------

template <typename Int>
void RleNumLenCoder<Int>::compressRuns(RunSource<Int>& runs, std::uint32_t valueCount, Layout layout,
                                       VekBitStream* out) {
  stream = out;
  runLengthCoder.stream = out;
  analyseRuns(runs, valueCount, layout);
  runLengthCoder.analyse(reinterpret_cast<const std::int32_t*>(runLengths_.data()), runCount);
  // In bits, yet added to the reservation as bytes.
  const std::uint32_t runLengthBits = runLengthCoder.getCost(layout);
  if (allNull) {
    writeAllNullRuns(layout, runLengthBits);
    return;
  }
  // Each cost with the table as it is written: a var-symbols table carries
  // up to 12 bits a class more than the index form, which the slack cannot
  // hold.
  deltaBits += deltaTree.getTableCost(valueTableForm(layout), 0);
  if (offsetAllowed) offsetBits += offsetTree.getTableCost(valueTableForm(layout), 0);
  stream->allocate(std::min(deltaBits, offsetBits) / 8 + runLengthBits + (sizeof(Int) == 4 ? 20 : 40));
  writeRunHeader(layout);
  const std::uint32_t headerSum = endHeaderSection(stream, layout);
  writeRuns();
  finishBlock(stream, layout, headerSum);
}

template <typename Int>
void RleNumLenCoder<Int>::writeRunHeader(Layout layout) {
  const HuffTree& tree = chosenTree();
  int nullPosition = 0;
  if (layout == Layout::v9x && nullRunCount > 0) {
    nullPosition = tree.getLeafPosition(kNullClass);
    if (nullPosition < 0) {
      throwNullValNotFound(u"Compressor\\rlenumlen", sizeof(Int) == 4 ? kNullNotFound32Line : kNullNotFound64Line);
    }
  }
  if (layout == Layout::v9x)
    runLengthCoder.writeHeader(layout);
  else
    runLengthCoder.writeHeaderVarSymbols();
  stream->putBit(0);
  stream->putBit(nullRunCount > 0);
  if (nullRunCount > 0) {
    if (layout == Layout::v9x)
      stream->putVarUint5(static_cast<std::uint32_t>(nullPosition));
    else
      putVarNumber(stream, nullValue());
  }
  stream->putBit(useOffset());
  if (useOffset()) putVarNumber(stream, mean);
  stream->putBit(0);
  const TableForm form = valueTableForm(layout);
  if (layout == Layout::v2) stream->putBit(form == TableForm::index);
  tree.writeTable(stream, form);
}

template <typename Int>
void RleNumLenCoder<Int>::writeRuns() {
  const bool offset = useOffset();
  codes = chosenTree().getCodes();
  const std::uint32_t nullCode = nullRunCount > 0 ? codes[kNullClass] : 0;
  runLengthCoder.resetPrevious();
  Int previous = 0;
  for (std::uint32_t i = 0; i < runCount; ++i) {
    currentClass = offset ? runClasses_[i] & 0xFFFF : runClasses_[i] >> 16;
    if (currentClass == kNullClass) {
      stream->putBits(nullCode, nullCode >> 24);
    } else {
      const Int v = runValues_[i];
      const Int difference = offset ? wrappingSub(v, mean) : wrappingSub(v, previous);
      previous = v;
      encodeValue(difference);
    }
    runLengthCoder.encodeNext(static_cast<std::int32_t>(runLengths_[i]), i);
  }
}

// One null run: the value table is a fixed one-leaf table.
template <typename Int>
void RleNumLenCoder<Int>::writeAllNullRuns(Layout layout, std::uint32_t runLengthBits) {
  stream->allocate(runLengthBits / 8 + (sizeof(Int) == 4 ? 24 : 40));
  runLengthCoder.resetPrevious();
  const std::int32_t length = static_cast<std::int32_t>(runLengths_[0]);
  if (layout == Layout::v9x) {
    runLengthCoder.writeHeader(layout);
    putAllNullHeader(stream, layout, nullValue());
    const std::uint32_t headerSum = stream->alignAndSum();
    runLengthCoder.encodeNext(length, 0);
    stream->setHeader(static_cast<std::uint16_t>(headerSum), static_cast<std::uint16_t>(stream->alignAndSum()));
  } else {
    runLengthCoder.writeHeaderVarSymbols();
    putAllNullHeader(stream, layout, nullValue());
    runLengthCoder.encodeNext(length, 0);
  }
  stream->finish();
}

template class RleNumLenCoder<std::int32_t>;
template class RleNumLenCoder<std::int64_t>;

// ---------------------------------------------------------------------------
// The two kinds
// ---------------------------------------------------------------------------

int VekRleNL32compressor::compress(IVekDataAccessor* column, Layout layout, VekBitStream* out) {
  const std::uint32_t n = column->getCount();
  if (n == 0) throwNoValues("RLENUMLEN", decore::src_location_t(u"Compressor\\rlenumlen", __LINE__));
  auto* typed = dynamic_cast<CTypeAccessor<int>*>(column);
  const int* data = typed != nullptr ? typed->getData() : nullptr;
  if (data == nullptr) {
    ValueRuns<std::int32_t, AccessorIterator<std::int32_t>> runs{AccessorIterator<std::int32_t>(column, "RLENUMLEN")};
    compressRuns(runs, n, layout, out);
  } else if (typed->hasNullFlags()) {
    const auto* flags = reinterpret_cast<const std::uint8_t*>(data + n);
    ValueRuns<std::int32_t, FlaggedArrayIterator<std::int32_t>> runs{FlaggedArrayIterator<std::int32_t>(data, flags, n)};
    compressRuns(runs, n, layout, out);
  } else {
    ArrayRuns<std::int32_t> runs(data, n);
    compressRuns(runs, n, layout, out);
  }
  return 0;
}

int VekRleNL64compressor::compress(IVekDataAccessor* column, Layout layout, VekBitStream* out) {
  const std::uint32_t n = column->getCount();
  if (n == 0) throwNoValues("RLENUMLEN64", decore::src_location_t(u"Compressor\\rlenumlen", __LINE__));
  auto* typed = dynamic_cast<CTypeAccessor<std::int64_t>*>(column);
  const std::int64_t* data = typed != nullptr ? typed->getData() : nullptr;
  if (data == nullptr) {
    ValueRuns<std::int64_t, AccessorIterator<std::int64_t>> runs{AccessorIterator<std::int64_t>(column, "RLENUMLEN64")};
    compressRuns(runs, n, layout, out);
  } else {
    ArrayRuns<std::int64_t> runs(data, n);
    compressRuns(runs, n, layout, out);
  }
  return 0;
}

}  // namespace zefdb_utils
