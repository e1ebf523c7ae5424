#include "platform/rereri/decimal_value.h"

#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <system_error>

namespace zefdb {
namespace {

// 10^0 .. 10^22, every one exact in a double.
constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kLargestExactPower = 22;

}  // namespace

// One product or quotient, correctly rounded, while both factors are exact
// doubles (|mantissa| <= 2^53, |exponent| <= 22: every value of 15 digits
// from 10^-22 to 10^37); the conversion of the decimal text, which rounds as
// well, otherwise.
double decimalValue(std::int64_t mantissa, std::int64_t exponent) {
  const std::uint64_t magnitude = mantissa < 0 ? 0 - std::uint64_t(mantissa) : std::uint64_t(mantissa);
  if (magnitude <= std::uint64_t(1) << 53 && exponent >= -kLargestExactPower && exponent <= kLargestExactPower) {
    const auto m = static_cast<double>(mantissa);
    return exponent >= 0 ? m * kExactPowers[exponent] : m / kExactPowers[-exponent];
  }
  char text[48];
  const int length = std::snprintf(text, sizeof text, "%" PRId64 "e%" PRId64, mantissa, exponent);
  double value = 0;
  if (std::from_chars(text, text + length, value).ec == std::errc::result_out_of_range)
    value = std::copysign(exponent > 0 ? HUGE_VAL : 0.0, double(mantissa));
  return value;
}

}  // namespace zefdb
