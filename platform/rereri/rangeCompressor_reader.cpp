#include "platform/rereri/rangeCompressor_reader.h"

#include <algorithm>

namespace zefdb {
namespace {

// The class coder's header bits, which the layout fixes.
void readFixedClassHeader(BitReader& in, Layout layout) {
  expectBit(in, "first header bit", 0);
  expectBit(in, "null flag", 0);
  expectBit(in, "mode bit", 1);
  const std::size_t at = in.bitPosition();
  if (const std::uint32_t mean = in.getVarUint5(); mean != 0)
    stream_fault::headerNumber(in.streamName(), "mean", at, mean, 0);
  expectBit(in, "reserved header bit", 0);
  if (layout == Layout::v2) expectBit(in, "table form bit", 1);
}

// The run coder of a column of empty values only: its one value n - 1 takes
// no bits. A column with a value that is not empty has shorter runs, so
// their mean is below n - 1.
bool holdsOnlyTheRunOf(const NumlenDecoder& runs, std::size_t valueCount) {
  const std::vector<std::uint32_t>& classes = runs.table().symbols;
  return valueCount != 0 && runs.offsetMode() && runs.mean() == valueCount - 1 && classes.size() == 1 &&
         classes[0] == 0;
}

// A value's intervals from its numbers, written into the caller's value
// field by field (a RangeValue built aside and copied in would go through
// the stack, whose byte-wise stores a 16-byte load cannot take up). pB and
// pD follow the writer: each interval's high end becomes the base of the
// next interval of its kind. All arithmetic wraps at 2^32.
struct Bases {
  std::uint32_t pB = 0;
  std::uint32_t pD = 0;

