// A stable radix sort over a few key bytes, for the tables the coders sort
// per block (dictionary keys, Huffman leaves): linear in the entries, and
// key bytes that all entries share cost nothing.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace zefdb_utils {

// Bit k set where the big-endian bytes k of two 64-bit words differ (k = 0
// the most significant), given their exclusive or.
inline std::uint32_t differingBytes(std::uint64_t x) {
  std::uint32_t mask = 0;
  for (std::uint32_t k = 0; k < 8; ++k) mask |= std::uint32_t((x >> (56 - 8 * k) & 0xFF) != 0) << k;
  return mask;
}

// Sorts [begin, end) stably by the key bytes byteOf(entry, k), k below
// kKeyBytes, k = 0 the most significant. Positions where every entry holds
// the byte of the first (in varies, bit k clear) are skipped; each other
// position, least significant first, is counted and distributes the
// entries. spare holds as many entries.
template <std::size_t kKeyBytes, typename Entry, typename ByteOf>
void radixSort(Entry* begin, Entry* end, Entry* spare, std::uint32_t varies, ByteOf byteOf) {
  const std::size_t n = static_cast<std::size_t>(end - begin);
  Entry* from = begin;
  Entry* to = spare;
  for (std::size_t k = kKeyBytes; k-- > 0;) {
    if ((varies >> k & 1) == 0) continue;
    std::uint32_t count[256] = {};
    for (const Entry* e = from; e != from + n; ++e) ++count[byteOf(*e, k)];
    std::uint32_t offset = 0;
    for (std::uint32_t& here : count) {
      const std::uint32_t start = offset;
      offset += here;
      here = start;
    }
    for (const Entry* e = from; e != from + n; ++e) to[count[byteOf(*e, k)]++] = *e;
    std::swap(from, to);
  }
  if (from != begin) std::copy(from, from + n, begin);
}

}  // namespace zefdb_utils
