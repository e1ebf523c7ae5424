// The two variable-length unsigned integers of the container files, least
// significant group first, the top bit of each group set when another follows:
//   Vluint7:  7-bit groups in bytes, 1-10 bytes (300 is 0xAC 0x02);
//   Vluint15: 15-bit groups in little-endian 16-bit words, 2-10 bytes
//             (40000 is the words 0x9C40 0x0001, bytes 40 9C 01 00).
#pragma once

#include <cstddef>
#include <cstdint>

namespace zefdb_utils {

constexpr int kMaxVluintBytes = 10;

// REQUIRES: out has room for kMaxVluintBytes. Return the bytes written.
int encodeVluint7(std::uint64_t value, std::uint8_t* out);
int encodeVluint15(std::uint64_t value, std::uint16_t* out);

enum class VluintStatus { Ok, Truncated, Corrupted };

// Decode from [p, end) and advance p past the value. A value with more bits
// than fit in 64 is Corrupted; a value cut off at end is Truncated. p stays
// put unless the result is Ok.
VluintStatus decodeVluint7(const std::uint8_t*& p, const std::uint8_t* end,
                           std::uint64_t& value);
VluintStatus decodeVluint15(const std::uint8_t*& p, const std::uint8_t* end,
                            std::uint64_t& value);

// The bytes needed for n bits.
constexpr std::size_t bitsToBytes(std::size_t n) { return (n + 7) / 8; }

}  // namespace zefdb_utils
