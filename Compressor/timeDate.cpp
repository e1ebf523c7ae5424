// DATETIME, 9.x layout only. A date-time is a signed count of milliseconds
// since 1900 (core/datetime.h). With hasMillisecs a present value v is its
// whole seconds s = floor(v / 1000) and its milliseconds v - 1000 s, 0..999,
// so that v = 1000 s + ms before 1900 too: -1500 is -2 and 500. Without, s
// is v / 1000 truncated toward zero and the milliseconds are dropped: -1500
// reads back as -1000, 1500 as 1000. On whole seconds, and from 1900 on,
// both rules give the same s. A cell of a column accessor that holds no
// value is a null; a cell of another type is refused (iterators.h).
//
// The seconds are a 64-bit number-length column in the 9.x rules, as
// DOUBLE's mantissas are (double.cpp): classes 0..251, null class 255,
// delta or offset mode, a tie going to offset. The milliseconds of the
// present values are a 32-bit number-length column of their own.
//
// Block, in write order:
//   u16          byte sum of the header section
//   u16          byte sum of the value section
//   1 bit        0
//   2 bits       1 1 with milliseconds; else 1 bit 0
//   1 bit        0
//   1 bit        1 when nulls are present
//   varUint5     nulls only: the leaf position of class 255 in the table
//   1 bit        mode: 1 offset, 0 delta
//   varUint5x64  offset only: the mean of the seconds, two's complement
//   1 bit        0
//   table        the classes of the seconds, HuffTree::writeTable, flag form
//   header       milliseconds only: the millisecond coder's 9.x header
//   zero bits to a byte
//   values       row by row: a null is the code of class 255 alone; a
//                present value its seconds' code and remaining bits, then
//                with milliseconds their code and remaining bits
//   zero bits to a byte
// With no value present, a column of 0 rows included: 01 00 00 00 | 01.
//
// Example, with milliseconds: 1.250 s, null, 2.250 s are the seconds 1 and
// 2 with 250 ms each. The delta differences 1 and 1 (class 1) and the null
// cost 3 bits, the offset differences from the mean 1, 0 and 1 (classes 0
// and 1) 5 bits: delta mode. The milliseconds are offset mode, mean 250,
// one leaf of class 0, whose code has no bits.
//   EB 02 | 02 00 |
//   36 40 40 0E F8 A7 7E 08 02 |
//     0, 1 1, 0, 1 (nulls), leaf position 1 (100000), 0 (delta), 0, the
//     table: 2 leaves, width 8, shape 1 1, classes 1 255, so class 1 has
//     the code 0 and 255 the code 1; the millisecond coder: 0, 0, 1
//     (offset), mean 250 (01011 1, 11100 0), 0, the one-leaf table of class 0
//   02
//     class 1; class 255; class 1
#include "Compressor/timeDate.h"

#include "Compressor/iterators.h"
#include "core/exception.h"

namespace zefdb_utils {

namespace {

constexpr const WCHAR* kSource = u"Compressor\\timeDate";
constexpr int kV2Line = 129;
constexpr int kNullNotFoundLine = 196;

// The quotient rounded down: the seconds with their non-negative remainder.
std::int64_t floorSeconds(std::int64_t milliseconds) {
  const std::int64_t seconds = milliseconds / 1000;
  return milliseconds % 1000 < 0 ? seconds - 1 : seconds;
}

}  // namespace

template <typename Source>
void VekTimeCompressor::splitSource(Source source) {
  const std::uint32_t n = source.getCount();
  reserveSplit(n);
  tailCoder_ = hasMillisecs ? &millisecondCoder : nullptr;
  std::uint32_t k = 0;
  source.reset();
  for (std::uint32_t i = 0; i < n; ++i) {
    decore::datetime_t v;
    const bool present = source.fetch(v);
    nullFlags_[i] = !present;
    heads_[i] = 0;
    if (!present) continue;
    const std::int64_t milliseconds = v.value();
    if (hasMillisecs) {
      const std::int64_t seconds = floorSeconds(milliseconds);
      heads_[i] = seconds;
      tails_[k++] = static_cast<std::int32_t>(milliseconds - 1000 * seconds);
    } else {
      heads_[i] = milliseconds / 1000;
    }
  }
  analyseSplit();
}

void VekTimeCompressor::analyse(const decore::datetime_t* values, std::uint32_t count) {
  splitSource(ArrayIterator<decore::datetime_t>(values, count));
}

void VekTimeCompressor::analyseFlagged(const decore::datetime_t* values, const std::uint8_t* nullFlags,
                                       std::uint32_t count) {
  splitSource(FlaggedArrayIterator<decore::datetime_t>(values, nullFlags, count));
}

void VekTimeCompressor::writeHeader() {
  stream->putBit(0);
  if (tailCoder_ != nullptr)
    stream->putBits(3, 2);
  else
    stream->putBit(0);
  writeHeadsHeader(kSource, kNullNotFoundLine);
}

int VekTimeCompressor::compress(IVekDataAccessor* column, Layout layout, VekBitStream* out) {
  if (layout == Layout::v2)
    decore::src_location_t(kSource, kV2Line).raise("TimeDate compressor not supported (V2 version)");
  stream = out;
  auto* typed = dynamic_cast<CTypeAccessor<decore::datetime_t>*>(column);
  const decore::datetime_t* data = typed != nullptr ? typed->getData() : nullptr;
  const std::uint32_t n = column->getCount();
  if (data != nullptr) {
    analyse(data, n);
  } else {
    const decore::datetime_t* values = gatherColumn<decore::datetime_t>(column, "DATETIME", gathered_);
    analyseFlagged(values, reinterpret_cast<const std::uint8_t*>(values + n), n);
  }
  writeBlock();
  return 0;
}

}  // namespace zefdb_utils
