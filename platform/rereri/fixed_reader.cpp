#include "platform/rereri/fixed_reader.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <climits>
#include <cmath>
#include <cstdint>

#include "platform/rereri/decimal_value.h"
#include "platform/rereri/numlen_classes.h"
#include "platform/rereri/optional_column.h"

namespace zefdb {
namespace {

// 10^|p| by repeated squaring, as the writer builds its scale: the same
// double for every p, exact up to 10^22.
double powerOfTen(std::int32_t precision) {
  std::uint32_t bits = precision < 0 ? 0u - std::uint32_t(precision) : std::uint32_t(precision);
  double power = 1, square = 10;
  for (; bits != 0; bits >>= 1, square *= square)
    if (bits & 1) power *= square;
  return power;
}

// A value in the column's units from a count of 10^-p, as the decimal
// text of that count with exponent -p reads (decimal_value.h): where the
// writer multiplied by 10^p, and where it took the difference from a whole
// mean, the mean joins the count first, so that the mean 614 and the count
// 61584 at p = 2 give 1229.84, the double of "122984e-2", not 614 + 615.84.
class Scale {
 public:
  Scale(std::int32_t precision, const BitReader& in) : precision_(precision), power_(powerOfTen(precision)) {
    if (!std::isfinite(power_)) stream_fault::scaleNotFinite(in.streamName(), precision);
  }
  double valueOf(std::int64_t count) const { return decimalValue(count, -std::int64_t{precision_}); }
  // mean + count * 10^-p, `mean` a whole number: one count in the units
  // of 10^-max(p, 0) where it fits 64 bits.
  double valueOf(double mean, std::int64_t count) const {
    const int finest = std::max(precision_, 0);
    if (std::abs(mean) < 0x1p62 && finest <= kLargestPower && finest - precision_ <= kLargestPower) {
      const __int128 total = __int128(static_cast<std::int64_t>(mean)) * exactPower(finest) +
                             __int128(count) * exactPower(finest - precision_);
      if (total >= INT64_MIN && total <= INT64_MAX) return decimalValue(static_cast<std::int64_t>(total), -finest);
    }
    return mean + valueOf(count);
  }
  // The count the writer takes a value in units to: nearest(v * scale).
  double countOf(double units) const { return std::floor(units * (precision_ >= 0 ? power_ : 1 / power_) + 0.5); }

 private:
  static constexpr int kLargestPower = 18;  // of those that fit 64 bits
  static std::int64_t exactPower(int exponent) {
    std::int64_t power = 1;
    while (exponent-- > 0) power *= 10;
    return power;
  }

  std::int32_t precision_;
  double power_;
};

double readDouble(BitReader& in, const char* field) {
  const double value = std::bit_cast<double>(in.getBits64(64));
  if (!std::isfinite(value)) stream_fault::notFinite(in.streamName(), field, value);
  return value;
}

struct Header {
  bool offsetMode = false;
  double mean = 0;
  std::optional<double> nullValue;  // V2, with the null flag
};

constexpr std::size_t kChunk = 512;

}  // namespace

void FixedColumnDecoder::decode(std::span<const std::uint8_t> stream, std::span<double> values,
                                std::span<std::uint8_t> nulls) {
  assert(nulls.size() == values.size());
  const bool v9x = layout_ == Layout::v9x;
  BitReader in(stream, "FIXED column");
  ColumnSections sections(in, layout_);
  const Scale scale(static_cast<std::int32_t>(in.getVarUint5()), in);
  Header h;
  if (!v9x && in.getBit()) h.nullValue = readDouble(in, "null value");
  h.offsetMode = in.getBit();
  if (h.offsetMode) h.mean = readDouble(in, "mean");
  // Only the V2 all-null stream's mean, the null value, may have a fraction.
  const bool meanWhole = h.mean == std::floor(h.mean);
  if (!meanWhole && !(h.nullValue && h.mean == *h.nullValue)) stream_fault::meanNotWhole(in.streamName(), h.mean);
  const std::size_t coderAt = in.bitPosition();
  readNumlenHeader(in, coder_, {NumlenWidth::bits32, layout_}, CoderRole::fixedValues);
  if (!coder_->offsetMode() || coder_->mean() != 0 || (!v9x && coder_->announcesNulls()))
    stream_fault::coderHeaderNotFixed(in.streamName(), coderAt,
                                      v9x ? "offset mode from 0" : "offset mode from 0 without nulls");
  sections.endHeaders();
  // The writer gives a column of no rows its all-null stream: one leaf, the
  // null leaf (9.x), or class 0 from a mean that is the null value (V2).
  if (values.empty()) {
    const std::vector<std::uint32_t>& leaves = coder_->table().symbols;
    const bool allNull = leaves.size() == 1 && (v9x ? leaves[0] == numlen_class::kNullSymbol
                                                    : leaves[0] == 0 && h.offsetMode && h.mean == h.nullValue);
    if (!allNull) stream_fault::noRowsWithValues(in.streamName());
  }

  // The count a V2 null was coded as, compared with the decoded one: s in
  // delta mode, d in offset mode. NaN matches none.
  double nullCount = NAN;
  if (h.nullValue) nullCount = scale.countOf(h.offsetMode ? *h.nullValue - h.mean : *h.nullValue);
  std::int64_t numbers[kChunk];
  std::uint64_t s = 0;  // delta mode; wraps rather than overflow on a corrupt stream
  for (std::size_t done = 0; done < values.size(); done += kChunk) {
    const std::size_t n = std::min(kChunk, values.size() - done);
    double* const out = values.data() + done;
    std::uint8_t* const isNull = nulls.data() + done;
    coder_->decodeInto(in, {numbers, n}, {isNull, n});
    for (std::size_t i = 0; i < n; ++i) {
      double count;
      if (isNull[i]) {  // 9.x: the null leaf, which leaves s as it is
        out[i] = 0;
        continue;
      }
      if (h.offsetMode) {
        count = static_cast<double>(numbers[i]);
        out[i] = meanWhole ? scale.valueOf(h.mean, numbers[i]) : h.mean + scale.valueOf(numbers[i]);
      } else {
        s += static_cast<std::uint64_t>(numbers[i]);
        count = static_cast<double>(static_cast<std::int64_t>(s));
        out[i] = scale.valueOf(static_cast<std::int64_t>(s));
      }
      if (count == nullCount) {
        out[i] = 0;
        isNull[i] = 1;
      } else if (!meanWhole) {
        stream_fault::meanNotWhole(in.streamName(), h.mean);
      }
    }
  }
  sections.end(values.size());
}

std::optional<double> fixedNullValue(std::span<const std::uint8_t> stream, Layout layout) {
  if (layout != Layout::v2) return std::nullopt;
  BitReader in(stream, "FIXED column");
  in.getVarUint5();
  if (!in.getBit()) return std::nullopt;
  return readDouble(in, "null value");
}

std::vector<std::optional<double>> decodeFixedColumn(std::span<const std::uint8_t> stream, std::size_t valueCount,
                                                     Layout layout) {
  return optionalColumn<double>(valueCount, [&](std::span<double> values, std::span<std::uint8_t> nulls) {
    FixedColumnDecoder(layout).decode(stream, values, nulls);
  });
}

}  // namespace zefdb
