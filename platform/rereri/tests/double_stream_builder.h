// Hand-made DOUBLE coders for the readers' tests: the coder's header and
// values over number-length coders of caterpillar tables
// (rle_stream_builder.h), for DOUBLE columns and the coders that others
// embed.
#pragma once

#include <bit>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/rereri/tests/rle_stream_builder.h"

namespace zefdb::test {

// A value as the coder splits it: the fraction and sign-and-exponent fields
// at precision 15, the decimal mantissa and exponent below.
struct DoubleParts {
  std::int64_t mantissa;
  std::int64_t exponent;
};
using DoubleColumn = std::vector<std::optional<DoubleParts>>;

inline DoubleParts rawParts(double v) {
  const auto bits = std::bit_cast<std::uint64_t>(v);
  return {std::int64_t(bits & ((std::uint64_t(1) << 52) - 1)), std::int64_t(bits >> 52)};
}

inline DoubleColumn rawColumn(const std::vector<std::optional<double>>& values) {
  DoubleColumn column;
  for (const auto& v : values) column.push_back(v ? std::optional<DoubleParts>(rawParts(*v)) : std::nullopt);
  return column;
}

// The coder over `column`: its mantissas in delta mode or offset mode from
// `mean`, the null leaf of class 255 for the nulls; its exponents in offset
// mode from the first one.
struct DoubleCoder {
  unsigned precision;
  DoubleColumn column;
  bool offset = false;
  std::int64_t mean = 0;
};

inline void putCoder(BitPacker& header, BitPacker& values, const DoubleCoder& c) {
  std::vector<std::optional<std::int64_t>> mantissas, exponents;
  for (const auto& parts : c.column) {
    mantissas.push_back(parts ? std::optional<std::int64_t>(parts->mantissa) : std::nullopt);
    if (parts) exponents.push_back(parts->exponent);
  }
  const CodedValues m = codeValues(mantissas, 64, c.offset, std::uint64_t(c.mean));
  const std::uint64_t firstExponent = exponents.empty() ? 0 : std::uint64_t(*exponents[0]);
  const CodedValues e = codeValues(exponents, 32, true, firstExponent);
  header.bit(0).bits(c.precision, 4);
  coderHeader(header, m.header, Layout::v9x);
  coderHeader(header, e.header, Layout::v9x);
  std::size_t next = 0;
  for (std::size_t i = 0; i < c.column.size(); ++i) {
    putCode(values, m.codes[i], m.header);
    if (c.column[i]) putCode(values, e.codes[next++], e.header);
  }
}

}  // namespace zefdb::test
