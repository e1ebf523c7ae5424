/*
 * Decodes DOUBLE columns by rebuilding each value from a mantissa and an exponent that two
 * separate number-length coders supply. A coder header must be read first, since it decides
 * whether the values are all null, raw bit fields or decimals, and decoding then continues from
 * the reader's position. The column decoder wraps this in the block's sections and reuses one
 * coder from stream to stream.
 */
#include "platform/rereri/double_reader.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "platform/rereri/decimal_value.h"
#include "platform/rereri/optional_column.h"
#include "platform/rereri/split_value_reader.h"

namespace zefdb {
namespace {

constexpr unsigned kRawPrecision = 15;
constexpr std::uint64_t kLargestExponentField = 0xFFF;
constexpr std::uint64_t kLargestFraction = (std::uint64_t(1) << 52) - 1;

}  // namespace

DoubleDecoder::DoubleDecoder(BitReader& in) { readHeader(in); }

// The exponent coder never sees nulls, so its header has no null leaf to
// give; the mantissa coder's null leaf is the column's nulls.
void DoubleDecoder::readHeader(BitReader& in) {
  // Value indexes restart with each header, so a fault names the position within its own block.
  valueIndex_ = 0;
  allNull_ = in.getBit();
  // Precision and both coders keep what an earlier header left, or stay empty, so decoding has to
  // test allNull_ before it touches them.
  if (allNull_) return;
  const std::size_t at = in.bitPosition();
  precision_ = in.getBits(4);
  // Four bits cannot exceed 15, which leaves 0 as the one value to refuse.
  if (precision_ == 0) stream_fault::precisionOutside(in.streamName(), at, precision_);
  readNumlenHeader(in, mantissas_, {NumlenWidth::bits64, Layout::v9x});
  readNumlenHeader(in, exponents_, {NumlenWidth::bits32, Layout::v9x});
}

// Raw: the two fields of the IEEE 754 pattern, each checked to its width.
template <bool raw>
double DoubleDecoder::valueOf(const BitReader& in, std::uint64_t index, std::int64_t mantissa, std::int64_t exponent) {
  if constexpr (raw) {
    // As unsigned numbers, negative inputs become huge and fail the upper bounds below, so one
    // comparison covers both ends.
    const auto fraction = static_cast<std::uint64_t>(mantissa);
    const auto field = static_cast<std::uint64_t>(exponent);
    if (field > kLargestExponentField)
      stream_fault::rawFieldOutside(in.streamName(), "sign-and-exponent", index, field, kLargestExponentField);
    if (fraction > kLargestFraction)
      stream_fault::rawFieldOutside(in.streamName(), "fraction", index, fraction, kLargestFraction);
    // The bounds keep the fields from overlapping: field 0xC00 with fraction 0 gives -2.0. No
    // arithmetic is done, so NaN payloads and -0.0 survive.
    return std::bit_cast<double>(field << 52 | fraction);
  } else {
    // Mantissa 12345 with exponent -2 gives 123.45.
    return decimalValue(mantissa, exponent);
  }
}

std::optional<double> DoubleDecoder::decodeNext(BitReader& in) {
  double value;
  std::uint8_t null;
  decodeInto(in, {&value, 1}, {&null, 1});
  if (null) return std::nullopt;
  return value;
}

void DoubleDecoder::decodeInto(BitReader& in, std::span<double> values, std::span<std::uint8_t> nulls) {
  assert(nulls.size() == values.size());
  if (allNull_) {
    // Takes no bits from the stream, which holds none for these values.
    std::fill(values.begin(), values.end(), 0.0);
    std::fill(nulls.begin(), nulls.end(), 1);
    valueIndex_ += values.size();
    return;
  }
  // The tag's type carries the choice, so precision is tested once per call and not for every
  // value.
  auto decode = [&](auto raw) {
    decodeSplitValues<true>(in, *mantissas_, &*exponents_, "exponent", valueIndex_, values.data(), nulls.data(),
                            values.size(), [&](std::uint64_t index, std::int64_t mantissa, std::int64_t exponent) {
                              return valueOf<decltype(raw)::value>(in, index, mantissa, exponent);
                            });
  };
  if (precision_ == kRawPrecision)
    decode(std::true_type{});
  else
    decode(std::false_type{});
  // Lets a later call on the same block go on counting where this one stopped.
  valueIndex_ += values.size();
}

void DoubleColumnDecoder::decode(std::span<const std::uint8_t> stream, std::span<double> values,
                                 std::span<std::uint8_t> nulls) {
  BitReader in(stream, "DOUBLE column");
  ColumnSections sections(in, Layout::v9x);
  if (coder_)
    coder_->readHeader(in);
  else
    coder_.emplace(in);
  // The all-null block is the bit 1 alone: its writer does not set the
  // block header, whatever its words hold.
  if (coder_->allNull()) sections.waiveSums();
  // The writer gives a column of no rows its all-null block.
  if (values.empty() && !coder_->allNull()) stream_fault::noRowsWithValues(in.streamName());
  sections.endHeaders();
  coder_->decodeInto(in, values, nulls);
  // Runs after the caller's arrays are filled, so their contents count only if this returns
  // without throwing.
  sections.end(values.size());
}

std::vector<std::optional<double>> decodeDoubleColumn(std::span<const std::uint8_t> stream, std::size_t valueCount) {
  return optionalColumn<double>(valueCount, [&](std::span<double> values, std::span<std::uint8_t> nulls) {
    DoubleColumnDecoder().decode(stream, values, nulls);
  });
}

}  // namespace zefdb