  void both(RangeValue& out, std::uint32_t k1, std::uint32_t k2, std::uint32_t k3, std::uint32_t k4) {
    const std::uint32_t a = k1 + pB + 1, b = a + k2, c = a + k3, d = b + c - a + 1 - k4;
    pB = b;
    pD = d;
    out.first.emplace(RangeInterval{a, b});
    out.second.emplace(RangeInterval{c, d});
  }
  void one(RangeValue& out, bool firstAbsent, std::uint32_t k1, std::uint32_t k2) {
    std::uint32_t& base = firstAbsent ? pD : pB;
    const RangeInterval interval{k1 + base + 1, k1 + base + 1 + k2};
    base = interval.high;
    if (firstAbsent) {
      out.first.reset();
      out.second.emplace(interval);
    } else {
      out.first.emplace(interval);
      out.second.reset();
    }
  }
};

// The most bits a value with intervals takes on the fast path: a prefix of
// 3 and four numbers of a code within the lookup (11) and 29 remaining bits;
// and the walk's windows start up to 11 bits after the last number.
constexpr std::size_t kFastValueBits = 3 + 4 * 40 + 11;

}  // namespace

// A value with intervals far enough from the stream's end takes its prefix
// and numbers from windows of the bytes, in a loop without calls; an empty
// value, the stream's last bytes and a code past the lookup take the
// reader's checked reads. Each field's code is looked up in the bits the
// window of the field before has left (a number takes at most 40 of its
// 57, so 17 are left, more than a prefix and the lookup's 11 take), so that
// no field waits for the load of its own window.
void RangeColumnDecoder::decodeValues(BitReader& in, bool emptyValueGiven, bool runsCoded,
                                      std::span<RangeValue> values) {
  NumlenDecoder& classes = *classes_;
  const std::uint8_t* const bytes = in.bytes().data();
  const std::size_t size = in.bytes().size();
  const std::size_t fastEnd = size >= 8 + kFastValueBits / 8 + 1 ? (size - 7) * 8 - kFastValueBits : 0;
  NumlenDecoder::Walk<NumlenWidth::bits32> numbers(classes);
  // A number at `at` whose code starts `code`; then `code` holds the bits
  // after it.
  auto take = [&](std::size_t& at, std::uint64_t& code, std::uint32_t& k) __attribute__((always_inline)) {
    const std::size_t start = at;
    const std::uint64_t window = windowAt(bytes, start);
    bool isNull;  // never: the header announces no nulls
    std::int64_t number = 0;
    if (!numbers.take(bytes, at, code, isNull, number)) return false;
    code = window >> (at - start);
    k = static_cast<std::uint32_t>(number);
    return true;
  };
  // The class coder is in offset mode: its walk keeps no state to hand
  // back to it around the checked reads.
  auto number = [&] { return static_cast<std::uint32_t>(*classes.decodeNext(in)); };
  Bases bases;
  std::size_t run = 0;
  std::size_t position = in.bitPosition();
  std::uint64_t code = 0;  // the bits from `position` on, when the value before took the fast path
  bool codeHeld = false;
  for (std::size_t i = 0; i < values.size();) {
    if (position < fastEnd) {
      const std::uint64_t prefix = codeHeld ? code : windowAt(bytes, position);
      std::size_t at = position;
      std::uint32_t k1, k2, k3, k4;
      if (prefix & 1) {
        at += 1;
        code = prefix >> 1;
        if (take(at, code, k1) && take(at, code, k2) && take(at, code, k3) && take(at, code, k4)) {
          bases.both(values[i++], k1, k2, k3, k4);
          position = at;
          codeHeld = true;
          continue;
        }
      } else if ((prefix & 2) == 0 && emptyValueGiven) {
        at += 3;
        code = prefix >> 3;
        if (take(at, code, k1) && take(at, code, k2)) {
          bases.one(values[i++], prefix & 4, k1, k2);
          position = at;
          codeHeld = true;
          continue;
        }
      }
    }
    codeHeld = false;
    in.setBitPosition(position);
    if (in.getBit()) {
      const std::uint32_t k1 = number(), k2 = number(), k3 = number(), k4 = number();
      bases.both(values[i++], k1, k2, k3, k4);
    } else if (!emptyValueGiven) {
      stream_fault::emptyWithoutEmptyValue(in.streamName(), i);
    } else if (in.getBit()) {
      std::uint64_t length = 1;
      if (runsCoded) {
        const std::optional<std::int64_t> entry = runs_->decodeNext(in);
        if (!entry) stream_fault::runLengthNull(in.streamName(), run);
        length = std::uint64_t(static_cast<std::uint32_t>(*entry)) + 1;
        if (length > values.size() - i) stream_fault::runTooLong(in.streamName(), run, length, values.size() - i);
      }
      std::fill_n(values.begin() + i, length, RangeValue{});
      i += length;
      ++run;
    } else {
      const bool firstAbsent = in.getBit();
      const std::uint32_t k1 = number(), k2 = number();
      bases.one(values[i++], firstAbsent, k1, k2);
    }
    position = in.bitPosition();
  }
  in.setBitPosition(position);
}

void RangeColumnDecoder::decode(std::span<const std::uint8_t> stream, std::span<RangeValue> values) {
  BitReader in(stream, "RANGE column");
  ColumnSections sections(in, layout_);
  const bool emptyValueGiven = in.getBit();
  if (emptyValueGiven && layout_ == Layout::v2) in.getVarUint5();  // E, which an absent interval does not need
  const bool runsCoded = in.getBit();
  if (runsCoded) readNumlenHeader(in, runs_, {NumlenWidth::bits32, layout_}, CoderRole::runLengths);

  if (emptyValueGiven && runsCoded && holdsOnlyTheRunOf(*runs_, values.size())) {
    readFixedClassHeader(in, layout_);
    const std::size_t at = in.bitPosition();
    if (const std::uint32_t leaves = in.getVarUint5(); leaves != 1)
      stream_fault::headerNumber(in.streamName(), "all-empty class table size", at, leaves, 1);
    expectBit(in, "first all-empty class table bit", 1);
    expectBit(in, "second all-empty class table bit", 0);
    sections.endHeaders();
    expectBit(in, "first empty-value prefix bit", 0);
    expectBit(in, "second empty-value prefix bit", 1);
    runs_->decodeNext(in);  // n - 1, in no bits
    std::fill(values.begin(), values.end(), RangeValue{});
    sections.end(values.size());
    return;
  }

  const std::size_t classesAt = in.bitPosition();
  readNumlenHeader(in, classes_, {NumlenWidth::bits32, layout_});
  if (!classes_->offsetMode() || classes_->mean() != 0 || classes_->announcesNulls())
    stream_fault::coderHeaderNotFixed(in.streamName(), classesAt, "offset mode from 0 without nulls");
  sections.endHeaders();
  decodeValues(in, emptyValueGiven, runsCoded, values);
  sections.end(values.size());
}

std::optional<std::uint32_t> rangeEmptyValue(std::span<const std::uint8_t> stream, Layout layout) {
  if (layout != Layout::v2) return std::nullopt;
  BitReader in(stream, "RANGE column");
  if (!in.getBit()) return std::nullopt;
  return in.getVarUint5();
}

std::vector<RangeValue> decodeRangeColumn(std::span<const std::uint8_t> stream, std::size_t valueCount, Layout layout) {
  std::vector<RangeValue> values(valueCount);
  RangeColumnDecoder(layout).decode(stream, values);
  return values;
}

}  // namespace zefdb
