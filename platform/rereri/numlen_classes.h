// The length classes of the number-length coder (layout comment of
// Compressor/numlen), for the loops that decode them: class c = 4L + 2s + p
// stands for a difference with L-1 remaining bits r after its code:
// x = 0, 1 or 2^(L-1) + r, m = 2x + (p ^ s), and the difference is m, or ~m
// when s is set. Class 3 with no bits is -1; class 9 with r = 0 is 5.
#pragma once

#include <array>
#include <cstdint>

namespace zefdb::numlen_class {

// Above every length class (L <= 62 makes them at most 251): the symbol of
// the 9.x null leaf. Its difference in kClassCodes is 0.
constexpr std::uint32_t kNullSymbol = 0xFF;

constexpr unsigned remainingBitsOf(std::uint32_t cls) {
  const unsigned length = cls >> 2;
  return length - (length != 0);
}

// By symbol: the null leaf has none.
constexpr std::array<std::uint8_t, kNullSymbol + 1> kRemainingBits = [] {
  std::array<std::uint8_t, kNullSymbol + 1> bits{};
  for (std::uint32_t cls = 0; cls < kNullSymbol; ++cls) bits[cls] = static_cast<std::uint8_t>(remainingBitsOf(cls));
  return bits;
}();

// Per class: base = m for r = 0, flip = ~0 when s; then m = base + 2r, as
// r < 2^(L-1).
template <typename U>
struct ClassCode {
  U base;
  U flip;
};
template <typename U>
constexpr std::array<ClassCode<U>, kNullSymbol + 1> kClassCodes = [] {
  std::array<ClassCode<U>, kNullSymbol + 1> codes{};
  for (std::uint32_t cls = 0; cls < kNullSymbol; ++cls) {
    const unsigned length = cls >> 2;
    const U sign = (cls >> 1) & 1;
    if (length >= sizeof(U) * 8) continue;  // not a class of the width
    codes[cls] = {static_cast<U>((((U(1) << length) >> 1) << 1) | ((cls ^ sign) & 1)), static_cast<U>(U(0) - sign)};
  }
  return codes;
}();

// REQUIRES: cls <= kNullSymbol.
template <typename U>
U differenceOf(std::uint32_t cls, U remaining) {
  const ClassCode<U>& code = kClassCodes<U>[cls];
  return (code.base + 2 * remaining) ^ code.flip;
}

// The low n bits, n <= 64.
constexpr std::array<std::uint64_t, 65> kLowBits = [] {
  std::array<std::uint64_t, 65> masks{};
  for (unsigned n = 0; n < 64; ++n) masks[n] = (std::uint64_t(1) << n) - 1;
  masks[64] = ~std::uint64_t(0);
  return masks;
}();

template <typename U>
std::int64_t toSigned(U value) {
  if constexpr (sizeof(U) == 4)
    return static_cast<std::int32_t>(value);
  else
    return static_cast<std::int64_t>(value);
}

}  // namespace zefdb::numlen_class
