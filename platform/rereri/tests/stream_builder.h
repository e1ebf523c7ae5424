// Hand-made streams for the reader tests: fields packed in the streams' bit
// order (bit 0 of each field first, bit k in bit k % 8 of byte k / 8), hex
// dumps, Huffman tables of a known shape, the checks of cut and flipped
// streams, and a decoder's arrays as one column.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "platform/rereri/stream_reader_errors.h"

namespace zefdb::test {

using Bytes = std::vector<std::uint8_t>;

// The text of the CorruptStream that decode throws, or "no fault".
template <typename Decode>
std::string faultText(Decode&& decode) {
  try {
    decode();
  } catch (const CorruptStream& e) {
    return e.what();
  }
  return "no fault";
}

// Every cut of `stream` is refused by `decode`.
template <typename Decode>
void expectEveryCutRefused(const Bytes& stream, Decode&& decode) {
  for (std::size_t n = 0; n < stream.size(); ++n) {
    const Bytes prefix(stream.begin(), stream.begin() + n);
    EXPECT_THROW(decode(prefix), CorruptStream) << "prefix of " << n;
  }
}

// Every cut of `stream` is refused and a sample of bit flips decodes or is
// refused, through `decode` (a decoder the caller then checks on the whole
// stream again: a fault must leave it sound).
template <typename Decode>
void cutAndFlip(const Bytes& stream, unsigned trial, Decode&& decode) {
  expectEveryCutRefused(stream, decode);
  std::mt19937 random(trial);
  for (int flip = 0; flip < 300; ++flip) {
    Bytes flipped = stream;
    flipped[random() % flipped.size()] ^= std::uint8_t(1 << random() % 8);
    try {
      decode(flipped);
    } catch (const CorruptStream&) {
    }
  }
}

// What a column decoder gives into arrays of `rows` values (filled with
// other values first), as optional values; each null must be T{} with its
// flag 1. decode(values, nulls) is the decoder's call.
template <typename T, typename Decode>
std::vector<std::optional<T>> arraysColumn(std::size_t rows, Decode&& decode) {
  std::vector<T> values(rows, T(-7));
  std::vector<std::uint8_t> nulls(rows, 7);
  decode(std::span<T>(values), std::span<std::uint8_t>(nulls));
  std::vector<std::optional<T>> column;
  for (std::size_t i = 0; i < rows; ++i) {
    EXPECT_TRUE(nulls[i] == 0 || (nulls[i] == 1 && values[i] == T{})) << "row " << i;
    column.push_back(nulls[i] ? std::nullopt : std::optional<T>(values[i]));
  }
  return column;
}

class BitPacker {
 public:
  BitPacker& bits(std::uint64_t value, unsigned n) {
    for (unsigned i = 0; i < n; ++i) bit((value >> i) & 1);
    return *this;
  }
  BitPacker& bit(unsigned b) {
    if (count_ % 8 == 0) bytes_.push_back(0);
    bytes_.back() |= static_cast<std::uint8_t>((b & 1) << (count_ % 8));
    ++count_;
    return *this;
  }
  BitPacker& ones(std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) bit(1);
    return *this;
  }
  // 6-bit groups, low first, bit 5 set when another group follows.
  BitPacker& varUint5(std::uint64_t v) {
    for (; v >= 32; v >>= 5) bits((v & 31) | 32, 6);
    return bits(v, 6);
  }
  BitPacker& align() {
    while (count_ % 8) bit(0);
    return *this;
  }
  BitPacker& append(const BitPacker& other) {
    for (std::size_t i = 0; i < other.count_; ++i) bit((other.bytes_[i / 8] >> (i % 8)) & 1);
    return *this;
  }
  std::size_t bitCount() const { return count_; }
  const Bytes& bytes() const { return bytes_; }

 private:
  Bytes bytes_;
  std::size_t count_ = 0;
};

inline Bytes hexBytes(std::string_view hex) {
  Bytes out;
  auto digit = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
  for (std::size_t i = 0; i + 1 < hex.size(); ++i) {
    if (hex[i] == ' ') continue;
    out.push_back(static_cast<std::uint8_t>(digit(hex[i]) << 4 | digit(hex[i + 1])));
    ++i;
  }
  return out;
}

// The 9.x block: u16 byte sums of both sections, then the sections.
inline Bytes block9x(const Bytes& header, const Bytes& values) {
  unsigned s1 = 0, s2 = 0;
  for (std::uint8_t b : header) s1 += b;
  for (std::uint8_t b : values) s2 += b;
  Bytes out{std::uint8_t(s1), std::uint8_t(s1 >> 8), std::uint8_t(s2), std::uint8_t(s2 >> 8)};
  out.insert(out.end(), header.begin(), header.end());
  out.insert(out.end(), values.begin(), values.end());
  return out;
}

// A "caterpillar" tree of u leaves: inner node p has leaf p on branch 0 and
// inner node p+1 on branch 1; the last inner node has leaves u-2 and u-1.
// Leaf p's code is p one bits then a zero; leaf u-1's is u-1 one bits.
inline void caterpillarShape(BitPacker& out, std::uint32_t u, bool flagForm) {
  if (u <= 1) return;
  unsigned w = 1;
  while ((std::uint64_t(1) << w) <= 2 * std::uint64_t(u) - 2) ++w;
  for (std::uint32_t p = 0; p + 1 < u; ++p) {
    const bool last = p + 2 == u;
    if (flagForm) {
      out.bit(1).bit(last ? 1 : 0);
    } else {
      out.bits((u - 1) + p, w);
      out.bits(last ? (u - 1) + (u - 1) : p + 1, w);
    }
  }
}

inline void caterpillarCode(BitPacker& out, std::uint32_t leaf, std::uint32_t u) {
  out.ones(leaf);
  if (leaf + 1 < u) out.bit(0);
}

// A "heap" tree of u leaves, for tables of many leaves: nodes 0 .. 2u-2 in
// breadth-first order, node k's children 2k+1 (branch 0) and 2k+2, nodes
// below u-1 inner, the others the leaves in list order. Both shape forms
// then name a child by its node number; leaf p's code is the path to node
// u-1+p, no longer than any later leaf's.
inline void heapShape(BitPacker& out, std::uint32_t u, bool flagForm) {
  if (u <= 1) return;
  unsigned w = 1;
  while ((std::uint64_t(1) << w) <= 2 * std::uint64_t(u) - 2) ++w;
  for (std::uint64_t k = 0; k + 1 < u; ++k) {
    for (std::uint64_t child : {2 * k + 1, 2 * k + 2}) {
      if (flagForm)
        out.bit(child >= u - 1);
      else
        out.bits(child, w);
    }
  }
}

inline void heapCode(BitPacker& out, std::uint32_t leaf, std::uint32_t u) {
  std::vector<unsigned> branches;
  for (std::uint64_t node = std::uint64_t(u) - 1 + leaf; node > 0; node = (node - 1) / 2)
    branches.push_back(node % 2 == 0);
  for (auto b = branches.rbegin(); b != branches.rend(); ++b) out.bit(*b);
}

// writeTable with a caterpillar shape and the symbols in `width` bits.
inline void caterpillarTable(BitPacker& out, const std::vector<std::uint32_t>& symbols, unsigned width,
                             bool flagForm) {
  const auto u = static_cast<std::uint32_t>(symbols.size());
  out.varUint5(u).varUint5(width);
  caterpillarShape(out, u, flagForm);
  for (std::uint32_t s : symbols) out.bits(s, width);
}

}  // namespace zefdb::test
