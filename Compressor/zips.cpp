// ZIPS. Every value is a byte buffer whose first 8 bytes hold a pair of
// codes, two little-endian signed 32-bit integers; further bytes are not
// read. The pairs are flattened, first and second code of row 0, then of
// row 1, and so on, into 2 x rows codes, which are written as RLENUMLEN
// writes a column of 32-bit values (rlenumlen.cpp): runs of equal codes,
// crossing row boundaries freely, each its code then its length - 1. Two
// differences: the codes are always delta coded (mode bit 0, no mean), and
// the V2 value table has the var-symbols form (table-form bit 0).
//
// Nulls, code by code:
//   a row without a value (an empty variant) or with a buffer of no bytes:
//     both codes
//   with bit 63 of intNullValue set: a code equal to its low 32 bits
// A buffer of 1 to 7 bytes holds no pair and is refused, and so is a value
// of another type: it is not a null. In V2 every null code is written as
// the low 32 bits of intNullValue, bit 63 set or not.
//
// Example: the rows (1, 1), (1, 2), (2, 2), bit 63 clear, are the codes
// 1 1 1 2 2 2: the runs (1, 3) and (2, 3), lengths - 1 2 and 2.
//   9.x: A3 00 | 00 00 | 14 04 01 08 82 |
//        section 1: the run-length coder in offset mode, mean 2, with a
//        one-leaf table (symbol 0); 0, 0 (no nulls), 0 (delta), 0, the
//        one-leaf value table (width 1, symbol 1). Section 2 is empty: every
//        code has length 0 and no remaining bits.
//   V2:  14 08 02 01 00 82 40 10 00
//        the run-length coder's var-symbols header, 0, 0, 0, 0, table form
//        0, the one-leaf var-symbols table of class 1, six zero bits.
#include "Compressor/zips.h"

#include <cstring>

#include "Compressor/iterators.h"
#include "core/blob.h"
#include "core/exception.h"
#include "core/variant.h"

namespace zefdb_utils {

namespace {

// 2 x rows codes must stay countable in 32 bits.
constexpr std::uint32_t kMaxRows = 0x7FFFFFFF;

[[noreturn]] void throwRowCount(std::uint32_t rows) {
  decore::str_t message;
  message.format("ZIPS column of %u rows: a column holds 1 to %u", rows, kMaxRows);
  decore::src_location_t(u"Compressor\\zips", __LINE__).raise(message);
}

constexpr const char* kContent = "a pair of codes";

// The flattened codes of the rows, as a value source of iterators.h.
template <typename Rows>
class PairCodes {
 public:
  PairCodes(Rows rows, std::uint32_t rowCount, std::int64_t intNullValue)
      : rows_(rows),
        rowCount_(rowCount),
        emptyGiven_(intNullValue < 0),
        nullCode_(static_cast<std::int32_t>(intNullValue)) {}

  std::uint32_t getCount() const { return 2 * rowCount_; }
  void reset() {
    rows_.reset();
    row_ = 0;
    second_ = false;
  }
  bool fetch(std::int32_t& code) {
    if (!second_) loadRow();
    const int half = second_;
    second_ = !second_;
    code = codes_[half];
    return present_[half];
  }

 private:
  void loadRow() {
    const std::uint32_t row = row_++;
    const decore::blob_t* value = rows_.next(row);
    if (value == nullptr || value->isEmpty()) {
      present_[0] = present_[1] = false;
      return;
    }
    if (value->size() < 8) throwShortBuffer("ZIPS", kContent, row, value->size(), 8);
    std::memcpy(codes_, value->data(), 8);
    for (int half : {0, 1}) present_[half] = !(emptyGiven_ && codes_[half] == nullCode_);
  }

  Rows rows_;
  std::uint32_t rowCount_;
  bool emptyGiven_;
  std::int32_t nullCode_;
  std::uint32_t row_ = 0;
  bool second_ = false;
  std::int32_t codes_[2] = {};
  bool present_[2] = {};
};

}  // namespace

int VekZipCompressor::compress(IVekDataAccessor* column, Layout layout, VekBitStream* out) {
  const std::uint32_t rows = column->getCount();
  if (rows == 0 || rows > kMaxRows) throwRowCount(rows);
  auto* typed = dynamic_cast<CTypeAccessor<decore::blob_t>*>(column);
  const decore::blob_t* data = typed != nullptr ? typed->getData() : nullptr;
  if (data != nullptr) {
    ValueRuns<std::int32_t, PairCodes<BufferArrayRows>> runs{
        PairCodes<BufferArrayRows>(BufferArrayRows(data), rows, intNullValue)};
    compressRuns(runs, 2 * rows, layout, out);
  } else {
    ValueRuns<std::int32_t, PairCodes<BufferColumnRows>> runs{
        PairCodes<BufferColumnRows>(BufferColumnRows(column, "ZIPS", kContent), rows, intNullValue)};
    compressRuns(runs, 2 * rows, layout, out);
  }
  return 0;
}

}  // namespace zefdb_utils
