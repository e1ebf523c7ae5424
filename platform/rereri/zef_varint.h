// The Zef container's variable-length unsigned integers, decoded (the
// reader's own copy; the writer encodes them in container/).
// Vluint7: 7-bit groups, least significant first, one byte each, bit 7 set
// when another byte follows; at most 10 bytes, the tenth carrying bit 63 only.
// Vluint15: 15-bit groups in 16-bit little-endian words, bit 15 set when
// another word follows; at most 5 words, the fifth carrying bits 60-63 only.
// So 0x80 0x01 is Vluint7 128, and 00 80 01 00 is Vluint15 32768.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace zefdb {

enum class VluintStatus {
  ok,
  truncated,  // the bytes end before the last group
  tooLong,    // the last possible group still says that another follows
  tooLarge,   // the last possible group carries bits above bit 63
};

struct VluintRead {
  VluintStatus status;
  std::uint64_t value;  // 0 unless ok
  std::size_t length;   // bytes taken when ok
};

inline VluintRead readVluint7(std::span<const std::uint8_t> in) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < 9; ++i) {
    if (i == in.size()) return {VluintStatus::truncated, 0, 0};
    value |= std::uint64_t(in[i] & 0x7F) << (7 * i);
    if (!(in[i] & 0x80)) return {VluintStatus::ok, value, i + 1};
  }
  if (in.size() < 10) return {VluintStatus::truncated, 0, 0};
  if (in[9] & 0x80) return {VluintStatus::tooLong, 0, 0};
  if (in[9] > 1) return {VluintStatus::tooLarge, 0, 0};
  return {VluintStatus::ok, value | std::uint64_t(in[9]) << 63, 10};
}

inline VluintRead readVluint15(std::span<const std::uint8_t> in) {
  auto word = [&](std::size_t i) { return std::uint16_t(in[2 * i] | in[2 * i + 1] << 8); };
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    if (2 * i + 2 > in.size()) return {VluintStatus::truncated, 0, 0};
    value |= std::uint64_t(word(i) & 0x7FFF) << (15 * i);
    if (!(word(i) & 0x8000)) return {VluintStatus::ok, value, 2 * i + 2};
  }
  if (in.size() < 10) return {VluintStatus::truncated, 0, 0};
  if (word(4) & 0x8000) return {VluintStatus::tooLong, 0, 0};
  if (word(4) & 0x7FF0) return {VluintStatus::tooLarge, 0, 0};
  return {VluintStatus::ok, value | std::uint64_t(word(4)) << 60, 10};
}

}  // namespace zefdb
