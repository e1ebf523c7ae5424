// The RLENUMLEN and RLENUMLEN64 compressors (layout in rlenumlen.cpp): a
// column cut into runs of equal values, each run its value number-length
// coded and its length coded by an embedded run-length coder. ZIPS
// (zips.h) writes its codes through the same run coder.
#pragma once

#include <cstdint>
#include <vector>

#include "Compressor/hufftree.h"
#include "Compressor/numlen.h"
#include "Compressor/zeftypes.h"

namespace zefdb_utils {

// `length` equal values; a null run is not present.
template <typename Int>
struct Run {
  bool present = false;
  Int value = 0;
  std::uint32_t length = 0;
};

// A column read run by run, once.
template <typename Int>
class RunSource {
 public:
  virtual ~RunSource() = default;
  // The next run; false after the last.
  virtual bool nextRun(Run<Int>& run) = 0;
};

// Cuts a value source of iterators.h into runs. Two nulls are equal; a
// null differs from every present value.
template <typename Int, typename Source>
class ValueRuns final : public RunSource<Int> {
 public:
  explicit ValueRuns(Source source) : source_(source), left_(source_.getCount()) {
    source_.reset();
    pending_ = fetch(next_);
  }

  bool nextRun(Run<Int>& run) override {
    if (!pending_) return false;
    run = next_;
    pending_ = false;
    while (fetch(next_)) {
      if (next_.present != run.present || (run.present && next_.value != run.value)) {
        pending_ = true;
        break;
      }
      ++run.length;
    }
    return true;
  }

 private:
  bool fetch(Run<Int>& into) {
    if (left_ == 0) return false;
    --left_;
    into.value = 0;
    into.present = source_.fetch(into.value);
    into.length = 1;
    return true;
  }

  Source source_;
  std::uint32_t left_;
  Run<Int> next_;  // the first value of the next run, when pending_
  bool pending_ = false;
};

// The run coder of both widths. Int is the value type.
template <typename Int>
class RleNumLenCoder : public CBaseVekCompressor, public LengthClassWriter {
 public:
  static constexpr std::uint32_t kSymbols = sizeof(Int) == 4 ? 128 : 256;
  static constexpr std::uint32_t kNullClass = kSymbols - 1;

  HuffTree offsetTree;
  HuffTree deltaTree;
  Int mean = 0;
  std::uint32_t runCount = 0;
  std::uint32_t nullRunCount = 0;
  bool allNull = false;
  // Off for ZIPS: the runs are then always delta coded.
  bool offsetAllowed = true;
  // Bits of the values in each mode; the tables are added before writing.
  // offsetBits is 0xFFFFFFFF when the offset mode is not evaluated.
  std::uint32_t deltaBits = 0;
  std::uint32_t offsetBits = 0;
  // The form of the V2 value table: index (RLENUMLEN) or var symbols (ZIPS).
  TableForm v2TableForm = TableForm::index;
  VekNL32compressor runLengthCoder;

 protected:
  // The whole compress sequence over the runs of a column of valueCount
  // values.
  // REQUIRES: at least one run.
  void compressRuns(RunSource<Int>& runs, std::uint32_t valueCount, Layout layout, VekBitStream* out);

 private:
  void analyseRuns(RunSource<Int>& runs, std::uint32_t valueCount, Layout layout);
  void writeRunHeader(Layout layout);
  void writeRuns();
  void writeAllNullRuns(Layout layout, std::uint32_t runLengthBits);
  TableForm valueTableForm(Layout layout) const { return layout == Layout::v9x ? TableForm::flags : v2TableForm; }
  bool useOffset() const { return !(deltaBits < offsetBits); }
  const HuffTree& chosenTree() const { return useOffset() ? offsetTree : deltaTree; }
  Int nullValue() const { return static_cast<Int>(intNullValue); }

  // Per run: delta class << 16 | offset class; length - 1; the first value
  // (V2: a null run holds the null value).
  std::vector<std::uint32_t> runClasses_;
  std::vector<std::uint32_t> runLengths_;
  std::vector<Int> runValues_;
};

class VekRleNL32compressor : public RleNumLenCoder<std::int32_t> {
 public:
  int compress(IVekDataAccessor* column, Layout layout, VekBitStream* out) override;
};

// The array of a typed accessor is read without null flags.
class VekRleNL64compressor : public RleNumLenCoder<std::int64_t> {
 public:
  int compress(IVekDataAccessor* column, Layout layout, VekBitStream* out) override;
};

}  // namespace zefdb_utils
