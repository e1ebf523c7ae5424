/*
 * Splits 64-bit values into groups of 7 or 15 bits and joins them again. The two encoders loop on
 * their own, while both decoders are instances of one template that works on local copies and
 * hands over position and value only on success.
 */
#include "container/vluint.h"

namespace zefdb_utils {

int encodeVluint7(std::uint64_t value, std::uint8_t* out) {
  int n = 0;
  while (value >= 0x80) {
    out[n++] = static_cast<std::uint8_t>((value & 0x7F) | 0x80);
    value >>= 7;
  }
  // The value 0 skips the loop and still takes one byte, so no encoding is empty.
  out[n++] = static_cast<std::uint8_t>(value);
  return n;
}

int encodeVluint15(std::uint64_t value, std::uint16_t* out) {
  // Each word is stored little-endian whatever the machine.
  auto put = [&out](int index, std::uint16_t word) {
    auto* bytes = reinterpret_cast<std::uint8_t*>(out + index);
    bytes[0] = static_cast<std::uint8_t>(word);
    bytes[1] = static_cast<std::uint8_t>(word >> 8);
  };
  int n = 0;
  while (value >= 0x8000) {
    put(n++, static_cast<std::uint16_t>((value & 0x7FFF) | 0x8000));
    value >>= 15;
  }
  put(n++, static_cast<std::uint16_t>(value));
  // The count is in bytes, not words: 40000 takes two words and returns 4.
  return 2 * n;
}

namespace {

// groupBits per group, unitBytes per group; the last of the groups that
// 64 bits allow carries only the bits left over.
template <int groupBits, int unitBytes>
VluintStatus decodeVluint(const std::uint8_t*& p, const std::uint8_t* end, std::uint64_t& value) {
  constexpr std::uint32_t more = 1u << groupBits;
  constexpr int maxGroups = (64 + groupBits - 1) / groupBits;
  // For 7-bit groups this is 64 - 7 * 9 = 1 bit in the tenth byte; for 15-bit groups, 64 - 15 * 4
  // = 4 bits in the fifth word.
  constexpr int lastBits = 64 - groupBits * (maxGroups - 1);
  const std::uint8_t* q = p;
  std::uint64_t result = 0;
  for (int group = 0; group < maxGroups; ++group) {
    if (end - q < unitBytes) return VluintStatus::Truncated;
    std::uint32_t unit = q[0];
    if constexpr (unitBytes == 2) unit |= static_cast<std::uint32_t>(q[1]) << 8;
    q += unitBytes;
    // The limit also catches a set "more" bit, so one test rejects both overflow and an overlong
    // chain.
    if (group == maxGroups - 1 && unit >= (1u << lastBits)) return VluintStatus::Corrupted;
    result |= static_cast<std::uint64_t>(unit & (more - 1)) << (groupBits * group);
    if (!(unit & more)) {
      p = q;
      value = result;
      return VluintStatus::Ok;
    }
  }
  return VluintStatus::Corrupted;  // not reached: the last group never has "more"
}

}  // namespace

VluintStatus decodeVluint7(const std::uint8_t*& p, const std::uint8_t* end,
                           std::uint64_t& value) {
  return decodeVluint<7, 1>(p, end, value);
}

VluintStatus decodeVluint15(const std::uint8_t*& p, const std::uint8_t* end,
                            std::uint64_t& value) {
  return decodeVluint<15, 2>(p, end, value);
}

}  // namespace zefdb_utils
