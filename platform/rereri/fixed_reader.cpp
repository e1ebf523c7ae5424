#include "platform/rereri/fixed_reader.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>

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

// A value in the column's units from a count of 10^-p: divided by the exact
// power of ten where the writer multiplied by it, multiplied by it where
// the writer multiplied by its inexact inverse (negative p).
class Scale {
 public:
  Scale(std::int32_t precision, const BitReader& in) : precision_(precision), power_(powerOfTen(precision)) {
    if (!std::isfinite(power_)) stream_fault::scaleNotFinite(in.streamName(), precision);
  }
  double toUnits(double count) const { return precision_ >= 0 ? count / power_ : count * power_; }
  // The count the writer takes a value in units to: nearest(v * scale).
  double countOf(double units) const { return std::floor(units * (precision_ >= 0 ? power_ : 1 / power_) + 0.5); }

 private:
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
  const std::size_t coderAt = in.bitPosition();
  readNumlenHeader(in, coder_, {NumlenWidth::bits32, layout_}, CoderRole::fixedValues);
  if (!coder_->offsetMode() || coder_->mean() != 0 || (!v9x && coder_->announcesNulls()))
    stream_fault::coderHeaderNotFixed(in.streamName(), coderAt,
                                      v9x ? "offset mode from 0" : "offset mode from 0 without nulls");
  sections.endHeaders();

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
        out[i] = h.mean + scale.toUnits(count);
      } else {
        s += static_cast<std::uint64_t>(numbers[i]);
        count = static_cast<double>(static_cast<std::int64_t>(s));
        out[i] = scale.toUnits(count);
      }
      if (count == nullCount) {
        out[i] = 0;
        isNull[i] = 1;
      }
    }
  }
  sections.end(values.size());
}

std::vector<std::optional<double>> decodeFixedColumn(std::span<const std::uint8_t> stream, std::size_t valueCount,
                                                     Layout layout) {
  return optionalColumn<double>(valueCount, [&](std::span<double> values, std::span<std::uint8_t> nulls) {
    FixedColumnDecoder(layout).decode(stream, values, nulls);
  });
}

}  // namespace zefdb
