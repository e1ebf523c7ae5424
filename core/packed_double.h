// Shape records and shape arrays put doubles at any multiple of 4 bytes.
// Pointers to them use this type, which the compiler reads and writes
// without assuming 8-byte alignment; a double* converts to it.
#pragma once

#include <bit>
#include <cstdint>

namespace decore {

typedef double packed_double_t __attribute__((aligned(4)));

// "Not yet computed" in boxes, ranges and shape headers: the quiet NaN with
// sign 0, all exponent bits and the four top mantissa bits set.
inline constexpr double kNotComputed = std::bit_cast<double>(std::uint64_t{0x7FFF000000000000});

}  // namespace decore
